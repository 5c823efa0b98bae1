/*
 * Opens, pauses and renders the OpenAL output. OpenDefault and OpenLoopback both begin with Close
 * and end in CreateContext, which either makes the new context current or tears everything down,
 * so IsOpen is true only with a current-capable context. paused_ is tracked for both kinds of
 * device. A real device is paused through the pause extension. A loopback device is held only by
 * Render writing silence instead of mixing.
 */
#include "media/sound_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"

namespace qs {

// Queried with no device, so it can run before any device opens; all four entry points must
// resolve.
bool TSoundDevice::LibraryUsable() {
  return alcGetProcAddress(nullptr, "alcDevicePauseSOFT") &&
         alcGetProcAddress(nullptr, "alcDeviceResumeSOFT") &&
         alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT") &&
         alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
}

TSoundDevice::~TSoundDevice() { Close(); }

void TSoundDevice::Close() {
  if (context_) {
    // Unbinds the context first so OpenAL is not left with a destroyed context as the current one.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
  context_ = nullptr;
  device_ = nullptr;
  loopback_ = paused_ = false;
}

bool TSoundDevice::CreateContext(const int* attributes) {
  context_ = alcCreateContext(device_, attributes);
  if (!context_ || !alcMakeContextCurrent(context_)) {
    log::Warn("Sound: no OpenAL context; playing silent");
    // A failed context also closes the device, which leaves IsOpen false.
    Close();
    return false;
  }
  return true;
}

bool TSoundDevice::OpenDefault() {
  Close();
  device_ = alcOpenDevice(nullptr);
  if (!device_) {
    log::Info("Sound: no output device; playing silent");
    return false;
  }
  const int attributes[] = {ALC_FREQUENCY, kRate, 0};
  return CreateContext(attributes);
}

bool TSoundDevice::OpenLoopback() {
  Close();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    log::Warn("Sound: OpenAL has no loopback device");
    return false;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  device_ = open ? open(nullptr) : nullptr;
  if (!device_) {
    log::Warn("Sound: the loopback device does not open");
    return false;
  }
  // Set before CreateContext so Render can work once the context exists; if creation fails, Close
  // resets it.
  loopback_ = true;
  // Float output: a 16-bit mix would be dithered, and silence would not be 0.
  const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT, ALC_FREQUENCY, kRate, 0};
  return CreateContext(attributes);
}

bool TSoundDevice::MakeCurrent() const {
  if (!context_) return false;
  return alcGetCurrentContext() == context_ || alcMakeContextCurrent(context_);
}

void TSoundDevice::Pause() {
  if (!device_ || paused_) return;
  paused_ = true;
  // The flag is set even when the extension is missing, so Paused still reports the request and a
  // loopback Render outputs silence.
  if (loopback_ || !alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) return;
  auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
  if (pause) pause(device_);
}

void TSoundDevice::Resume() {
  if (!device_ || !paused_) return;
  paused_ = false;
  if (loopback_ || !alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) return;
  auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
  if (resume) resume(device_);
}

void TSoundDevice::Render(int16_t* out, int frames) {
  if (!loopback_ || !device_) return;
  if (paused_) {
    // A paused output produces nothing and advances nothing.
    std::fill(out, out + static_cast<size_t>(frames) * 2, int16_t{0});
    return;
  }
  // Resolved once for the whole process, on the first Render that gets this far.
  static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
      alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!render) return;
  std::vector<float> mix(static_cast<size_t>(frames) * 2);
  render(device_, mix.data(), frames);
  // Floats in -1..1 become 16-bit values: 0.5 gives 16384, 1.0 would give 32768 and is clamped to
  // 32767, and -1.0 gives -32768.
  for (size_t i = 0; i < mix.size(); ++i)
    out[i] = static_cast<int16_t>(std::lrint(std::clamp(mix[i] * 32768.0f, -32768.0f, 32767.0f)));
}

}  // namespace qs
