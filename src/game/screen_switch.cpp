/*
 * Drives a screen change between the script, the image cache and the player's hooks.
 * BeginScreenSwitch clears sprites and focus and loads the always-loaded screens, then only
 * registers the new screens' images to count them. FinishScreenSwitch loads every marked screen
 * while LoadProgressStep reports progress, runs the root's SetScreen handler and shows the target.
 * EndLoading then leaves loading mode. marked_, target_ and loadedBase_ carry state between these
 * calls, while the fast and quiet switches do everything at once.
 */
#include "game/screen_switch.h"

#include <algorithm>

#include "elements/screen.h"
#include "game/qsdb.h"
#include "media/image_cache.h"
#include "model/engine_state.h"

namespace qs {

namespace {

// Empty hooks are skipped.
void Call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

bool IsScreen(const TQSElement* e) { return dynamic_cast<const TQSScreen*>(e) != nullptr; }

ScreenSwitcher::ScreenSwitcher(TQSDB& root, EngineState& state, TQSImageCache& cache, Hooks hooks)
    : root_(root), state_(state), cache_(cache), hooks_(std::move(hooks)) {
  // The cache calls back after each loaded image; the destructor clears this so the cache never
  // calls a destroyed switcher.
  cache_.onLoadProgress = [this] { LoadProgressStep(); };
  // Natives reach the switcher through state_.screens; the destructor clears it only when it still
  // points here.
  state_.screens = this;
}

ScreenSwitcher::~ScreenSwitcher() {
  if (state_.screens == this) state_.screens = nullptr;
  cache_.onLoadProgress = nullptr;
  cache_.SetLoadingScreen(false);
}

TQSElement* ScreenSwitcher::LoadingScreen() const {
  // A LoadingScreen key of 0 means there is none.
  return root_.LoadingScreen() != 0 ? root_.FindByKey(root_.LoadingScreen()) : nullptr;
}

// Resolved from the handle on each call, so a target removed since then yields null.
TQSElement* ScreenSwitcher::Target() const { return target_ ? root_.Resolve(target_) : nullptr; }

// Each handle is kept at most once.
void ScreenSwitcher::Mark(TQSElement& e) {
  if (!Marked(e)) marked_.push_back(e.Handle());
}

bool ScreenSwitcher::Marked(const TQSElement& e) const {
  return std::find(marked_.begin(), marked_.end(), e.Handle()) != marked_.end();
}

bool ScreenSwitcher::BeginScreenSwitch(TQSElement* screen, std::span<TQSElement* const> further) {
  // A null or non-screen argument changes nothing.
  if (!IsScreen(screen)) return false;
  root_.Sprites().Clear();
  state_.textFocus = 0;  // no text keeps the keyboard focus
  state_.imagesToLoad = 0;
  state_.imagesLoaded = 0;
  cache_.ResetCounters();
  loadingMode_ = true;
  cache_.SetLoadingScreen(true);
  cache_.ResetImageUse();
  root_.ClearImagesLoaded();

  // Screens that stay loaded whatever is current load now, at once.
  marked_.clear();
  for (TQSElement* c : root_.Children()) {
    auto* s = dynamic_cast<TQSScreen*>(c);
    if (!s || !s->AllwaysLoad()) continue;
    Mark(*s);
    s->LoadImages();
  }
  // The new screens' images are only registered and counted here, so the
  // loading screen knows the total before the first one loads.
  cache_.SetImmediateLoad(false);
  target_ = screen->Handle();
  Mark(*screen);
  screen->LoadImages();
  for (TQSElement* e : further) {
    if (!e) continue;
    Mark(*e);
    e->LoadImages();
  }
  // The total that the loading screen's InitPr sees: everything requested since ResetCounters
  // above.
  state_.imagesToLoad = cache_.Requested();
  if (TQSElement* loading = LoadingScreen()) loading->InitPr();
  cache_.SetImmediateLoad(true);
  Call(hooks_.resetFrameTimer);
  return true;
}

void ScreenSwitcher::FinishScreenSwitch() {
  Call(hooks_.renderAndPresent);
  if (!loadingMode_) return;
  Call(hooks_.mouseOut);
  state_.buttonDown = false;
  state_.rightButtonDown = false;
  cache_.ResetImageUse();
  root_.ClearImagesLoaded();
  Call(hooks_.registerKeptImages);
  state_.imagesToLoad = cache_.Requested() + 1;
  state_.imagesLoaded = 0;
  // A snapshot of the cache's count, so that LoadProgressStep reports only this switch's loads:
  // Loaded 40 here and 43 after three images gives imagesLoaded 3.
  loadedBase_ = cache_.Loaded();

  // No screen counts as current while the marked screens load and progress frames are drawn.
  state_.currentScreen = 0;
  // By index: a script run while loading may not change the list, but the
  // handles keep a removed screen from being reached.
  for (size_t i = 0; i < root_.Children().size(); ++i) {
    TQSElement* c = root_.Children()[i];
    if (Marked(*c)) c->LoadImages();
  }
  TQSElement* target = Target();
  state_.currentScreen = target ? target->Handle() : 0;
  // Music stops before the SetScreen handler runs, so music that the handler starts is not
  // stopped.
  Call(hooks_.stopMusic);
  root_.RunSetScreen();
  // Re-resolved because RunSetScreen may have changed currentScreen or removed the target.
  if (TQSElement* current = state_.currentScreen ? root_.Resolve(state_.currentScreen) : nullptr)
    current->Show();
  // Images the new screens did not use are released only after the new screen is shown.
  cache_.ReleaseUnusedImages();
  Call(hooks_.resetFrameTimer);
}

void ScreenSwitcher::EndLoading() {
  loadingMode_ = false;
  cache_.SetLoadingScreen(false);
}

void ScreenSwitcher::LoadProgressStep() {
  state_.imagesLoaded = cache_.Loaded() - loadedBase_;
  root_.RunLoadImProcess();
  Call(hooks_.renderAndPresent);
}

bool ScreenSwitcher::FastSwitchScreen(TQSElement* screen, std::span<TQSElement* const> further) {
  // Render targets are freed even when the switch is then refused.
  Call(hooks_.freeRenderTargets);
  if (!IsScreen(screen)) return false;
  Call(hooks_.mouseOut);
  state_.currentScreen = screen->Handle();
  root_.Sprites().Clear();
  screen->LoadImages();
  for (TQSElement* e : further)
    if (e) e->LoadImages();
  state_.textFocus = 0;  // no text keeps the keyboard focus
  root_.RunSetScreen();
  screen->Show();
  Call(hooks_.mouseIn);
  Call(hooks_.resetFrameTimer);
  return true;
}

// Unlike FastSwitchScreen, there is no mouseOut or mouseIn, no RunSetScreen and no Show.
bool ScreenSwitcher::QuietSwitchScreen(TQSElement* screen, std::span<TQSElement* const> further) {
  Call(hooks_.freeRenderTargets);
  if (!IsScreen(screen)) return false;
  state_.currentScreen = screen->Handle();
  root_.Sprites().Clear();
  screen->LoadImages();
  for (TQSElement* e : further)
    if (e) e->LoadImages();
  state_.textFocus = 0;  // no text keeps the keyboard focus
  Call(hooks_.resetFrameTimer);
  return true;
}

}  // namespace qs
