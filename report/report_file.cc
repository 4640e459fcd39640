#include "report/report_file.h"

#include "console/terminal/quoted_name.h"
#include "console/terminal/run_time_error.h"

namespace meldrok {
namespace {

// A report for a pipe or a device waits for the end of the run in memory up
// to this size, then goes out as it comes.
constexpr std::size_t kHoldAtMost = std::size_t{1} << 20;
// A temporary file takes the report in pieces of this size.
constexpr std::size_t kFilePiece = std::size_t{16} << 10;

}  // namespace

bool ReportFile::open(const std::string& name, Terminal& terminal, std::string& problem) {
  terminal_ = &terminal;
  shownName_ = quotedName(terminal.keysAsUtf8(name));
  target_ = openReportTarget(name, terminal, problem);
  return target_ != nullptr;
}

void ReportFile::fail(const std::string& reason) {
  failed_ = true;
  discard();
  throw RunTimeError::explained(kWriteFailed,
                                "meldrok: отчет " + shownName_ + " не записан: " + reason);
}

void ReportFile::write(std::string_view bytes) {
  if (!target_ || failed_) {
    return;
  }
  held_ += bytes;
  if (held_.size() >= (target_->straight() ? kHoldAtMost : kFilePiece)) {
    writeOut(held_);
    held_.clear();
  }
}

void ReportFile::writeOut(std::string_view bytes) {
  int error = 0;
  bool done = false;
  try {
    done = target_->write(bytes, error);
  } catch (const RunTimeError&) {
    failed_ = true;  // a signal ended the wait: the run ends, the report is not kept
    discard();
    throw;
  }
  if (!done) {
    fail(systemReason(error, *terminal_));
  }
}

void ReportFile::keep(bool patient) {
  if (!target_ || failed_) {
    return;
  }
  if (!patient) {
    target_->stopWaiting();
  }
  if (!held_.empty()) {
    writeOut(held_);
    held_.clear();
  }
  std::string problem;
  if (!target_->commit(problem)) {
    fail(problem);  // what the commit kept, it has said where
  }
  target_.reset();
  written_ = true;
}

void ReportFile::discard() {
  if (target_) {
    target_->discard();
    target_.reset();
  }
}

}  // namespace meldrok
