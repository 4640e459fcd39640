#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/terminal/terminal.h"

namespace meldrok {

// Where a report goes. A regular file, a name not yet taken, or a link to
// either (the whole chain followed, the link left a link) is written to a
// temporary file beside that target and renamed onto it when complete, so
// the name never holds half a report; an existing file's permissions stay.
// Anything else (a pipe, a device) is opened at once and the report written
// straight into it, at the end of the run as far as memory allows.
class ReportFile {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile();  // a file neither kept nor discarded is removed

  // Prepares FILE, `name` as the command line gave it; false with what
  // failed, in UTF-8 (names and the system's reasons through `terminal`).
  bool open(const std::string& name, const Terminal& terminal, std::string& problem);
  // All of `bytes`, or run-time error 101 (once: a failed file takes no more).
  void write(std::string_view bytes);
  // Complete: put in place. When the rename fails the temporary file stays
  // and the run-time error 101 names it and the reason.
  void keep();
  void discard();
  // The temporary file while there is one; empty when written straight.
  [[nodiscard]] std::string temporaryName() const { return temporary_.string(); }

 private:
  void writeOut(std::string_view bytes);
  [[nodiscard]] std::string reason(int error) const;

  const Terminal* terminal_ = nullptr;
  std::filesystem::path target_;     // what the report is renamed onto
  std::filesystem::path temporary_;  // or empty
  std::string held_;                 // for a target written straight: what waits for the end
  std::intptr_t handle_ = -1;        // the platform's own: a descriptor or a HANDLE
  bool open_ = false;
  bool failed_ = false;
};

}  // namespace meldrok
