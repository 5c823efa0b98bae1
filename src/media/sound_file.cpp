/*
 * Wraps libsndfile to read sounds from a path or from a byte block. For a block, Memory and the
 * callbacks in kMemoryIo give libsndfile a read-only view with its own cursor. The object owns
 * that Memory, and the destructor closes the sndfile handle before any member is destroyed, so the
 * block outlives the handle. Both Open paths copy the format from SF_INFO and keep the file only
 * if Init accepts it.
 */
#include "media/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"

namespace qs {
namespace {

using Memory = TSoundFile::Memory;

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes.size()); }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<Memory*>(user);
  const sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
  sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? size : 0;
  // Keeps the cursor inside the block: with 100 bytes, pos 90 and SEEK_CUR +20, pos becomes 100.
  m->pos = std::clamp<sf_count_t>(base + offset, 0, size);
  return m->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<Memory*>(user);
  // Copies whatever remains, up to count; at the end it returns 0, which libsndfile reads as end
  // of data.
  const sf_count_t n = std::clamp<sf_count_t>(static_cast<sf_count_t>(m->bytes.size()) - m->pos, 0, count);
  std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return n;
}

// Writes are refused, since the block is opened only for reading.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<Memory*>(user)->pos; }

SF_VIRTUAL_IO kMemoryIo = {MemLength, MemSeek, MemRead, MemWrite, MemTell};

}  // namespace

std::unique_ptr<TSoundFile> TSoundFile::Open(const std::filesystem::path& path) {
  std::unique_ptr<TSoundFile> f(new TSoundFile);
  SF_INFO info{};
  f->file_ = sf_open(path.c_str(), SFM_READ, &info);
  if (!f->file_) {
    log::Warn("Sound \"", path.string(), "\" cannot be opened: ", sf_strerror(nullptr));
    return nullptr;
  }
  f->channels_ = info.channels;
  f->rate_ = info.samplerate;
  f->frames_ = info.frames;
  // A rejected format drops f, and its destructor closes the handle.
  return f->Init(path.string()) ? std::move(f) : nullptr;
}

std::unique_ptr<TSoundFile> TSoundFile::Open(std::string bytes, const std::string& name) {
  std::unique_ptr<TSoundFile> f(new TSoundFile);
  f->memory_ = std::make_unique<Memory>();
  f->memory_->bytes = std::move(bytes);
  SF_INFO info{};
  f->file_ = sf_open_virtual(&kMemoryIo, SFM_READ, &info, f->memory_.get());
  if (!f->file_) {
    log::Warn("Sound \"", name, "\" cannot be decoded: ", sf_strerror(nullptr));
    return nullptr;
  }
  f->channels_ = info.channels;
  f->rate_ = info.samplerate;
  f->frames_ = info.frames;
  return f->Init(name) ? std::move(f) : nullptr;
}

bool TSoundFile::Init(const std::string& name) {
  // Streams take Frames() as a modulo and clamp to Frames() - 1, so a positive frame count
  // matters.
  if (channels_ < 1 || channels_ > 2 || rate_ <= 0 || frames_ <= 0) {
    log::Warn("Sound \"", name, "\": only mono or stereo sounds with frames can be played");
    return false;
  }
  return true;
}

TSoundFile::~TSoundFile() {
  if (file_) sf_close(file_);
}

int64_t TSoundFile::Read(int16_t* out, int64_t frames) {
  return sf_readf_short(file_, out, frames);
}

bool TSoundFile::Seek(int64_t frame) { return sf_seek(file_, frame, SEEK_SET) >= 0; }

std::vector<int16_t> TSoundFile::ReadAll() {
  Seek(0);
  std::vector<int16_t> out(static_cast<size_t>(frames_ * channels_));
  const int64_t got = Read(out.data(), frames_);
  // Shrinks the vector to what was decoded; a negative result leaves it empty.
  out.resize(static_cast<size_t>(std::max<int64_t>(got, 0) * channels_));
  return out;
}

}  // namespace qs
