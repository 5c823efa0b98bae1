// Game files on a case-sensitive file system. Names in game data use `\` (or
// `/`) as separator, any letter case and the game's code page; they are
// resolved inside a base folder component by component, an exact match first,
// else the first entry that matches ignoring case. A name that is absolute or
// climbs out of its base is refused: logged and treated as missing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qs::fs {

// The existing file or folder that the name denotes inside base.
std::optional<std::filesystem::path> ResolveGamePath(const std::filesystem::path& base,
                                                     std::string_view name);

// Where a file of that name is to be written: every folder must exist; the
// last component is the existing entry that matches it, else the name as given.
std::optional<std::filesystem::path> GamePathForWriting(const std::filesystem::path& base,
                                                        std::string_view name);

bool GameFileExists(const std::filesystem::path& base, std::string_view name);

// What reading a file found: no regular file there, its bytes, or a file
// that exists but cannot be read.
enum class FileRead { Missing, Read, Unreadable };

// Reads the whole regular file straight into out, sized once from the file
// (images run to megabytes; growing a buffer chunk by chunk copies them
// again and again). Files over 1 GiB are refused as unreadable rather than
// allowed to exhaust memory; a FIFO never blocks the open. error holds the
// errno of an unreadable file.
FileRead ReadRegularFile(const std::filesystem::path& path, std::string& out, int& error);

// The whole content of a regular file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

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

}  // namespace qs::fs
