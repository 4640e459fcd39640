#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"

namespace meldrok {

// A report's file as the platform opens it, the one time it is named: a
// regular file is written to a temporary file in its folder and renamed onto
// its name when complete, so the name never holds half a report; a pipe, a
// device, a descriptor of the shell's, or a file whose folder forbids the
// rename is written as it comes, as a shell's `>` would. A failure throws
// run-time error 101 with what failed; a wait for room lets signals in, and
// one that ends the run throws as a prompt's wait does.
class ReportTarget {
 public:
  ReportTarget() = default;
  ReportTarget(const ReportTarget&) = delete;
  ReportTarget& operator=(const ReportTarget&) = delete;
  virtual ~ReportTarget() = default;

  [[nodiscard]] virtual bool renamedIntoPlace() const = 0;
  // All of `bytes`. Not `patient`: a full pipe is not waited for (the run
  // has ended by a signal, and nobody may be reading any more).
  virtual void write(std::string_view bytes, bool patient) = 0;
  // Complete: in place.
  virtual void commit() = 0;
  // Nothing of it is kept that was not already written as it came.
  virtual void discard() = 0;
  // The temporary file's path while there is one, for a crash to remove.
  [[nodiscard]] virtual std::string temporaryPath() const = 0;
};

// Opens `name` (as the command line gave it) for a report; null with what
// failed (UTF-8, names quoted) when no run could write it. A pipe's reader
// is waited for, a signal ending the wait.
std::unique_ptr<ReportTarget> openReportTarget(const std::string& name, Console& console,
                                               std::string& problem);

// Where the answers of a run that slipped are kept for `meldrok --again`,
// in the user's state folder; empty where the platform keeps none (a page
// keeps its own).
std::string keptAnswersPath();
// Replaces the file `path` with `bytes`, for its user alone: written to a
// temporary file in its folder (made where missing) and renamed onto the
// name, so that a link there is replaced, never followed, and the name never
// holds half of it. False with the reason.
bool replaceKeptFile(const std::string& path, std::string_view bytes, Console& console,
                     std::string& problem);
// A kept file's bytes, a link never followed; false with the reason, or
// with none where there is no such file.
bool readKeptFile(const std::string& path, std::string& bytes, Console& console,
                  std::string& problem);
// False with the reason where it is there and stays.
bool removeKeptFile(const std::string& path, std::string& problem);

// The run-time error of a report that could not be written, for `reason`.
[[noreturn]] void failWrite(const std::string& reason);

// A link in a folder may be followed by `user` where the kernel's
// protected_symlinks rule lets it: outside a sticky folder that everybody
// may write, or when the link is the user's own or the folder owner's.
constexpr bool linkMayBeFollowed(unsigned folderMode, unsigned folderOwner, unsigned linkOwner,
                                 unsigned user) {
  constexpr unsigned kSticky = 01000;
  constexpr unsigned kOthersWrite = 0002;
  const bool shared = (folderMode & kSticky) != 0 && (folderMode & kOthersWrite) != 0;
  return !shared || linkOwner == user || linkOwner == folderOwner;
}

// Why Windows would refuse `name` as a file's (UTF-8): a character it
// forbids in a name, a control character, a device's name (CON, NUL,
// COM1, ...) or a part that ends in a dot or a blank; empty when it takes it.
std::string windowsRefuses(std::string_view name);

}  // namespace meldrok
