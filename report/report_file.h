#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/terminal/report_target.h"
#include "console/terminal/terminal.h"

namespace meldrok {

// Where a report goes: the platform's target, opened once at the start, and
// the one buffer before it. A target written straight gets the report at
// the end of the run where memory allows (a pipe's reader gets it whole).
class ReportFile {
 public:
  // Prepares FILE, `name` as the command line gave it; false with what
  // failed, in UTF-8.
  bool open(const std::string& name, Terminal& terminal, std::string& problem);
  // All of `bytes`; else run-time error 101 naming the report and the
  // reason, once: a failed file takes no more.
  void write(std::string_view bytes);
  // Complete: put in place; run-time error 101 when that fails. Not
  // `patient`: a pipe with no room is not waited for.
  void keep(bool patient = true);
  void discard();
  // Complete and in place.
  [[nodiscard]] bool written() const { return written_; }
  // The temporary file while there is one; empty when written straight.
  [[nodiscard]] std::string temporaryName() const {
    return target_ ? target_->temporaryPath() : std::string();
  }

 private:
  void writeOut(std::string_view bytes);
  [[noreturn]] void fail(const std::string& reason);

  std::unique_ptr<ReportTarget> target_;
  const Terminal* terminal_ = nullptr;
  std::string shownName_;
  std::string held_;
  bool failed_ = false;
  bool written_ = false;
};

}  // namespace meldrok
