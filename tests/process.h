#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace meldrok::test {

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when it did not exit normally
  bool timedOut = false;
};

// Runs `program` with `arguments`, `input` on its standard input (a pipe)
// and the given environment, collecting both output streams; kills it after
// `limit`.
ProcessResult runProcess(const std::string& program, const std::string& input,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit,
                         const std::vector<std::string>& arguments = {});

std::string readFile(const std::string& path);

}  // namespace meldrok::test
