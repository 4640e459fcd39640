// `meldrok --report FILE` as a user runs it: the text report is the piped
// transcript, FILE appears however the run ends and never half written, a
// FILE that cannot be made stops the program before its first screen.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/process.h"

namespace meldrok::test {
namespace {

namespace fs = std::filesystem;

std::string tenSections() {
  std::string keys = "\n3\n800\n900\n10\n";
  for (int i = 0; i < 10; ++i) {
    keys += "800\n900\n";
  }
  return keys + std::string(40, '\n');
}

class ReportFolder : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(MELDROK_WORK_DIR) / "reports" /
              testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // Nothing but the reports themselves is left in the folder.
  void expectNoTemporaryFiles() const {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.ends_with(".txt") || name.ends_with(".html")) << name;
    }
  }
  fs::path folder_;
};

ProcessResult run(const std::string& input, const std::vector<std::string>& arguments = {}) {
  return runProcess(MELDROK_BINARY, input, {"LC_ALL=C.UTF-8"}, std::chrono::seconds(10), arguments);
}

// Starts the program with `--report file`, its standard input and output the
// descriptors given; `inChild` sets up the rest just before it starts.
pid_t startReporting(
    const fs::path& file, int input, int output, const std::function<void()>& inChild = [] {}) {
  const std::string report = file.string();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    inChild();
    char* argv[] = {const_cast<char*>(MELDROK_BINARY), const_cast<char*>("--report"),
                    const_cast<char*>(report.c_str()), nullptr};
    char locale[] = "LC_ALL=C.UTF-8";
    char* env[] = {locale, nullptr};
    execve(MELDROK_BINARY, argv, env);
    _exit(127);
  }
  return pid;
}

struct Session {
  const char* name;
  std::string keys;
};

class TextReport : public ReportFolder, public testing::WithParamInterface<Session> {};

// Byte for byte what the screen gets when it is not a terminal, both ways of
// naming FILE, and for runs that end early too.
TEST_P(TextReport, IsThePipedTranscript) {
  const Session& session = GetParam();
  const ProcessResult piped = run(session.keys);
  for (const std::string form : {"separate", "joined"}) {
    const fs::path file = folder_ / (form + ".txt");
    const std::vector<std::string> arguments =
        form == "separate" ? std::vector<std::string>{"--report", file.string()}
                           : std::vector<std::string>{"--report=" + file.string()};
    const ProcessResult reported = run(session.keys, arguments);
    EXPECT_EQ(reported.status, piped.status);
    EXPECT_EQ(reported.out, piped.out);
    EXPECT_EQ(readFile(file.string()), piped.out);
  }
  expectNoTemporaryFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, TextReport,
    testing::Values(Session{"Method1", "\n1\n100\n\n\n\n"},
                    Session{"Method2Reselected", "\n2\n100\n1000\n\n\n\n\n\n\n\n"},
                    Session{"Method3TenSections", tenSections()},
                    Session{"EndsAtAnUnreadableNumber", "\n3\n100\nabc\n"},
                    Session{"LeftWithTheAnswer0", "\n7\n0\n"}, Session{"InputEndsEarly", "\n1\n"}),
    [](const testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

TEST_F(ReportFolder, FileThatCannotBeCreatedStopsBeforeTheTitle) {
  for (const fs::path& file : {folder_ / "no-such-folder" / "report.html", folder_}) {
    SCOPED_TRACE(file.string());
    const ProcessResult result = run("\n1\n100\n\n\n\n", {"--report", file.string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_NE(result.err.find(file.string()), std::string::npos) << result.err;
  }
}

TEST_F(ReportFolder, ReportOptionNeedsAFile) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--report"}, {"--report="}, {"--report", "a.txt", "--report", "b.txt"}}) {
    const ProcessResult result = run("\n1\n100\n\n\n\n", arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--report"), std::string::npos) << result.err;
  }
}

// A signal in the middle of the session: the run ends with its status, and
// the report holds what was shown and says how it ended.
TEST_F(ReportFolder, SignalPutsTheReportInPlace) {
  const fs::path file = folder_ / "signal.html";
  int input[2];
  int output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  const pid_t pid = startReporting(file, input[0], output[1], [&] {
    for (const int fd : {input[0], input[1], output[0], output[1]}) {
      close(fd);
    }
  });
  close(input[0]);
  close(output[1]);
  const std::string keys = "\n1\n";
  ASSERT_EQ(write(input[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(file));  // not before the run has ended
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(input[1]);
  close(output[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  const std::string html = readFile(file.string());
  EXPECT_NE(html.find("Введите максимальный изгибающий момент"), std::string::npos);
  EXPECT_NE(html.find("прерван сигналом 15"), std::string::npos);
  expectNoTemporaryFiles();
}

TEST_F(ReportFolder, RunTimeErrorIsTheReportsLastLine) {
  const fs::path file = folder_ / "error.html";
  const ProcessResult result = run("\n1\n1,5\n", {"--report", file.string()});
  EXPECT_EQ(result.status, 106);
  const std::string html = readFile(file.string());
  EXPECT_TRUE(std::regex_search(html, std::regex("ошибкой выполнения: Runtime error 106 at")));
}

// The report's file cannot grow: run-time error 101, and no half a report.
TEST_F(ReportFolder, FailedWriteIsRunTimeError101) {
  const fs::path file = folder_ / "limited.txt";
  const std::string input = tenSections();
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(write(keys[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(keys[1]);
  const int null = open("/dev/null", O_WRONLY);
  const pid_t pid = startReporting(file, keys[0], null, [] {
    const rlimit limit{2000, 2000};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);  // the write itself fails (EFBIG)
  });
  close(keys[0]);
  close(null);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_FALSE(fs::exists(file));
  expectNoTemporaryFiles();
}

}  // namespace
}  // namespace meldrok::test
