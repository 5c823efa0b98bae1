/*
 * Drains SDL's event queue into the shell's Event list, keeping only the events of the given
 * window plus the process-wide quit request. Mouse coordinates are converted to canvas pixels,
 * keys to virtual-key codes, and typed text to one Char event per UTF-16 unit. A key that yields a
 * control character adds a Char event right after its KeyDown.
 */
#include "platform/events.h"

#include <SDL2/SDL.h>

#include "platform/window.h"

namespace qs::platform {

namespace {

MouseButton ButtonOf(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::None;
  }
}

void AddMouse(const Window& window, EventKind kind, int x, int y, MouseButton button,
              std::vector<Event>& out) {
  Event e;
  e.kind = kind;
  // The window converts SDL's window coordinates to canvas pixels.
  const Point p = window.WindowToCanvasPoint(x, y);
  e.x = p.x;
  e.y = p.y;
  e.button = button;
  out.push_back(e);
}

void AddWindowEvent(const SDL_WindowEvent& w, std::vector<Event>& out) {
  Event e;
  // Only these six window events are passed on; every other one returns without adding anything.
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: e.kind = EventKind::Quit; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: e.kind = EventKind::Activate; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: e.kind = EventKind::Deactivate; break;
    case SDL_WINDOWEVENT_MINIMIZED: e.kind = EventKind::Minimise; break;
    case SDL_WINDOWEVENT_RESTORED: e.kind = EventKind::Restore; break;
    case SDL_WINDOWEVENT_EXPOSED: e.kind = EventKind::Paint; break;
    default: return;
  }
  out.push_back(e);
}

}  // namespace

// A character outside the 16-bit range becomes two Char events, one for each surrogate.
void AppendCharEvents(const char* utf8, std::vector<Event>& out) {
  std::vector<uint16_t> units;
  AppendUtf16Units(utf8, units);
  for (uint16_t u : units) {
    Event ch;
    ch.kind = EventKind::Char;
    ch.code = u;
    out.push_back(ch);
  }
}

void PumpEvents(const Window& window, std::vector<Event>& out) {
  SDL_Event ev;
  // Events of other windows are compared against this id and dropped.
  const Uint32 id = window.Id();
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        // A default Event has kind Quit. Together with a close of this window, one request may
        // therefore yield two Quit events.
        out.push_back(Event{});
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.windowID == id) AddWindowEvent(ev.window, out);
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.windowID == id)
          AddMouse(window, EventKind::MouseMove, ev.motion.x, ev.motion.y, MouseButton::None, out);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Buttons other than left, right and middle produce no event at all.
        if (ev.button.windowID == id && ButtonOf(ev.button.button) != MouseButton::None)
          AddMouse(window, ev.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp,
                   ev.button.x, ev.button.y, ButtonOf(ev.button.button), out);
        break;
      case SDL_KEYDOWN: {
        if (ev.key.windowID != id) break;
        const int vk = VirtualKeyFromSdl(ev.key.keysym.sym);
        // A key without a virtual-key code sends neither a KeyDown nor a Char event.
        if (vk == 0) break;
        Event e;
        e.kind = EventKind::KeyDown;
        e.key = vk;
        const Uint16 mod = ev.key.keysym.mod;
        // The KMOD masks cover both the left and the right modifier keys.
        e.alt = (mod & KMOD_ALT) != 0;
        e.ctrl = (mod & KMOD_CTRL) != 0;
        e.shift = (mod & KMOD_SHIFT) != 0;
        out.push_back(e);
        // Text input carries printable characters only; the control
        // characters come from the keys themselves.
        if (const uint16_t c = ControlCharForKey(vk, e.ctrl, e.alt)) {
          Event ch;
          ch.kind = EventKind::Char;
          ch.code = c;
          out.push_back(ch);
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (ev.text.windowID != id) break;
        AppendCharEvents(ev.text.text, out);
        break;
      default:
        break;
    }
  }
}

}  // namespace qs::platform
