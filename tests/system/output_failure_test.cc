// The program's standard output on descriptors that fail or make it wait: a
// full disk, a closed or read-only descriptor, a pipe whose reader has gone,
// a non-blocking pipe, a full pipe and a signal while the program waits on it.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"

namespace meldrok::test {
namespace {

const char* const kMethod1 = "\n1\n100\n\n\n\n";

struct Outcome {
  int status = -1;  // the exit status, or -1
  std::string err;
  std::string out;  // what a reader of the pipe got
};

// What the child's standard output becomes, set up before exec; and what
// the parent does with its end while the program runs.
struct Screen {
  std::function<void()> inChild;
  std::function<void(pid_t)> inParent = [](pid_t) {};
};

Outcome run(const std::string& input, const Screen& screen,
            const std::vector<std::string>& arguments = {}) {
  char inputPath[] = "/tmp/meldrok-input-XXXXXX";
  const int inputFile = mkstemp(inputPath);
  EXPECT_EQ(write(inputFile, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(inputFile, 0, SEEK_SET);
  unlink(inputPath);
  int err[2];
  EXPECT_EQ(pipe(err), 0);
  const pid_t pid = startProcess(MELDROK_BINARY, arguments, {"LC_ALL=C.UTF-8"}, [&] {
    dup2(inputFile, STDIN_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(err[0]);
    close(err[1]);
    screen.inChild();
  });
  close(inputFile);
  close(err[1]);
  screen.inParent(pid);
  Outcome outcome;
  outcome.err = readAll(err[0]);
  outcome.status = waitProcess(pid);
  return outcome;
}

const std::regex kReport101("Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n");

Screen openedAs(const char* path, int flags) {
  return {[path, flags] {
    const int fd = open(path, flags);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }};
}

struct FailureCase {
  const char* name;
  std::function<Screen()> screen;
  std::vector<std::string> arguments;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class FailedWrite : public testing::TestWithParam<FailureCase> {};

// A screen that cannot be written is run-time error 101 at the first write.
TEST_P(FailedWrite, IsRunTimeError101) {
  const FailureCase& c = GetParam();
  const Outcome outcome = run(kMethod1, c.screen(), c.arguments);
  EXPECT_EQ(outcome.status, 101);
  EXPECT_TRUE(std::regex_match(outcome.err, kReport101)) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FailedWrite,
    testing::Values(
        FailureCase{"FullDisk", [] { return openedAs("/dev/full", O_WRONLY); }, {}},
        FailureCase{"FullDiskHelp", [] { return openedAs("/dev/full", O_WRONLY); }, {"--help"}},
        FailureCase{
            "FullDiskVersion", [] { return openedAs("/dev/full", O_WRONLY); }, {"--version"}},
        FailureCase{"Closed", [] { return Screen{[] { close(STDOUT_FILENO); }}; }, {}},
        FailureCase{"ReadOnly", [] { return openedAs("/dev/null", O_RDONLY); }, {}},
        // With SIGPIPE ignored (as the program found it) a gone reader is a
        // failed write like any other.
        FailureCase{"ReaderGoneSigpipeIgnored",
                    [] {
                      return Screen{[] {
                        int p[2];
                        if (pipe(p) != 0) {
                          _exit(127);
                        }
                        close(p[0]);
                        dup2(p[1], STDOUT_FILENO);
                        close(p[1]);
                        signal(SIGPIPE, SIG_IGN);
                      }};
                    },
                    {}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A pipe to the screen that the child gets, and the parent's end of it.
struct ScreenPipe {
  ScreenPipe() { EXPECT_EQ(pipe(ends), 0); }
  ScreenPipe(const ScreenPipe&) = delete;
  ScreenPipe& operator=(const ScreenPipe&) = delete;
  ~ScreenPipe() {
    close(ends[0]);
    close(ends[1]);
  }
  void intoChild(bool nonBlocking) const {
    // One page: the pipe fills after a few lines.
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    if (nonBlocking) {
      fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    }
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

TEST(ReaderGone, EndsWith141WhenAllAnswersWereRead) {
  const ScreenPipe screen;
  close(screen.ends[0]);
  const Outcome outcome = run(kMethod1, {[&] { screen.intoChild(false); }});
  EXPECT_EQ(outcome.status, 128 + SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

TEST(NonBlockingScreen, WaitsForRoomAndDropsNothing) {
  const ScreenPipe screen;
  std::string got;
  const Outcome outcome =
      run(tenSections(), {[&] { screen.intoChild(true); },
                          [&](pid_t) {
                            close(screen.ends[1]);
                            // A slow reader: the pipe is full at first.
                            std::this_thread::sleep_for(std::chrono::milliseconds(200));
                            char buffer[512];
                            for (ssize_t n = 0;
                                 (n = read(screen.ends[0], buffer, sizeof buffer)) > 0;) {
                              got.append(buffer, static_cast<std::size_t>(n));
                            }
                          }});
  EXPECT_EQ(outcome.status, 0);
  const ProcessResult reference =
      runProcess(MELDROK_BINARY, tenSections(), {"LC_ALL=C.UTF-8"}, std::chrono::seconds(10));
  EXPECT_EQ(got, reference.out);
  EXPECT_GT(got.size(), 8000U);  // several pipes full
}

TEST(FullScreenPipe, SignalWhileWaitingEndsTheRun) {
  const ScreenPipe screen;
  const Outcome outcome =
      run(tenSections(), {[&] { screen.intoChild(false); },
                          [&](pid_t pid) {
                            // Nobody reads: the program waits for room.
                            std::this_thread::sleep_for(std::chrono::milliseconds(300));
                            kill(pid, SIGTERM);
                          }});
  EXPECT_EQ(outcome.status, 128 + SIGTERM);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
}  // namespace meldrok::test

namespace meldrok::test {
namespace {

// Started with SIGTERM ignored (as nohup or a shell's `&` leave some), the
// program keeps it so: the signal changes nothing and the run completes.
TEST(IgnoredSignal, StaysIgnored) {
  const ScreenPipe screen;
  std::string got;
  const Outcome outcome =
      run(tenSections(), {[&] {
                            signal(SIGTERM, SIG_IGN);
                            screen.intoChild(false);
                          },
                          [&](pid_t pid) {
                            close(screen.ends[1]);
                            std::this_thread::sleep_for(std::chrono::milliseconds(200));
                            kill(pid, SIGTERM);
                            char buffer[4096];
                            for (ssize_t n = 0;
                                 (n = read(screen.ends[0], buffer, sizeof buffer)) > 0;) {
                              got.append(buffer, static_cast<std::size_t>(n));
                            }
                          }});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(got.find("ВСЕ!!!"), std::string::npos);
}

}  // namespace
}  // namespace meldrok::test
