// The OpenAL output: the default device for play, a loopback device that
// renders into memory for tests and headless runs, or none (silent).
#pragma once

#include <cstdint>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace qs {

class TSoundDevice {
 public:
  static constexpr int kRate = 44100;

  // The start-up check of the sound library: the OpenAL in use offers what
  // the engine relies on (pausing a device, rendering into memory).
  static bool LibraryUsable();

  TSoundDevice() = default;
  ~TSoundDevice();
  TSoundDevice(const TSoundDevice&) = delete;
  TSoundDevice& operator=(const TSoundDevice&) = delete;

  // The default output at 44100 Hz; false (and silent) when none opens.
  bool OpenDefault();
  // Stereo 16-bit at 44100 Hz rendered on request by Render.
  bool OpenLoopback();
  void Close();
  bool IsOpen() const { return context_ != nullptr; }
  bool IsLoopback() const { return loopback_; }
  // Makes this device's context the current one for AL calls.
  bool MakeCurrent() const;

  // Pausing holds every playing sound where it is; resuming continues.
  void Pause();
  void Resume();
  bool Paused() const { return paused_; }

  // Loopback only: the next frames of the mix, interleaved stereo.
  void Render(int16_t* out, int frames);

 private:
  bool CreateContext(const int* attributes);

  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  bool loopback_ = false;
  bool paused_ = false;
};

}  // namespace qs
