// What plays on the OpenAL device: samples with a fixed number of voices,
// and looping music streams that decode as they play. Volumes run 0..100;
// positions are byte offsets into the decoded 16-bit sound.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "media/sound_file.h"

namespace qs {

class TSample {
 public:
  static constexpr int kVoices = 3;

  // Null when the device refuses the data.
  static std::unique_ptr<TSample> Create(TSoundFile& file);
  ~TSample();
  TSample(const TSample&) = delete;
  TSample& operator=(const TSample&) = delete;

  // Starts a playback on a free voice; with every voice busy, the one that
  // has played furthest starts again.
  void Play(int volume);
  void Stop();
  int ActiveVoices() const;

 private:
  TSample() = default;
  unsigned buffer_ = 0;
  std::array<unsigned, kVoices> voices_{};
};

class TMusicStream {
 public:
  static std::unique_ptr<TMusicStream> Create(std::unique_ptr<TSoundFile> file);
  ~TMusicStream();
  TMusicStream(const TMusicStream&) = delete;
  TMusicStream& operator=(const TMusicStream&) = delete;

  // From the start.
  void Play();
  void Stop();
  bool IsActive() const { return active_; }
  void SetVolume(int volume);
  int64_t Position() const;
  void SetPosition(int64_t bytes);
  // Refills the buffers that have played; restarts after a stall.
  void Update();

 private:
  static constexpr int kBuffers = 4;
  static constexpr int kBufferFrames = 11025;  // a quarter second at 44100 Hz

  struct Queued {
    unsigned buffer;
    int64_t firstFrame;
  };

  TMusicStream() = default;
  void Restart(int64_t frame);
  bool Fill(unsigned buffer);
  int BytesPerFrame() const { return file_->Channels() * 2; }

  std::unique_ptr<TSoundFile> file_;
  unsigned source_ = 0;
  std::array<unsigned, kBuffers> buffers_{};
  std::deque<Queued> queued_;
  std::vector<int16_t> scratch_;
  int64_t nextFrame_ = 0;  // where the decoder stands
  bool active_ = false;
};

}  // namespace qs
