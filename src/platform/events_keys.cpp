// Key and character translation, kept apart from the event pump so it can
// be tested without a window.
#include <SDL2/SDL_keycode.h>

#include <string_view>
#include <utility>

#include "platform/events.h"
#include "platform/text.h"

namespace qs::platform {

namespace {

// Keys whose virtual-key code is not a simple range.
constexpr std::pair<SDL_Keycode, int> kKeyTable[] = {
    {SDLK_BACKSPACE, 8},     {SDLK_TAB, 9},           {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},     {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},        {SDLK_RCTRL, 17},        {SDLK_LALT, 18},
    {SDLK_RALT, 18},         {SDLK_PAUSE, 19},        {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},        {SDLK_PAGEUP, 33},
    {SDLK_PAGEDOWN, 34},     {SDLK_END, 35},          {SDLK_HOME, 36},
    {SDLK_LEFT, 37},         {SDLK_UP, 38},           {SDLK_RIGHT, 39},
    {SDLK_DOWN, 40},         {SDLK_PRINTSCREEN, 44},  {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},       {SDLK_LGUI, 91},         {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93},  {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110},   {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145}, {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},      {SDLK_COMMA, 188},       {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},      {SDLK_SLASH, 191},       {SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},   {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},       {SDLK_KP_0, 96},         {SDLK_SELECT, 41},
    {SDLK_EXECUTE, 43},      {SDLK_HELP, 47},
};

}  // namespace

int VirtualKeyFromSdl(int32_t sdlKey) {
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return 'A' + (sdlKey - SDLK_a);
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return '0' + (sdlKey - SDLK_0);
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return 112 + (sdlKey - SDLK_F1);
  if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F24) return 124 + (sdlKey - SDLK_F13);
  // The keypad digits 1..9 are consecutive in SDL; 0 comes after them.
  if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9) return 97 + (sdlKey - SDLK_KP_1);
  for (const auto& [sdl, vk] : kKeyTable)
    if (sdl == sdlKey) return vk;
  return 0;
}

uint16_t ControlCharForKey(int virtualKey, bool ctrl, bool alt) {
  if (alt) return 0;
  if (ctrl) return (virtualKey >= 'A' && virtualKey <= 'Z') ? virtualKey - 'A' + 1 : 0;
  switch (virtualKey) {
    case 8: case 9: case 13: case 27: return static_cast<uint16_t>(virtualKey);
    default: return 0;
  }
}

void AppendUtf16Units(const char* utf8, std::vector<uint16_t>& out) {
  const std::string_view text(utf8);
  // Bytes that start no character are dropped one at a time.
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    if (NextUtf8(text, i, cp)) AppendUtf16(out, cp);
    else ++i;
  }
}

}  // namespace qs::platform
