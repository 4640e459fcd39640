#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace meldrok::test {

// Starts `program` with `arguments` and `environment`; `inChild` runs in the
// child just before exec (descriptors, limits, signals). The child's pid.
pid_t startProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment,
                   const std::function<void()>& inChild = {});

// Waits for the process to end: its status as a shell reports it, the exit
// status or 128 + n for signal n.
int waitProcess(pid_t pid);

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;
  bool timedOut = false;
};

// Runs `program` with `input` on its standard input (a pipe) and the given
// environment, collecting both output streams; kills it after `limit`.
ProcessResult runProcess(const std::string& program, const std::string& input,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit,
                         const std::vector<std::string>& arguments = {});

std::string readFile(const std::string& path);
// Everything that comes from `fd` until its end; closes it.
std::string readAll(int fd);

// The answers of a method-3 session with ten sections: some 20 KB of screens.
std::string tenSections();

}  // namespace meldrok::test
