#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/terminal/terminal.h"

namespace meldrok {

// A report's file as the platform opens it, the one time it is named: a
// regular file is written to a temporary file in its folder and renamed onto
// it when complete, so the name never holds half a report; a pipe, a device,
// a descriptor the shell opened, or a file whose folder forbids the rename is
// written straight, as a shell's `>` would.
class ReportTarget {
 public:
  ReportTarget() = default;
  ReportTarget(const ReportTarget&) = delete;
  ReportTarget& operator=(const ReportTarget&) = delete;
  virtual ~ReportTarget() = default;

  // Written as it comes rather than renamed into place.
  [[nodiscard]] virtual bool straight() const = 0;
  // All of `bytes`, or false with the system's error number. A wait for room
  // lets signals in: one that ends the run throws.
  virtual bool write(std::string_view bytes, int& error) = 0;
  // From now on a write never waits for room: a full pipe is a failed
  // write (the run has ended by a signal, and no one may be reading).
  virtual void stopWaiting() {}
  // Complete: put in place; false with what failed (UTF-8).
  virtual bool commit(std::string& problem) = 0;
  // Nothing of it is kept that was not already written straight.
  virtual void discard() = 0;
  // The temporary file's path while there is one, for a crash to remove.
  [[nodiscard]] virtual std::string temporaryPath() const = 0;
};

// Opens `name` (as the command line gave it) for a report; null with what
// failed (UTF-8, names quoted) when it cannot be written. A pipe's reader is
// waited for, a signal ending the wait.
std::unique_ptr<ReportTarget> openReportTarget(const std::string& name, Terminal& terminal,
                                               std::string& problem);

// The system's own words for error number `error`, in UTF-8.
std::string systemReason(int error, const Terminal& terminal);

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

}  // namespace meldrok
