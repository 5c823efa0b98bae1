// Window events as one small plain struct for the shell: mouse positions in
// canvas pixels, key codes as the virtual-key codes games were written
// against, typed characters as 16-bit character codes, one per event.
#pragma once

#include <cstdint>
#include <vector>

namespace qs::platform {

class Window;

enum class EventKind {
  Quit,         // the window or the process was asked to close (may come twice)
  MouseMove,
  MouseDown,
  MouseUp,
  KeyDown,      // key: virtual-key code; also sent while a key repeats
  Char,         // code: one 16-bit character (a UTF-16 unit)
  Activate,     // the window gained the keyboard focus
  Deactivate,   // ... and lost it
  Minimise,
  Restore,
  Paint,        // the window contents must be shown again
};

enum class MouseButton { None, Left, Right, Middle };

struct Event {
  EventKind kind = EventKind::Quit;
  int x = 0;  // canvas pixel of the mouse events
  int y = 0;
  MouseButton button = MouseButton::None;
  int key = 0;
  uint16_t code = 0;
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
};

// Appends every pending event of the window (and the process-wide quit
// request) to out. Keys without a virtual-key code are dropped.
void PumpEvents(const Window& window, std::vector<Event>& out);

// Virtual-key code of an SDL key code; 0 for keys that have none.
int VirtualKeyFromSdl(int32_t sdlKey);

// Control characters that a key produces besides its key-down, the way
// the system's character translation does (Backspace 8, Tab 9, Enter 13,
// Escape 27, Ctrl+letter 1..26); 0 when none. Alt suppresses them.
uint16_t ControlCharForKey(int virtualKey, bool ctrl, bool alt);

// Appends the UTF-16 units of a UTF-8 text; malformed bytes are skipped.
void AppendUtf16Units(const char* utf8, std::vector<uint16_t>& out);

// Typed text as the game receives it: one character event per UTF-16 unit.
void AppendCharEvents(const char* utf8, std::vector<Event>& out);

}  // namespace qs::platform
