#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/run_time_error.h"
#include "console/console.h"
#include "report/report_target.h"

namespace meldrok {

// Where a report goes: the platform's target, opened once at the start, and
// the one buffer before it. A target written as it comes gets the report at
// the end of the run where memory allows (a pipe's reader gets it whole).
class ReportFile {
 public:
  // Prepares FILE, `name` as the command line gave it; false with what
  // failed, in UTF-8.
  bool open(const std::string& name, Console& console, std::string& problem);
  // All of `bytes`; else run-time error 101 naming the report and the
  // reason, once: a failed file takes no more.
  void write(std::string_view bytes);
  // Complete: in place; run-time error 101 when that fails. Not `patient`:
  // a pipe with no room is not waited for.
  void commit(bool patient = true);
  void discard();
  // Complete and in place.
  [[nodiscard]] bool written() const { return written_; }
  // The temporary file while there is one; empty when written as it comes.
  [[nodiscard]] std::string temporaryName() const {
    return target_ ? target_->temporaryPath() : std::string();
  }

 private:
  void writeOut(bool patient);
  [[noreturn]] void failed(const RunTimeError& error);

  std::unique_ptr<ReportTarget> target_;
  std::string shownName_;
  std::string held_;
  bool failed_ = false;
  bool written_ = false;
};

}  // namespace meldrok
