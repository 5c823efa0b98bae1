// The image cache: one entry per image name for the life of the process,
// loaded at once or deferred until a screen switch completes, decoded once,
// uploaded into the canvas's image list, and released or evicted by use.
// One cache per engine; elements hold pointers to its entries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/image_source.h"
#include "media/resources.h"
#include "render/image_textures.h"

namespace qs {

struct TQSIm {
  std::string key;              // upper case, markers "*" and "#" included
  TGfxImage* texture = nullptr;  // in the canvas's image list, or none
  uint64_t byteSize = 0;        // width x height x 4, kept after release
  uint32_t stamp = 0;           // use clock at the last load or use
  int32_t useCount = 0;         // loads asked for since ResetImageUse
  bool failed = false;          // source missing or upload failed; never retried
  bool keep = false;            // loads at once, never released or evicted
  bool optional = false;        // a side file many games lack: no warning when missing
  TOpaqueBox opaqueBox;
};

class TQSImageCache {
 public:
  // Eviction runs only above this budget.
  static constexpr int64_t kMinEvictionBudget = 25000000;

  TQSImageCache(TGfxImages& images, const TResources& resources)
      : images_(images), resources_(resources) {}
  // Frees the textures; the image list must outlive the cache.
  ~TQSImageCache();
  TQSImageCache(const TQSImageCache&) = delete;
  TQSImageCache& operator=(const TQSImageCache&) = delete;

  // Finds or creates the entry and loads it now, or defers it while
  // immediate loading is off (unless kept). Never null. A name found
  // nowhere is warned about once, unless the entry is optional.
  TQSIm* LoadImage(std::string_view name, bool keep, bool optional = false);
  // The texture to draw, loading a deferred entry first when AlwaysLoadIm
  // is on; stamps the entry with the use clock.
  TGfxImage* GetImage(TQSIm* entry);
  void ResetImageUse();
  // Frees the textures of entries not asked for since ResetImageUse.
  void ReleaseUnusedImages();
  // Frees least recently used generations until the budget holds.
  void EvictImages();
  // After the device was re-created: loads every entry that had a texture
  // again, keeping its stamp.
  void ReloadTextures();

  // Settings of the game root.
  void SetMaxMem(int64_t bytes) { maxMem_ = bytes; }
  void SetAlwaysLoad(bool on) { alwaysLoad_ = on; }
  // Off while a description or saved state is read or a screen is prepared.
  void SetImmediateLoad(bool on) { immediateLoad_ = on; }
  bool ImmediateLoad() const { return immediateLoad_; }
  // While a loading screen shows, each image loaded calls onLoadProgress.
  void SetLoadingScreen(bool on) { loadingScreen_ = on; }
  bool LoadingScreen() const { return loadingScreen_; }
  std::function<void()> onLoadProgress;

  // Advanced at the start of every process tick.
  void AdvanceUseClock() { ++useClock_; }
  uint32_t UseClock() const { return useClock_; }
  uint64_t RunningTotal() const { return runningTotal_; }
  void SetRunningTotal(uint64_t bytes) { runningTotal_ = bytes; }
  // Deferred entries asked for, and entries loaded, since ResetCounters.
  int Requested() const { return requested_; }
  int Loaded() const { return loaded_; }
  void ResetCounters() { requested_ = loaded_ = 0; }

  const std::vector<std::unique_ptr<TQSIm>>& Entries() const { return entries_; }
  TQSIm* Find(std::string_view key) const;

 private:
  void LoadNow(TQSIm& entry, std::string_view name, std::string_view storeName,
               bool silhouette, bool grey);
  void FreeTexture(TQSIm& entry);

  TGfxImages& images_;
  const TResources& resources_;
  std::vector<std::unique_ptr<TQSIm>> entries_;
  std::unordered_map<std::string, TQSIm*> byKey_;
  uint64_t runningTotal_ = 0;
  uint32_t useClock_ = 0;
  int64_t maxMem_ = 0;
  bool alwaysLoad_ = false;
  bool immediateLoad_ = true;
  bool loadingScreen_ = false;
  int requested_ = 0;
  int loaded_ = 0;
};

}  // namespace qs
