// Sound effects and music of a game: samples looked up by name in the
// "sounds\" folder or the store, music streams that fade in and out over
// process ticks, and the global volumes. Without a device everything is
// silent and every request does nothing.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "media/resources.h"
#include "media/sound_channels.h"
#include "media/sound_device.h"

namespace qs {

class TQSSound {
 public:
  explicit TQSSound(const TResources& resources) : resources_(resources) {}
  ~TQSSound();
  TQSSound(const TQSSound&) = delete;
  TQSSound& operator=(const TQSSound&) = delete;

  TSoundDevice& Device() { return device_; }

  // Output as a whole: Pause holds it, Start resumes it, Stop ends every
  // sound and piece of music (Start still needed afterwards if paused).
  void Start();
  void Pause();
  void Stop();
  // Ends every sound effect; music plays on.
  void StopEffects();

  void SetSoundVolume(int volume) { soundVolume_ = volume; }
  void SetMusicVolume(int volume) { musicVolume_ = volume; }
  int SoundVolume() const { return soundVolume_; }
  int MusicVolume() const { return musicVolume_; }
  // A new music volume is heard at once on the first playing stream only
  // (the rest follow at the next fade step); false when none plays.
  bool ApplyMusicVolume();

  // A name ending in WAV falls back to the same name ending in OGG.
  // A sound found nowhere is reported once per name, unless the caller only
  // tries it (the start-up logos play sounds that most games do not have).
  void PlaySound(std::string_view name, int percent, bool reportMissing = true);
  // Fades the music to percent over 60 ticks, starting it at volume 0 when
  // it is not playing; position >= 0 moves it to that byte offset.
  void PlayMusic(std::string_view name, int percent, int position);
  // Fades every music out over 30 ticks; each stops at level 0.
  void StopMusic();
  // Once per process tick.
  void UpdateMusicFades();
  int GetMusicPosition(std::string_view name);

  // Loading a sample took time that must not count as elapsed frames.
  std::function<void()> onSampleLoaded;

  struct Music {
    std::string name;
    std::unique_ptr<TMusicStream> stream;
    double level = 0;
    double step = 0;
    double target = 0;
  };
  const std::vector<Music>& MusicList() const { return music_; }
  // Voices of the named sample that are playing.
  int ActiveVoices(std::string_view name) const;

  // True the first time a key is given: warnings about one name go out once.
  bool FirstReport(const std::string& key) { return reported_.insert(key).second; }

 private:
  void ReportMissing(const std::string& upperName);
  struct Sample {
    std::string name;
    std::unique_ptr<TSample> sample;
  };

  TSample* LoadSample(const std::string& name);
  TMusicStream* LoadStream(const std::string& name);
  std::unique_ptr<TSoundFile> OpenSound(const std::string& name);
  Music* FindMusic(const std::string& n, const std::string& a);

  const TResources& resources_;
  TSoundDevice device_;
  std::vector<Sample> samples_;
  std::vector<Music> music_;
  std::set<std::string> reported_;  // missing names already logged
  int soundVolume_ = 100;
  int musicVolume_ = 100;
};

// The name with its last three characters replaced by "OGG".
std::string OggFallbackName(const std::string& upperName);

}  // namespace qs
