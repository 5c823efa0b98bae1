/*
 * Turns decoded sounds into OpenAL playback. A sample uploads the whole sound once into one buffer
 * and attaches that buffer to every voice, so up to kVoices copies can overlap. A music stream
 * owns one source and kBuffers buffers that it keeps refilled from its TSoundFile: Restart seeks
 * and fills them, Update recycles the ones that have played, and queued_ records the file frame
 * each queued buffer starts at, which is what Position is computed from.
 */
#include "media/sound_channels.h"

#include <AL/al.h>

#include <algorithm>

#include "platform/log.h"

namespace qs {
namespace {

ALenum Format(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Returns 0 when OpenAL cannot make a source, and callers treat 0 as failure. A relative position
// at the origin with rolloff 0 keeps distance from changing the gain.
unsigned NewSource() {
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Heard as they are, not placed in space.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0);
  return s;
}

// Paused counts as playing, so Play does not take over a paused voice and ActiveVoices still
// counts it.
bool Playing(unsigned source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

// Maps 0..100 to an OpenAL gain: 50 gives 0.5, while 150 is clamped to 1.0 and -5 to 0.
float Gain(int volume) { return static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f; }

}  // namespace

std::unique_ptr<TSample> TSample::Create(TSoundFile& file) {
  const std::vector<int16_t> pcm = file.ReadAll();
  if (pcm.empty()) return nullptr;
  std::unique_ptr<TSample> s(new TSample);
  // Clears any earlier error so the check below sees only this upload. An early return destroys s,
  // and its destructor frees whatever was already made.
  alGetError();
  alGenBuffers(1, &s->buffer_);
  alBufferData(s->buffer_, Format(file.Channels()), pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), file.Rate());
  if (alGetError() != AL_NO_ERROR) return nullptr;
  for (unsigned& v : s->voices_) {
    v = NewSource();
    if (!v) return nullptr;
    alSourcei(v, AL_BUFFER, static_cast<ALint>(s->buffer_));
  }
  return s;
}

TSample::~TSample() {
  for (unsigned& v : voices_)
    if (v) alDeleteSources(1, &v);
  if (buffer_) alDeleteBuffers(1, &buffer_);
}

// With voices playing at offsets 500 and 2000 and a third one idle, the idle one is taken. With
// all three playing at 500, 2000 and 1200, the voice at 2000 is restarted.
void TSample::Play(int volume) {
  unsigned chosen = 0;
  ALint furthest = -1;
  for (unsigned v : voices_) {
    if (!Playing(v)) {
      chosen = v;
      break;
    }
    ALint offset = 0;
    alGetSourcei(v, AL_SAMPLE_OFFSET, &offset);
    if (offset > furthest) {
      furthest = offset;
      chosen = v;
    }
  }
  alSourceStop(chosen);
  alSourcef(chosen, AL_GAIN, Gain(volume));
  alSourcePlay(chosen);
}

void TSample::Stop() {
  for (unsigned v : voices_) alSourceStop(v);
}

int TSample::ActiveVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), Playing));
}

std::unique_ptr<TMusicStream> TMusicStream::Create(std::unique_ptr<TSoundFile> file) {
  if (!file) return nullptr;
  std::unique_ptr<TMusicStream> m(new TMusicStream);
  m->file_ = std::move(file);
  alGetError();
  m->source_ = NewSource();
  if (!m->source_) return nullptr;
  alGenBuffers(kBuffers, m->buffers_.data());
  if (alGetError() != AL_NO_ERROR) return nullptr;
  // One buffer's worth of interleaved samples: 11025 frames times the channel count.
  m->scratch_.resize(static_cast<size_t>(kBufferFrames) * m->file_->Channels());
  return m;
}

TMusicStream::~TMusicStream() {
  if (source_) {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
  }
  if (buffers_[0]) alDeleteBuffers(kBuffers, buffers_.data());
}

// Decodes the next stretch into the buffer, looping at the end.
bool TMusicStream::Fill(unsigned buffer) {
  const int channels = file_->Channels();
  const int64_t first = nextFrame_;
  int64_t got = 0;
  // Example: with 5000 frames left before the end, the first Read returns 5000 and the next
  // returns 0. The file then seeks to frame 0, and 6025 more frames complete the buffer, so one
  // buffer can span the loop point.
  while (got < kBufferFrames) {
    const int64_t n = file_->Read(scratch_.data() + got * channels, kBufferFrames - got);
    if (n <= 0) {
      // nextFrame_ == 0 means nothing has been read since the last rewind, so rewinding again
      // would loop forever.
      if (nextFrame_ == 0 || !file_->Seek(0)) break;  // nothing decodes at all
      nextFrame_ = 0;
      continue;
    }
    got += n;
    nextFrame_ += n;
  }
  if (got == 0) return false;
  alBufferData(buffer, Format(channels), scratch_.data(),
               static_cast<ALsizei>(got * channels * sizeof(int16_t)), file_->Rate());
  alSourceQueueBuffers(source_, 1, &buffer);
  // Position adds the source's sample offset to the firstFrame of the front entry.
  queued_.push_back({buffer, first});
  return true;
}

void TMusicStream::Restart(int64_t frame) {
  alSourceStop(source_);
  // Setting buffer 0 on the stopped source unqueues every buffer, so the fill below starts from an
  // empty queue.
  alSourcei(source_, AL_BUFFER, 0);
  queued_.clear();
  nextFrame_ = std::clamp<int64_t>(frame, 0, file_->Frames() - 1);
  file_->Seek(nextFrame_);
  for (unsigned b : buffers_)
    if (!Fill(b)) break;
  // A stopped stream only prepares its buffers, so SetPosition on it does not start playback.
  if (active_) alSourcePlay(source_);
}

void TMusicStream::Play() {
  active_ = true;
  Restart(0);
}

void TMusicStream::Stop() {
  active_ = false;
  alSourceStop(source_);
}

void TMusicStream::SetVolume(int volume) { alSourcef(source_, AL_GAIN, Gain(volume)); }

int64_t TMusicStream::Position() const {
  if (queued_.empty()) return 0;
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  // Example: for a stereo file (4 bytes per frame) whose front buffer starts at frame 11025, a
  // source offset of 100 gives (11125 % Frames) * 4 = 44500 when the file is longer than 11125
  // frames. The modulo covers a buffer that wrapped past the loop point.
  return (queued_.front().firstFrame + offset) % file_->Frames() * BytesPerFrame();
}

void TMusicStream::SetPosition(int64_t bytes) { Restart(std::max<int64_t>(bytes, 0) / BytesPerFrame()); }

void TMusicStream::Update() {
  if (!active_) return;
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  // A buffer whose refill fails is not queued again.
  for (; processed > 0 && !queued_.empty(); --processed) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source_, 1, &b);
    queued_.pop_front();
    Fill(b);
  }
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // The source stops by itself if every queued buffer played before Update ran, so it is started
  // again with the refilled buffers.
  if (state == AL_STOPPED && !queued_.empty()) {
    log::Debug("Music stream ran dry and starts again");
    alSourcePlay(source_);
  }
}

}  // namespace qs
