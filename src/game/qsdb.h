// TQSDB: the game root. It owns the tree, the key table and the game-wide
// settings (user-data folder, state file, settings file, language and sound
// tables, cheats, sprite pool), and runs the game-level events.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "game/cheat_detector.h"
#include "game/language.h"
#include "game/sprite_pool.h"
#include "model/element.h"
#include "platform/ini_file.h"

namespace qs {

class ClassRegistry;
struct EngineState;
class TGfxFonts;
class SystemText;
class TGlyphPage;

class TQSDB : public TQSElement {
 public:
  // The game folder is where the game's own files are found: every relative
  // name the game uses starts there. The root starts with "." and its own
  // engine state until an engine attaches its shared one.
  explicit TQSDB(const ClassRegistry& registry, std::filesystem::path gameFolder = ".");
  ~TQSDB() override;

  int32_t CurKey() const;
  // The first screen (child of the root) whose Id matches, ignoring case.
  TQSElement* FindScreen(std::string_view name) const;

  int32_t InitScreen() const { return static_cast<int32_t>(IntOf(PropId::InitScreen)); }
  int32_t LoadingScreen() const { return static_cast<int32_t>(IntOf(PropId::LoadingScreen)); }
  uint8_t TransLev() const { return static_cast<uint8_t>(IntOf(PropId::hxTransLev)); }
  int32_t MaxMem() const { return static_cast<int32_t>(IntOf(PropId::MaxMem)); }
  bool SaveErr() const { return IntOf(PropId::SaveErr) != 0; }
  bool AlwaysLoadIm() const { return IntOf(PropId::AlwaysLoadIm) != 0; }
  int32_t Version() const { return static_cast<int32_t>(IntOf(PropId::Version)); }
  int32_t LastRSVersion() const { return static_cast<int32_t>(IntOf(PropId::LastRSVersion)); }
  const std::string& Cheats() const { return TextOf(PropId::Cheats); }
  const std::string& IniFileName() const { return TextOf(PropId::IniFile); }

  // --- where files live; set before the description is loaded
  const std::filesystem::path& GameFolder() const { return gameFolder_; }
  void SetGameFolder(std::filesystem::path folder);
  // The player's --data-dir: replaces the per-game folder under the
  // application-data folder.
  void SetDataDirOverride(std::filesystem::path dir) { dataDirOverride_ = std::move(dir); }
  // Known once FileRS has been set; the game folder before that.
  const std::filesystem::path& UserFolder() const { return userFolder_; }

  // --- what the setters opened
  EngineState& Engine() const;
  LanguageTables& Language() { return *language_; }
  // The settings file; null before IniFile names one.
  IniFile* Settings() { return settings_.get(); }
  // The sound table; null when SoundFile names no readable file.
  const IniFile* SoundTable() const { return soundTable_.get(); }
  // Whether FileRS named a state file that could be created; its path.
  bool HasStateFile() const { return !stateFilePath_.empty(); }
  const std::filesystem::path& StateFilePath() const { return stateFilePath_; }
  SpritePool& Sprites() { return *sprites_; }
  // The bitmap fonts of the archive FileFonts names.
  TGfxFonts& Fonts() { return *fonts_; }
  // The system face unicode texts are drawn with.
  SystemText& SystemFace() { return *systemText_; }
  // The glyph table of unicode mode.
  TGlyphPage& GlyphPage() { return *glyphPage_; }

  // Hands MaxMem and AlwaysLoadIm to the engine's image cache; the setters
  // do so as well once there is one.
  void ApplyImageSettings();

  // --- saved state
  // Writes every element's changes since loading over the state file, as one
  // whole: a crash midway leaves the previous state.
  void SaveState();
  // Applies the state file; a damaged, foreign or too old one is copied to
  // "<name>.bad" and emptied, and the game runs on with what it has.
  void LoadState();

  // The language lookup of "Section.Key" (or "Key" in section Default), in
  // unicode mode with wide characters as three-byte escapes.
  std::string Translate(std::string_view name) const;

  // --- game events, each under its procedure name, SELF = the root
  // After the current screen changed; the root keeps the script's variables.
  void RunSetScreen();
  // Each tick while a loading screen shows.
  void RunLoadImProcess();
  // After a switch between window and full screen.
  void RunChangeRes();
  // When the window closes.
  void RunExit();
  // A character typed into a focused text; the last key holds it and the
  // script may change it. No procedure name of its own.
  void RunKeyChar();

  // --- keyboard
  // Any key: it becomes the last key and the root's exKeyDown runs.
  void KeyDown(int32_t code);
  // A character typed while no text element has the focus: cheat
  // detection over the last ten characters; every recognised code runs
  // exCheat with CHEAT holding it.
  void TypeCheatCharacter(char c);
  const std::string& RecognisedCheat() const { return cheat_; }
  // A typed character (a code page byte, or a 16-bit code in unicode mode):
  // it edits the text element with the keyboard focus, else it goes to the
  // cheat detection.
  void Character(int code);

  // Only the root's own exProcess: the tree below is processed through the
  // current screen.
  void Process() override;
  // The game start: restore the loaded values and run exProgStart when the
  // description carried variables, else the Init pass over the whole tree
  // followed by the loaded-value snapshot.
  void Init() override;
  // Re-initialisation: init-done cleared over the tree, then the InitPr pass.
  void InitPr() override;

  // The root's names (VOLMUZ, CHEAT, FULLSCREEN ...) after the base names.
  bool GetAttr(std::string_view name, Variant& out) override;
  bool SetAttr(std::string_view name, const Variant& value) override;

 protected:
  Variant ReadProp(int index) const override;
  void WriteProp(int index, const Variant& value) override;

 private:
  void OpenStateFile(std::string_view fileRS);
  void DiscardStateFile(const std::string& bytes, const char* why);
  void ResetFrameTimer();
  void OpenSettings(std::string_view name);
  void OpenSoundTable(std::string_view name);
  void OpenFonts(std::string_view name);
  // Texts taken from the language table look their key up again.
  void ApplyLanguageToTexts();
  void UpdateErrorLog();
  // Runs a game event script of the root with SELF = the root.
  void RunGameEvent(PropId event, std::string_view procedure);

  std::filesystem::path gameFolder_;
  std::filesystem::path dataDirOverride_;
  std::filesystem::path userFolder_;
  std::unique_ptr<EngineState> ownState_;  // used until an engine attaches
  std::unique_ptr<LanguageTables> language_;
  std::unique_ptr<IniFile> settings_;
  std::unique_ptr<IniFile> soundTable_;
  std::filesystem::path stateFilePath_;
  std::unique_ptr<SpritePool> sprites_;
  std::unique_ptr<TGfxFonts> fonts_;
  std::unique_ptr<SystemText> systemText_;
  std::unique_ptr<TGlyphPage> glyphPage_;
  CheatDetector typed_;
  std::string cheat_;
};

}  // namespace qs
