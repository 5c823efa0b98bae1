// A sound decoded on demand by libsndfile, from a file or from a block in
// memory (which the object keeps alive), as interleaved 16-bit frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;

namespace qs {

class TSoundFile {
 public:
  // Null when the sound cannot be opened (logged).
  static std::unique_ptr<TSoundFile> Open(const std::filesystem::path& path);
  static std::unique_ptr<TSoundFile> Open(std::string bytes, const std::string& name);
  ~TSoundFile();
  TSoundFile(const TSoundFile&) = delete;
  TSoundFile& operator=(const TSoundFile&) = delete;

  int Channels() const { return channels_; }
  int Rate() const { return rate_; }
  int64_t Frames() const { return frames_; }
  // Up to `frames` frames into out (channels values each); the number read.
  int64_t Read(int16_t* out, int64_t frames);
  bool Seek(int64_t frame);
  // The whole sound from the start.
  std::vector<int16_t> ReadAll();

  struct Memory {
    std::string bytes;
    int64_t pos = 0;
  };

 private:
  TSoundFile() = default;
  bool Init(const std::string& name);

  sf_private_tag* file_ = nullptr;
  std::unique_ptr<Memory> memory_;
  int channels_ = 0;
  int rate_ = 0;
  int64_t frames_ = 0;
};

}  // namespace qs
