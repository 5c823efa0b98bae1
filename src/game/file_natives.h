// Natives that reach files: the player's settings ("GetIni", "SetIni"),
// files of the user-data folder ("DelFile", "FileExists"), copying a game
// file to the desktop ("ExtractFile") and opening a web address
// ("GoToURL"). Names are confined to their folder: one that is absolute or
// climbs out is refused with a log line and never touched.
#pragma once

#include <string>
#include <string_view>

#include "script/natives_support.h"

namespace qs {

// Settings values of unicode mode: "#$#$" and two upper-case hexadecimal
// digits per UTF-8 byte of the text (wide escapes become their characters).
std::string EncodeUnicodeSetting(std::string_view text);
// The reverse, decoding up to the first pair that is not hexadecimal;
// characters above 127 come back as wide escapes. A value without the
// prefix is returned as it is.
std::string DecodeUnicodeSetting(std::string_view value);

}  // namespace qs

namespace qs::natives {

QS_NATIVE(GoToURL); QS_NATIVE(GetIni); QS_NATIVE(SetIni); QS_NATIVE(DelFile); QS_NATIVE(ExtractFile);
QS_NATIVE(FileExists);

}  // namespace qs::natives
