/*
 * Tests how SDL input becomes the program's own events. Key codes map to virtual-key numbers, Ctrl
 * and the editing keys give control characters, and UTF-8 text is split into UTF-16 units. The
 * fixture opens a hidden window on an offscreen driver and pushes raw SDL events into the queue.
 * One PumpEvents call then yields them as Event records in order, and events aimed at other
 * windows are dropped.
 */
#include "platform/events.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/sdl_video.h"
#include "platform/window.h"

namespace qs::platform {
namespace {

TEST(VirtualKey, MapsSdlKeysToTheCodesGamesExpect) {
  struct Case { SDL_Keycode sdl; int vk; };
  const Case cases[] = {
      {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32},
      {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_LEFT, 37}, {SDLK_UP, 38},
      {SDLK_RIGHT, 39}, {SDLK_DOWN, 40}, {SDLK_0, 48}, {SDLK_9, 57},
      {SDLK_a, 65}, {SDLK_z, 90}, {SDLK_F1, 112}, {SDLK_F12, 123},
      {SDLK_KP_0, 96}, {SDLK_KP_9, 105}, {SDLK_LSHIFT, 16}, {SDLK_RCTRL, 17},
      {SDLK_LALT, 18}, {SDLK_DELETE, 46}, {SDLK_HOME, 36}, {SDLK_PAGEDOWN, 34},
      {SDLK_MINUS, 189}, {SDLK_QUOTE, 222},
      {SDLK_UNKNOWN, 0}, {SDLK_AUDIOPLAY, 0},
  };
  // A key with no virtual-key number maps to 0, as SDLK_UNKNOWN and SDLK_AUDIOPLAY show.
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

TEST(ControlChar, FollowsTheSystemCharacterTranslation) {
  struct Case { int vk; bool ctrl, alt; uint16_t ch; };
  const Case cases[] = {
      {8, false, false, 8}, {9, false, false, 9}, {13, false, false, 13}, {27, false, false, 27},
      {13, false, true, 0},   // Alt+Enter is a command, not a character
      {'A', true, false, 1}, {'Z', true, false, 26},
      {'A', false, false, 0},  // printable keys come through text input
      {37, false, false, 0}, {'1', true, false, 0},
  };
  // Ctrl with a letter gives its position in the alphabet, 'A' to 1 and 'Z' to 26. Plain printable
  // keys give 0 because their characters arrive as text input. Alt+Enter and Ctrl+'1' also give 0.
  for (const Case& c : cases)
    EXPECT_EQ(ControlCharForKey(c.vk, c.ctrl, c.alt), c.ch) << c.vk << " ctrl " << c.ctrl;
}

TEST(Utf16Units, DecodesUtf8AndSkipsMalformedBytes) {
  struct Case { const char* utf8; std::vector<uint16_t> units; };
  const Case cases[] = {
      {"abc", {'a', 'b', 'c'}},
      {"\xD0\x96", {0x0416}},                      // Cyrillic capital Zhe
      {"\xE2\x82\xAC", {0x20AC}},                  // euro sign
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},      // outside the 16-bit range: a pair
      {"a\x80" "b", {'a', 'b'}},                   // stray continuation byte
      {"\xC0\xAF", {}},                            // overlong
      {"\xED\xA0\x80", {}},                        // encoded surrogate
      {"\xE2\x82", {}},                            // cut short
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> out;
    // A malformed sequence adds nothing at all, not even a replacement, and decoding goes on with
    // the next byte.
    AppendUtf16Units(c.utf8, out);
    EXPECT_EQ(out, c.units) << c.utf8;
  }
}

// A hidden window on the offscreen driver; events are injected into SDL's
// queue the way the system would deliver them.
class EventPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Without an offscreen driver the test is skipped rather than failed, so it can run on
    // machines that have no display.
    if (!video_.Start(true, &error)) GTEST_SKIP() << "no offscreen video driver: " << error;
    window_ = Window::Create({.title = "events", .fullscreen = false, .visible = false}, &error);
    if (!window_) GTEST_SKIP() << "no offscreen window: " << error;
    std::vector<Event> drain;
    // Creating the window can queue events of its own. Draining them here means each test's Pump
    // sees only the events it pushed.
    PumpEvents(*window_, drain);
  }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  std::vector<Event> Pump() {
    std::vector<Event> out;
    PumpEvents(*window_, out);
    return out;
  }

