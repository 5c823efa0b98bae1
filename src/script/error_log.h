// The game's error log: one line per script diagnostic, appended to a file
// when the game asks for it. A log that cannot be written never interrupts a
// run: the failure goes to the diagnostic output instead.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qs {

class ErrorLog {
 public:
  void SetFile(std::filesystem::path file) { file_ = std::move(file); }
  const std::filesystem::path& File() const { return file_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_ && !file_.empty(); }
  // Appends the line and a line break when enabled.
  void Append(std::string_view line) const;

 private:
  std::filesystem::path file_;
  bool enabled_ = false;
};

// Line formats. context is the current element's context text (may be
// empty), proc the procedure name of the run.
std::string ErrorLine(std::string_view message, std::string_view statement, std::string_view context,
                      std::string_view proc);
std::string AddVarLine(std::string_view name, std::string_view context, std::string_view proc);
std::string NotVarLine(std::string_view name, std::string_view context, std::string_view proc);
std::string NotVarNilLine(std::string_view name, std::string_view context, std::string_view proc);

}  // namespace qs
