/*
 * Keeps one TQSIm per upper-cased image name, owned by entries_ and indexed by byKey_, and turns
 * load requests into textures in the shared image list. LoadImage finds or creates the entry and
 * either defers it or calls LoadNow. LoadNow reads the source as a loose file, then from the
 * store, uploads it, adds its size to runningTotal_ and may run EvictImages. The use clock stamps
 * each load and each GetImage call. ResetImageUse followed by ReleaseUnusedImages frees what a
 * cycle did not ask for, and EvictImages frees by oldest stamp.
 */
#include "media/image_cache.h"

#include <algorithm>
#include <limits>

#include "media/image_upload.h"
#include "platform/text.h"
#include "platform/log.h"

namespace qs {

TQSImageCache::~TQSImageCache() {
  for (auto& e : entries_)
    if (e->texture) FreeTexture(*e);
}

TQSIm* TQSImageCache::Find(std::string_view key) const {
  const auto it = byKey_.find(std::string(key));
  return it == byKey_.end() ? nullptr : it->second;
}

TQSIm* TQSImageCache::LoadImage(std::string_view name, bool keep, bool optional) {
  // The marker characters stay in the key, so "*A" and "A" are separate entries with separate
  // textures.
  std::string key = Cp1251UpperText(name);
  TQSIm* entry = Find(key);
  if (!entry) {
    entries_.push_back(std::make_unique<TQSIm>());
    entry = entries_.back().get();
    entry->key = key;
    entry->keep = keep;
    entry->optional = optional;
    byKey_.emplace(key, entry);
  }
  // Markers: "*" silhouette, then "#" grey; only that order gives both.
  bool silhouette = false, grey = false;
  if (!key.empty() && key.front() == '*') {
    key.erase(0, 1);
    name.remove_prefix(1);
    silhouette = true;
  }
  if (!key.empty() && key.front() == '#') {
    key.erase(0, 1);
    name.remove_prefix(1);
    grey = true;
  }
  // Counted on every request, even for entries already loaded or failed, so ReleaseUnusedImages
  // sees every use since the last reset.
  ++entry->useCount;
  if (entry->texture || entry->failed) return entry;
  if (!immediateLoad_ && !keep) {
    // A deferred entry adds to requested_ only on its first request after ResetImageUse.
    if (entry->useCount == 1) ++requested_;
    return entry;
  }
  LoadNow(*entry, name, key, silhouette, grey);
  return entry;
}

void TQSImageCache::LoadNow(TQSIm& entry, std::string_view name, std::string_view storeName,
                            bool silhouette, bool grey) {
  ++loaded_;
  // Looking the source up is reading it: the loose file, else the store entry.
  std::string source(name);
  TResourcePlace place = TResourcePlace::Loose;
  std::string bytes;
  TReadResult found = resources_.Fetch(source, place, bytes);
  if (found == TReadResult::Missing) {
    // The store lookup uses the upper-cased key without its markers, while the loose lookup uses
    // the name as given.
    source = storeName;
    place = TResourcePlace::Store;
    found = resources_.Fetch(source, place, bytes);
  }
  if (found == TReadResult::Missing) {
    // Once per name: the entry stays failed, so it is not looked up again.
    if (!entry.optional)
      log::Warn("Image \"", name, "\" is neither a file in the game folder nor an entry of its store");
    entry.failed = true;
    return;
  }
  const TFrameGrid grid = ReadFrameGrid(resources_, source, place);
  TGfxImage* image = images_.Add(std::string(storeName));
  TUploadResult up;
  // An Unreadable source leaves up at its defaults, so the entry is marked failed with a byte size
  // of 0.
  if (found == TReadResult::Read) {
    // Plain JPEGs, the large backgrounds mostly, go to the textures band by band.
    up = IsPlainJpeg(resources_, source, place)
             ? UploadJpegBands(*image, bytes, source, grid)
             : UploadBitmap(*image, LoadSourceImage(resources_, source, place, bytes, {silhouette, grey}), grid);
  }
  entry.opaqueBox = up.opaqueBox;
  if (up.uploaded) {
    entry.texture = image;
  } else {
    images_.Remove(image);
    entry.failed = true;
  }
  // For example, 800 x 600 gives 1,920,000 bytes; this is counted even when the upload failed,
  // since up keeps the decoded size.
  entry.byteSize = static_cast<uint64_t>(up.width) * static_cast<uint64_t>(up.height) * 4;
  runningTotal_ += entry.byteSize;
  entry.stamp = useClock_;
  // Eviction starts only past 110% of the budget: with maxMem_ at 100,000,000 it runs once
  // runningTotal_ exceeds 110,000,000.
  if (maxMem_ > kMinEvictionBudget &&
      static_cast<double>(runningTotal_) / static_cast<double>(maxMem_) > 1.1)
    EvictImages();
  if (loadingScreen_ && onLoadProgress) onLoadProgress();
}

TGfxImage* TQSImageCache::GetImage(TQSIm* entry) {
  if (!entry) return nullptr;
  if (alwaysLoad_ && !entry->texture && !entry->failed) LoadImage(entry->key, entry->keep);
  entry->stamp = useClock_;
  return entry->texture;
}

void TQSImageCache::ResetImageUse() {
  for (auto& e : entries_) e->useCount = 0;
}

void TQSImageCache::FreeTexture(TQSIm& entry) {
  images_.Remove(entry.texture);
  entry.texture = nullptr;
}

void TQSImageCache::ReleaseUnusedImages() {
  for (auto& e : entries_)
    if (e->useCount == 0 && !e->keep && e->texture) FreeTexture(*e);
}

void TQSImageCache::EvictImages() {
  // Each pass takes the oldest stamp among textured, unkept entries and frees the entries with
  // that stamp until the sum of the remaining candidates drops below maxMem_; otherwise it repeats
  // with the next oldest stamp.
  auto candidate = [](const TQSIm& e) { return e.texture && !e.keep; };
  for (;;) {
    uint32_t oldest = std::numeric_limits<uint32_t>::max();
    uint64_t sum = 0;
    bool any = false;
    for (const auto& e : entries_) {
      if (!candidate(*e)) continue;
      any = true;
      oldest = std::min(oldest, e->stamp);
      sum += e->byteSize;
    }
    if (!any) return;
    for (auto& e : entries_) {
      if (!candidate(*e) || e->stamp != oldest) continue;
      FreeTexture(*e);
      sum -= e->byteSize;
      if (static_cast<uint64_t>(maxMem_ > 0 ? maxMem_ : 0) > sum) {
        // runningTotal_ becomes the sum of the remaining candidates only, so kept entries no
        // longer count toward it.
        runningTotal_ = sum;
        return;
      }
    }
  }
}

void TQSImageCache::ReloadTextures() {
  // Cleared because each reload adds its size back.
  runningTotal_ = 0;
  const uint32_t clock = useClock_;
  for (auto& e : entries_) {
    if (!e->texture) continue;
    FreeTexture(*e);
    // LoadNow stamps with useClock_, so setting it to the entry's old stamp keeps that stamp
    // through the reload; the real clock is restored afterwards.
    useClock_ = e->stamp;
    LoadImage(e->key, false);
  }
  useClock_ = clock;
}

}  // namespace qs
