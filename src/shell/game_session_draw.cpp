// What a session draws: the start-up stage images, or the current screen
// layer by layer with the sprite particles and the cursor element.
#include <numbers>
#include <vector>

#include "game/qsdb.h"
#include "model/layers.h"
#include "platform/log.h"
#include "render/draw_effect.h"
#include "shell/game_session.h"

namespace qs::shell {
namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

}  // namespace

void GameSession::DrawStage() {
  TGfxImage* image = stageImage_ ? cache_->GetImage(stageImage_) : nullptr;
  if (!image) return;
  canvas_->FillRect(0, 0, TGfxDevice::Width, TGfxDevice::Height, stageBackground_ | kOpaqueBlack,
                    kDrawFxAlpha);
  uint32_t colour = (static_cast<uint32_t>(stages_->Opacity()) << 24) | 0xFFFFFFu;
  if (stages_->Stretch()) {
    canvas_->StretchDraw(image, Rect{0, 0, TGfxDevice::Width, TGfxDevice::Height}, 0, colour, kDrawFxAlpha);
  } else {
    int x = (TGfxDevice::Width - image->VisibleWidth()) / 2;
    int y = (TGfxDevice::Height - image->VisibleHeight()) / 2;
    canvas_->Draw(image, static_cast<float>(x), static_cast<float>(y), 0, colour, kDrawFxAlpha);
  }
}

void GameSession::DrawSprites(int layer) {
  TGfxImage* image = particles_ ? cache_->GetImage(particles_) : nullptr;
  if (!image) return;
  game_.root->Sprites().ForLayer(layer, [&](const Sprite& sp) {
    canvas_->DrawRot(image, static_cast<float>(sp.x), static_cast<float>(sp.y),
                     static_cast<float>(sp.angle * std::numbers::pi / 180.0), static_cast<float>(sp.scale), sp.frame,
                     static_cast<uint32_t>(sp.color) | kOpaqueBlack, static_cast<uint32_t>(sp.drawCode));
  });
}

void GameSession::DrawScene() {
  TQSElement* screen = CurrentScreen();
  if (Loading()) {
    for (TQSElement* e : {screen, switcher_->LoadingScreen()}) {
      if (!e) continue;
      for (int32_t layer : LayersOf(*e)) e->Render(layer, 0xFFFFFFFFu, 0, 0);
    }
    return;
  }
  if (!screen || !game_.root) return;
  TQSDB& root = *game_.root;
  // Every layer of the root's range in which the screen or a sprite draws;
  // the layers between them would draw nothing.
  std::vector<int32_t> sprites;
  root.Sprites().AddLayers(sprites);
  for (int32_t layer : LayersWithin(*screen, root.LayerLow(), root.LayerHigh(), sprites)) {
    // The screen is a child of the root: its origin is its own position.
    screen->Render(layer, 0xFFFFFFFFu, 0, 0);
    DrawSprites(layer);
  }
  DrawSprites(SpritePool::kTopLayer);
  if (TQSElement* cursor = state_.cursorElement ? root.Resolve(state_.cursorElement) : nullptr) {
    for (int32_t layer : LayersOf(*cursor))
      cursor->Render(layer, 0xFFFFFFFFu, state_.mouseX - cursor->PosX(), state_.mouseY - cursor->PosY());
  }
}

void GameSession::RenderFrame() {
  if (!started_ || closed_) return;
  UpdateSystemCursor();
  if (device_->Initialized()) {
    if (TQSElement* screen = CurrentScreen()) {
      for (size_t i = 0; i < screen->Children().size(); ++i) screen->Children()[i]->RenderBeforeFrame();
    }
  }
  if (!device_->Render(kOpaqueBlack, true)) log::Warn("a frame could not be drawn");
}

}  // namespace qs::shell
