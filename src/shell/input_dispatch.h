// Mouse and keyboard routed to the element tree: hit testing of the current
// screen layer by layer, the element under the cursor with its mouse-in and
// mouse-out, the pressed element, capture by MsKeep, the root's own mouse
// events (unless NoMsQSDB), keys and typed characters.
#pragma once

#include <cstdint>

#include "model/engine_state.h"

namespace qs {
class TQSDB;
class TQSElement;
}  // namespace qs

namespace qs::shell {

class InputDispatch {
 public:
  InputDispatch(EngineState& state, TQSDB& root) : state_(state), root_(root) {}

  // Button down: nine probes around the point find an element with an
  // exMouseDown, then its MouseDown and the root's run.
  void MouseDown(int x, int y, bool right);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);
  // The hover part of a move at the last position (elements that moved
  // under a resting cursor).
  void Hover();
  // Any key: last key and the root's exKeyDown.
  void KeyDown(int code);
  // A typed 16-bit character; in unicode mode the code goes on as it is,
  // otherwise as its code-page byte (nothing when it has none).
  void Character(uint16_t code);

  // The screen switch: the element under the cursor leaves before the
  // switch (mouse-out) and the one under it on the new screen enters after
  // it (mouse-in).
  void LeaveScreen();
  void EnterScreen();

  TQSElement* UnderCursor() const;

  // The element of the current screen at (x, y), searched from the root's
  // highest layer down; pixels of images whose alpha is not above the
  // threshold let the point through. Mouse moves, clicks and the periodic
  // hover pass 0, so only fully transparent pixels do; entering a screen
  // passes the root's hxTransLev.
  TQSElement* HitTest(int x, int y, uint8_t alphaThreshold) const;

 private:
  TQSElement* Resolve(uint32_t handle) const;
  void RootCharacter(int code);

  EngineState& state_;
  TQSDB& root_;
  uint32_t pressed_ = 0;
};

}  // namespace qs::shell
