// The root's property setters: the user-data folder and state file, the
// settings file, the language and sound tables, the error log switch.
// Setters of file names do their work only when the name changes.
#include <fcntl.h>
#include <unistd.h>

#include "game/qsdb.h"
#include "game/settings.h"
#include "game/user_data.h"
#include "media/image_cache.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/log.h"

namespace qs {
namespace stdfs = std::filesystem;

namespace {

// Placed in the folder that UpdateErrorLog chooses.
constexpr const char* kErrorLogName = "larkspire.err";

// Compares byte by byte after std::toupper; strings of different lengths never match, so
// "Save/A.rs" equals "SAVE/a.RS" but not "Save/A.rs ".
bool SamePathNoCase(const stdfs::path& a, const stdfs::path& b) {
  std::string x = a.string(), y = b.string();
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(x[i])) != std::toupper(static_cast<unsigned char>(y[i])))
      return false;
  return true;
}

// The properties whose setter reopens a file or table; WriteProp skips them when the new text
// equals the stored one, so writing the same Lang twice does not reopen the language.
bool IsOnChange(PropId id) {
  switch (id) {
    case PropId::FileFonts: case PropId::DefLang: case PropId::Lang: case PropId::IniFile:
    case PropId::SoundFile:
      return true;
    default:
      return false;
  }
}

}  // namespace

// CurKey is held in the element tree, not among the element's stored properties, so both reading
// and writing it bypass TQSElement.
Variant TQSDB::ReadProp(int index) const {
  if (IdAt(index) == PropId::CurKey) return Variant::Int64(Tree()->curKey);
  return TQSElement::ReadProp(index);
}

void TQSDB::WriteProp(int index, const Variant& v) {
  const PropId id = IdAt(index);
  if (id == PropId::CurKey) {
    // Kept as int32_t in the tree although ReadProp hands it back as Int64.
    Tree()->curKey = static_cast<int32_t>(v.raw_int());
    TakeSnapshot(";CURKEY;");
    return;
  }
  // Only the IsOnChange ids are compared; FileRS, SaveErr, MaxMem and AlwaysLoadIm run their
  // action on every write, even of the same value.
  if (IsOnChange(id) && StoredText(index) == v.raw_string()) return;
  // Stored before the switch, so actions that read properties, such as SaveErr() in UpdateErrorLog
  // and MaxMem() in ApplyImageSettings, see the new value.
  TQSElement::WriteProp(index, v);
  const std::string& text = v.raw_string();
  switch (id) {
    case PropId::FileRS: OpenStateFile(text); break;
    case PropId::DefLang: language_->OpenDefaultLanguage(text); break;
    case PropId::Lang: {
      // Lang then names the file in use (a fallback when it was missing).
      std::string used = language_->OpenLanguage(text);
      // Rewritten only when OpenLanguage reports a different name, so the stored Lang matches the
      // file actually opened.
      if (used != text) TQSElement::WriteProp(index, Variant::String(used));
      ApplyLanguageToTexts();
      break;
    }
    case PropId::FileFonts: OpenFonts(text); break;
    case PropId::IniFile: OpenSettings(text); break;
    case PropId::SoundFile: OpenSoundTable(text); break;
    case PropId::SaveErr: UpdateErrorLog(); break;
    case PropId::MaxMem:
    case PropId::AlwaysLoadIm: ApplyImageSettings(); break;
    default: break;
  }
}

// The user folder is recomputed on every call, even when the state file below turns out unchanged.
void TQSDB::OpenStateFile(std::string_view fileRS) {
  userFolder_ = UserDataFolder(gameFolder_, Id(), fileRS, dataDirOverride_);
  std::optional<stdfs::path> path = qs::StateFilePath(userFolder_, fileRS);
  // Same path ignoring case with a state file already set: nothing more to do. Otherwise the old
  // path is cleared first, so any failure below leaves stateFilePath_ empty.
  if (HasStateFile() && path && SamePathNoCase(*path, stateFilePath_)) return;
  stateFilePath_.clear();
  if (!path) return;
  // Saving replaces the file whole; here it need only exist and be ours to
  // write.
  int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    log::Warn("state file ", path->string(), " cannot be opened or created; progress is not kept");
    return;
  }
  ::close(fd);
  // Leftover temporaries are cleared only once the file is known to be openable for writing.
  fs::RemoveStaleTemporaries(*path);
  stateFilePath_ = *path;
  // The log may live in the user folder, which has just been recomputed.
  UpdateErrorLog();
}

// The old settings object goes first; when the name is refused, settings_ stays null and the
// attribute setters then persist nothing.
void TQSDB::OpenSettings(std::string_view name) {
  settings_.reset();
  EngineState& st = Engine();
  std::error_code ec;
  // Errors are swallowed through ec; GamePathForWriting decides whether the name is usable.
  stdfs::create_directories(userFolder_, ec);
  if (auto path = fs::GamePathForWriting(userFolder_, name)) {
    fs::RemoveStaleTemporaries(*path);
    settings_ = std::make_unique<IniFile>(*path);
    // The current engine values are the fallback for keys that cannot be read.
    PlayerSettings s = ReadPlayerSettings(
        *settings_, {st.soundVolume, st.musicVolume, st.fullScreen, st.systemCursor});
    st.soundVolume = s.soundVolume;
    st.musicVolume = s.musicVolume;
    st.fullScreen = s.fullScreen;
    st.systemCursor = s.systemCursor;
  } else {
    log::Warn("settings file \"", Cp1251ToUtf8(name), "\" refused; the defaults stay in force");
  }
  // Order matters: test mode is applied last, so with both smallDesktop and testMode set the game
  // runs windowed.
  if (st.smallDesktop) st.fullScreen = true;
  if (st.testMode) st.fullScreen = false;
  if (st.display) {
    st.display->ShowSystemCursor(st.systemCursor);
    st.display->ApplyDisplayMode(st.fullScreen);
  }
}

void TQSDB::ApplyImageSettings() {
  if (TQSImageCache* cache = Engine().imageCache) {
    cache->SetMaxMem(MaxMem());
    cache->SetAlwaysLoad(AlwaysLoadIm());
  }
}

// A missing or non-regular file leaves soundTable_ null; sound names are then mapped without a
// table.
void TQSDB::OpenSoundTable(std::string_view name) {
  soundTable_.reset();
  auto path = fs::ResolveGamePath(gameFolder_, name);
  if (!path || !stdfs::is_regular_file(*path)) {
    log::Info("no sound table \"", Cp1251ToUtf8(name), "\"");
    return;
  }
  soundTable_ = std::make_unique<IniFile>(*path);
}

// The log goes to the game folder when it is writable, else to the
// user-data folder.
void TQSDB::UpdateErrorLog() {
  ErrorLog& log = Engine().script.errorLog;
  log.SetEnabled(SaveErr());
  if (!SaveErr()) return;
  // W_OK asks whether the game folder itself may be written.
  stdfs::path folder = access(gameFolder_.c_str(), W_OK) == 0 ? gameFolder_ : userFolder_;
  log.SetFile(folder / kErrorLogName);
}

}  // namespace qs
