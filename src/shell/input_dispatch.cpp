/*
 * Routes mouse, key and character input from the shell to the element tree. The current screen,
 * the element under the cursor and the pressed element are kept as handles and resolved through
 * the root on each use, so an element that a script removes reads as null. MouseDown and MouseUp
 * both end in MouseMove, which records the position and runs Hover. Hover swaps mouse-out and
 * mouse-in when the hit element changes, unless MsKeep capture holds, then sends MouseMove to that
 * element and to the root.
 */
#include "shell/input_dispatch.h"

#include "game/qsdb.h"
#include "platform/cp1251.h"

namespace qs::shell {
namespace {

// Probe offsets: the point itself, then eight points 2 pixels around it. MouseDown stops at the
// first probe whose element has a MouseDown script.
constexpr int kProbes[9][2] = {{0, 0},  {-2, -2}, {-2, 0}, {-2, 2}, {0, -2},
                               {0, 2}, {2, -2},  {2, 0},  {2, 2}};

uint32_t HandleOf(const TQSElement* e) { return e ? e->Handle() : 0; }

}  // namespace

TQSElement* InputDispatch::Resolve(uint32_t handle) const { return handle ? root_.Resolve(handle) : nullptr; }

TQSElement* InputDispatch::UnderCursor() const { return Resolve(state_.underCursor); }

TQSElement* InputDispatch::HitTest(int x, int y, uint8_t alphaThreshold) const {
  TQSElement* screen = Resolve(state_.currentScreen);
  if (!screen) return nullptr;
  // The screen is a child of the root: its hit test takes root coordinates.
  for (int layer = root_.LayerHigh(); layer >= root_.LayerLow(); --layer)
    if (TQSElement* hit = screen->HitTest(layer, x, y, 0, alphaThreshold)) return hit;
  return nullptr;
}

void InputDispatch::LeaveScreen() {
  TQSElement* under = UnderCursor();
  state_.underCursor = 0;
  if (under) under->MouseOut();
}

void InputDispatch::EnterScreen() {
  if (!Resolve(state_.currentScreen)) return;
  TQSElement* hit = HitTest(state_.mouseX, state_.mouseY, root_.TransLev());
  state_.underCursor = HandleOf(hit);
  if (hit) hit->MouseIn();
}

void InputDispatch::Hover() {
  TQSElement* under = UnderCursor();
  if (!Resolve(state_.currentScreen)) return;
  TQSElement* hit = HitTest(state_.mouseX, state_.mouseY, 0);
  // While the button is down, an MsKeep element keeps the cursor even when the hit element
  // differs, so no mouse-out/in swap happens.
  const bool captured = state_.buttonDown && under && under->MsKeep();
  if (!captured && hit != under) {
    if (under) under->MouseOut();
    state_.underCursor = HandleOf(hit);
    // The mouse-out script may have destroyed the hit element.
    if (TQSElement* now = UnderCursor()) now->MouseIn();
  }
  if (TQSElement* now = UnderCursor()) now->MouseMove();
  root_.MouseMove();
}

void InputDispatch::MouseMove(int x, int y) {
  state_.mouseDX = x - state_.mouseX;
  state_.mouseDY = y - state_.mouseY;
  state_.mouseX = x;
  state_.mouseY = y;
  if (!Resolve(state_.currentScreen)) return;
  Hover();
}

void InputDispatch::MouseDown(int x, int y, bool right) {
  state_.mouseX = x;
  state_.mouseY = y;
  // Each probe is a full move, so mouse-in and mouse-out run for probe positions too. When no
  // probe matches, the element at (x+2, y+2) is the one pressed.
  for (const auto& p : kProbes) {
    MouseMove(x + p[0], y + p[1]);
    TQSElement* under = UnderCursor();
    if (under && !under->Script(EventSlot::MouseDown).raw.empty()) break;
  }
  state_.rightButtonDown = right;
  if (TQSElement* under = UnderCursor()) under->MouseDown();
  // Read again because the MouseDown script may have removed the element.
  TQSElement* under = UnderCursor();
  pressed_ = HandleOf(under);
  state_.buttonDown = true;
  if (!under || !under->NoMsQSDB()) root_.MouseDown();
  MouseMove(x, y);
}

void InputDispatch::MouseUp(int x, int y) {
  MouseMove(x, y);
  TQSElement* under = UnderCursor();
  if (under && HandleOf(under) == pressed_) under->MouseUp();
  under = UnderCursor();
  if (!under || !under->NoMsQSDB()) root_.MouseUp();
  under = UnderCursor();
  if (!(state_.buttonDown && under && under->MsKeep())) {
    state_.buttonDown = false;
    state_.rightButtonDown = false;
    MouseMove(x, y);
  }
  state_.buttonDown = false;
  state_.rightButtonDown = false;
}

void InputDispatch::KeyDown(int code) { root_.KeyDown(code); }

void InputDispatch::Character(uint16_t code) {
  if (state_.script.unicodeMode) {
    RootCharacter(code);
    return;
  }
  int byte = Cp1251Byte(code);
  if (byte >= 0) RootCharacter(byte);
}

void InputDispatch::RootCharacter(int code) { root_.Character(code); }

}  // namespace qs::shell