  VideoSystem video_;
  std::unique_ptr<Window> window_;
};

TEST_F(EventPumpTest, MouseButtonsArriveInCanvasPixels) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = window_->Id();
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 100;
  e.button.y = 200;
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  Push(e);
  const auto out = Pump();
  // The coordinates come through unchanged as canvas pixels, and the two events keep the order in
  // which they were pushed.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, EventKind::MouseDown);
  EXPECT_EQ(out[0].button, MouseButton::Right);
  EXPECT_EQ(out[0].x, 100);
  EXPECT_EQ(out[0].y, 200);
  EXPECT_EQ(out[1].kind, EventKind::MouseUp);
  EXPECT_EQ(out[1].button, MouseButton::Left);
}

TEST_F(EventPumpTest, KeysGiveKeyDownsAndControlCharacters) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window_->Id();
  e.key.keysym.sym = SDLK_RETURN;
  Push(e);
  // The keysym is reused, so this second push is the same Enter key with Left Alt held.
  e.key.keysym.mod = KMOD_LALT;  // Alt+Enter: key only
  Push(e);
  e.key.keysym.sym = SDLK_AUDIOPLAY;  // no virtual-key code: dropped
  e.key.keysym.mod = 0;
  Push(e);
  const auto out = Pump();
  // Plain Enter gives a KeyDown followed by a Char 13. Alt+Enter gives only a KeyDown with alt
  // set. A key with no virtual-key number gives nothing, so three events remain.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].kind, EventKind::KeyDown);
  EXPECT_EQ(out[0].key, 13);
  EXPECT_FALSE(out[0].alt);
  EXPECT_EQ(out[1].kind, EventKind::Char);
  EXPECT_EQ(out[1].code, 13);
  EXPECT_EQ(out[2].kind, EventKind::KeyDown);
  EXPECT_TRUE(out[2].alt);
}

TEST_F(EventPumpTest, TypedTextBecomesOneCharEventPerUnit) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window_->Id();
  std::strcpy(e.text.text, "\xD0\x96x");
  Push(e);
  const auto out = Pump();
  // The two-byte UTF-8 character and the ASCII 'x' each become one Char event.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].code, 0x0416);
  EXPECT_EQ(out[1].code, 'x');
}

TEST_F(EventPumpTest, WindowStateChangesAndQuit) {
  struct Case { Uint8 sdl; EventKind kind; };
  const Case cases[] = {
      {SDL_WINDOWEVENT_FOCUS_GAINED, EventKind::Activate},
      {SDL_WINDOWEVENT_FOCUS_LOST, EventKind::Deactivate},
      {SDL_WINDOWEVENT_MINIMIZED, EventKind::Minimise},
      {SDL_WINDOWEVENT_RESTORED, EventKind::Restore},
      {SDL_WINDOWEVENT_EXPOSED, EventKind::Paint},
      {SDL_WINDOWEVENT_CLOSE, EventKind::Quit},
  };
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_->Id();
    e.window.event = c.sdl;
    Push(e);
    const auto out = Pump();
    // The loop pumps after each push, so every window state change must yield exactly one event of
    // the matching kind.
    ASSERT_EQ(out.size(), 1u) << int(c.sdl);
    EXPECT_EQ(out[0].kind, c.kind) << int(c.sdl);
  }
  SDL_Event other{};
  other.type = SDL_WINDOWEVENT;
  // An id 100 above ours is assumed to belong to no window we own, so even a close request for it
  // must not produce Quit.
  other.window.windowID = window_->Id() + 100;  // not our window
  other.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(other);
  EXPECT_TRUE(Pump().empty());
}

}  // namespace
}  // namespace qs::platform
