// Game files on a case-sensitive file system. Names in game data use `\` (or
// `/`) as separator, any letter case and the game's code page; they are
// resolved inside a base folder (the game folder or the user-data folder)
// component by component, an exact match first, else the first entry that
// matches ignoring case. A name that is absolute or climbs out of its base,
// or whose real path (symbolic links followed) leaves the base, is refused:
// logged and treated as missing. Every path resolved is logged at debug
// level, so a run shows everything a game made the player touch.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qs::fs {

// Size caps. Descriptions, stores, pictures and sounds run to megabytes;
// scripts, language files, ini files and tables are text a person wrote.
inline constexpr size_t kDataFileLimit = size_t{1} << 30;
inline constexpr size_t kTextFileLimit = size_t{16} << 20;

// The existing file or folder that the name denotes inside base.
std::optional<std::filesystem::path> ResolveGamePath(const std::filesystem::path& base,
                                                     std::string_view name);

// Where a file of that name is to be written: every folder must exist; the
// last component is the existing entry that matches it, else the name as given.
std::optional<std::filesystem::path> GamePathForWriting(const std::filesystem::path& base,
                                                        std::string_view name);

bool GameFileExists(const std::filesystem::path& base, std::string_view name);

// What reading a file found: no regular file there, its bytes, or a file
// that exists but cannot be read (or is larger than allowed).
enum class FileRead { Missing, Read, Unreadable };

// Reads the whole regular file straight into out, sized once from the file
// (images run to megabytes; growing a buffer chunk by chunk copies them
// again and again). Files over limit are refused as unreadable (EFBIG)
// rather than allowed to exhaust memory; a FIFO or device is missing and
// never blocks the open. error holds the errno of an unreadable file.
FileRead ReadRegularFile(const std::filesystem::path& path, std::string& out, int& error,
                         size_t limit = kDataFileLimit);

// The confined open: resolves the name inside base and reads the regular
// file it denotes, at most limit bytes.
FileRead ReadGameFile(const std::filesystem::path& base, std::string_view name, std::string& out, int& error,
                      size_t limit);

// The whole content of a regular file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, size_t limit = kDataFileLimit);

// Writes to a temporary file in the same folder (the target's name, ".tmp-"
// and six random characters), flushes it to disk and renames it over the
// target, then flushes the folder: the target is always either the whole old
// content or the whole new one. False on failure (logged), the old file then
// being untouched.
inline constexpr const char* kTemporaryMark = ".tmp-";
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that a write of path killed midway left
// beside it.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// Appends to a regular file, creating it; a symbolic link, FIFO or device
// at path is refused, never followed or waited on. False on failure.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes, int& error);

// Whether path can be opened for reading and writing as a regular file
// (created when missing) without following a symbolic link in its last
// component or blocking; error holds the errno otherwise.
bool CanUpdateRegularFile(const std::filesystem::path& path, int& error);

}  // namespace qs::fs
