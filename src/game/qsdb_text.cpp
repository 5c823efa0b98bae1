// The root's text side: the font archive, texts following the language, and
// typed characters going to the text element with the keyboard focus.
#include "elements/text.h"
#include "game/qsdb.h"
#include "model/engine_state.h"
#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/log.h"
#include "render/font_archive.h"
#include "render/gfx_font.h"

namespace qs {
namespace {

void EachText(TQSElement& e, void (*f)(TQSText&)) {
  if (auto* t = dynamic_cast<TQSText*>(&e)) f(*t);
  for (TQSElement* c : e.Children()) EachText(*c, f);
}

void SetText(TQSText& t, std::string text) { t.SetProperty("Text", Variant::String(std::move(text))); }

}  // namespace

void TQSDB::OpenFonts(std::string_view name) {
  fonts_->Clear();
  if (name.empty()) return;
  auto path = fs::ResolveGamePath(gameFolder_, name);
  if (!path) {
    log::Warn("font archive \"", Cp1251ToUtf8(name), "\" not found; texts draw nothing");
    return;
  }
  TFontArchive archive;
  if (archive.OpenFile(*path)) fonts_->LoadFonts(archive);
}

void TQSDB::ApplyLanguageToTexts() {
  EachText(*this, [](TQSText& t) { t.ApplyLanguage(); });
}

void TQSDB::Character(int code) {
  EngineState& st = Engine();
  auto* text = st.textFocus ? dynamic_cast<TQSText*>(Resolve(st.textFocus)) : nullptr;
  if (!text) {
    if (code >= 0 && code <= 255) TypeCheatCharacter(static_cast<char>(code));
    return;
  }
  std::string s = text->Text();
  if (st.script.unicodeMode) {
    if (code == 8) {
      if (s.size() >= 3 && s[s.size() - 3] == 1)
        s.resize(s.size() - 3);
      else if (!s.empty())
        s.pop_back();
    } else if (code >= 32 && code < 127) {
      s += static_cast<char>(code);
    } else if (code >= 128 && code <= 0xFFFF) {
      s += '\x01';
      s += static_cast<char>(code & 0xFF);
      s += static_cast<char>(code >> 8);
    } else {
      return;
    }
    SetText(*text, std::move(s));
    return;
  }
  if (code == 8) {
    if (!s.empty()) s.pop_back();
  } else if (code == 35 || code == 36 || code < 0 || code > 255) {
    return;
  } else if (code >= 32) {
    // The game may change or refuse the character.
    st.lastKey = code;
    RunKeyChar();
    const int32_t typed = st.lastKey;
    if (typed < 32 || typed > 255) return;
    // The script may have moved the focus or changed the text meanwhile.
    text = st.textFocus ? dynamic_cast<TQSText*>(Resolve(st.textFocus)) : nullptr;
    if (!text) return;
    s = text->Text() + static_cast<char>(typed);
  }
  SetText(*text, std::move(s));
}

}  // namespace qs
