/*
 * Plays effect samples and fading music streams through one audio device, caching each by
 * upper-cased name and trying its ".OGG" twin when the name itself yields nothing. Most methods
 * that touch samples or streams first make the device's context current and return early when that
 * fails. Music volume moves in steps set by PlayMusic and StopMusic. Each call of UpdateMusicFades
 * applies one step, so it must keep being called for fades to finish.
 */
#include "media/sound.h"

#include <cmath>

#include "platform/text.h"
#include "platform/log.h"

namespace qs {
namespace {

// Rounds halves to the even neighbour.
int MusicChannelVolume(int musicVolume, double level) {
  return static_cast<int>(std::nearbyint(musicVolume * level));
}

}  // namespace

std::string OggFallbackName(const std::string& upperName) {
  // Replaces the last three characters: "SHOT.WAV" gives "SHOT.OGG", and a name shorter than three
  // characters becomes just "OGG".
  return upperName.substr(0, upperName.size() >= 3 ? upperName.size() - 3 : 0) + "OGG";
}

TQSSound::~TQSSound() {
  // Sources and buffers go before their context.
  if (device_.MakeCurrent()) {
    samples_.clear();
    music_.clear();
  }
}

void TQSSound::Start() { device_.Resume(); }
void TQSSound::Pause() { device_.Pause(); }

void TQSSound::StopEffects() {
  if (!device_.MakeCurrent()) return;
  for (auto& s : samples_)
    if (s.sample) s.sample->Stop();
}

void TQSSound::Stop() {
  StopEffects();
  if (!device_.MakeCurrent()) return;
  for (auto& m : music_)
    if (m.stream) m.stream->Stop();
}

std::unique_ptr<TSoundFile> TQSSound::OpenSound(const std::string& name) {
  const std::string path = "sounds\\" + name;
  // A loose file is opened from disk; only when there is none are the store bytes read and handed
  // over.
  if (auto loose = resources_.LooseFile(path)) return TSoundFile::Open(*loose);
  std::string bytes;
  if (!resources_.Read(path, TResourcePlace::Store, bytes)) return nullptr;
  return TSoundFile::Open(std::move(bytes), path);
}

TSample* TQSSound::LoadSample(const std::string& name) {
  Sample* entry = nullptr;
  for (auto& s : samples_) {
    if (s.name != name) continue;
    if (s.sample) return s.sample.get();
    // A cached miss is reused and overwritten rather than added again.
    entry = &s;  // missing before: look again
    break;
  }
  std::unique_ptr<TSample> sample;
  if (auto file = OpenSound(name)) sample = TSample::Create(*file);
  if (!entry) entry = &samples_.emplace_back(Sample{name, nullptr});
  entry->sample = std::move(sample);
  // Called after every attempt, whether a sample was found or not.
  if (onSampleLoaded) onSampleLoaded();
  return entry->sample.get();
}

void TQSSound::PlaySound(std::string_view name, int percent, bool reportMissing) {
  if (!device_.MakeCurrent()) return;
  const std::string n = Cp1251UpperText(name);
  const std::string a = OggFallbackName(n);
  TSample* sample = nullptr;
  for (auto& s : samples_) {
    // The first cached entry matching either name wins, even one whose earlier load failed; its
    // null sample then sends the lookup on to LoadSample below.
    if (s.name == n || s.name == a) {
      sample = s.sample.get();
      break;
    }
  }
  if (!sample) sample = LoadSample(n);
  if (!sample) sample = LoadSample(a);
  // Integer arithmetic: a sound volume of 80 at 50 percent plays at 40.
  if (sample) sample->Play(soundVolume_ * percent / 100);
  else if (reportMissing) ReportMissing(n);
}

void TQSSound::ReportMissing(const std::string& upperName) {
  if (upperName.empty() || !FirstReport(upperName)) return;
  log::Warn("Sound \"", upperName, "\" is neither a file in the game's sounds folder nor an entry of its store",
            " (nor its .OGG twin)");
}

int TQSSound::ActiveVoices(std::string_view name) const {
  if (!device_.MakeCurrent()) return 0;
  const std::string n = Cp1251UpperText(name);
  for (const auto& s : samples_)
    if (s.name == n && s.sample) return s.sample->ActiveVoices();
  return 0;
}

TMusicStream* TQSSound::LoadStream(const std::string& name) {
  for (auto& m : music_)
    if (m.name == name && m.stream) return m.stream.get();
  auto stream = TMusicStream::Create(OpenSound(name));
  TMusicStream* result = stream.get();
  music_.push_back(Music{name, std::move(stream)});
  return result;
}

TQSSound::Music* TQSSound::FindMusic(const std::string& n, const std::string& a) {
  for (auto& m : music_)
    if (m.name == n || m.name == a) return &m;
  return nullptr;
}

void TQSSound::PlayMusic(std::string_view name, int percent, int position) {
  if (!device_.MakeCurrent()) return;
  const std::string n = Cp1251UpperText(name);
  const std::string a = OggFallbackName(n);
  Music* m = FindMusic(n, a);
  if (!m || !m->stream) {
    // The OGG twin is tried only when the plain name gives no stream.
    if (!LoadStream(n) && !LoadStream(a)) ReportMissing(n);
  }
  // The first entry with a stream, of either name.
  m = nullptr;
  // Searched again because LoadStream appends a new entry instead of filling the one FindMusic
  // returned.
  for (auto& e : music_) {
    if ((e.name == n || e.name == a) && e.stream) {
      m = &e;
      break;
    }
  }
  if (!m) return;
  m->target = percent / 100.0;
  // Fades over 60 updates: from level 0 to a target of 1.0 the step is 1/60.
  m->step = (m->target - m->level) / 60.0;
  // A stream already playing keeps its volume and fades from its current level.
  if (!m->stream->IsActive()) {
    m->stream->SetVolume(0);
    m->stream->Play();
  }
  if (position >= 0) m->stream->SetPosition(position);
}

void TQSSound::StopMusic() {
  for (auto& m : music_) {
    m.target = 0;
    // Fades out over 30 updates from any level; at level 0 the step is 0 and nothing changes.
    m.step = m.level / -30.0;
  }
}

bool TQSSound::ApplyMusicVolume() {
  if (!device_.MakeCurrent()) return false;
  for (auto& m : music_) {
    if (!m.stream || !m.stream->IsActive()) continue;
    m.stream->SetVolume(MusicChannelVolume(musicVolume_, m.level));
    // Only the first active stream gets the volume, and the result says whether there was one.
    return true;
  }
  return false;
}

void TQSSound::UpdateMusicFades() {
  if (!device_.MakeCurrent()) return;
  for (auto& m : music_) {
    if (!m.stream || !m.stream->IsActive()) continue;
    m.level += m.step;
    // The level is clamped at the target so it never overshoots; a fade down that reaches 0 also
    // stops the stream.
    if (m.step > 0 && m.level >= m.target) {
      m.step = 0;
      m.level = m.target;
    } else if (m.step < 0 && m.level <= m.target) {
      m.step = 0;
      m.level = m.target;
      if (m.level == 0) m.stream->Stop();
    }
    m.stream->SetVolume(MusicChannelVolume(musicVolume_, m.level));
    m.stream->Update();
  }
}

int TQSSound::GetMusicPosition(std::string_view name) {
  if (!device_.MakeCurrent()) return 0;
  const std::string n = Cp1251UpperText(name);
  for (auto& m : music_)
    if (m.name == n && m.stream) return static_cast<int>(m.stream->Position());
  return 0;
}

}  // namespace qs
