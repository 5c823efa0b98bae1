// The root's script names: volumes, full screen, system cursor, the
// recognised cheat and the window facts, tried after the base names.
#include "game/qsdb.h"
#include "model/engine_state.h"

namespace qs {
namespace {

// Section of the settings file under which SetAttr below persists the values it accepts.
constexpr const char* kSection = "Def";

// A value that cannot be converted counts as 0, so setting VOLSND to such a value stores volume 0
// and writes Snd=0 to the settings file.
int32_t AsInt(const Variant& v) {
  try {
    return v.ToInt32();
  } catch (const ConversionError&) {
    return 0;
  }
}

}  // namespace

// Names the base element knows always win; only the names it rejects reach this chain, and a name
// none of the branches match returns false.
bool TQSDB::GetAttr(std::string_view name, Variant& out) {
  if (TQSElement::GetAttr(name, out)) return true;
  const EngineState& st = Engine();
  if (name == "VOLMUZ") {
    out = Variant::Integer(st.musicVolume);
  } else if (name == "VOLSND") {
    out = Variant::Integer(st.soundVolume);
  } else if (name == "CHEAT") {
    out = Variant::String(cheat_);
  } else if (name == "UNICODE") {
    out = Variant::Boolean(st.script.unicodeMode);
  } else if (name == "FULLSCREEN") {
    out = Variant::Byte(st.fullScreen ? 1 : 0);
  } else if (name == "WINMODEENABLE") {
    // The inverse of smallDesktop: windowed mode is offered only when the desktop is not small.
    out = Variant::Byte(st.smallDesktop ? 0 : 1);
  } else if (name == "DESKTOPWIDTH") {
    out = Variant::Integer(st.desktopWidth);
  } else if (name == "SYSCURSOR") {
    out = Variant::Byte(st.systemCursor ? 1 : 0);
  } else {
    return false;
  }
  return true;
}

// Each accepted name changes the engine state and writes it to the settings file when one is open;
// CHEAT, UNICODE, WINMODEENABLE and DESKTOPWIDTH are only readable and fall through to false.
bool TQSDB::SetAttr(std::string_view name, const Variant& value) {
  if (TQSElement::SetAttr(name, value)) return true;
  EngineState& st = Engine();
  if (name == "VOLMUZ") {
    st.musicVolume = AsInt(value);
    // The value is written to the file before the stream is asked, so it persists even when this
    // setter then returns false.
    if (settings_) settings_->WriteInteger(kSection, "Muz", st.musicVolume);
    // Handled only when a playing stream took the new volume.
    return st.musicVolumeChanged && st.musicVolumeChanged(st.musicVolume);
  }
  if (name == "VOLSND") {
    st.soundVolume = AsInt(value);
    if (settings_) settings_->WriteInteger(kSection, "Snd", st.soundVolume);
    return true;
  }
  if (name == "FULLSCREEN") {
    st.fullScreen = AsInt(value) != 0;
    if (settings_) settings_->WriteBool(kSection, "FS", st.fullScreen);
    return true;
  }
  if (name == "SYSCURSOR") {
    st.systemCursor = AsInt(value) != 0;
    if (st.display) st.display->ShowSystemCursor(st.systemCursor);
    if (settings_) settings_->WriteBool(kSection, "SysCursor", st.systemCursor);
    return true;
  }
  return false;
}

}  // namespace qs
