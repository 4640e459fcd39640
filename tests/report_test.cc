// `meldrok --report FILE` as a user runs it: the text report is the piped
// transcript, FILE appears however the run ends and never half written, a
// FILE that cannot be made stops the program before its first screen.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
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

class ReportFolder : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(MELDROK_WORK_DIR) / "reports" /
              testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // Nothing but the reports themselves (and what the test made) is left.
  void expectNoTemporaryFiles() const {
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".meldrok-")) << entry.path();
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
  return startProcess(MELDROK_BINARY, {"--report", file.string()}, {"LC_ALL=C.UTF-8"}, [&] {
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    inChild();
  });
}

struct Session {
  const char* name;
  std::string keys;
};

void PrintTo(const Session& s, std::ostream* out) {
  *out << s.name;
}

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
  const int status = waitProcess(pid);
  close(input[1]);
  close(output[0]);
  EXPECT_EQ(status, 128 + SIGTERM);
  const std::string html = readFile(file.string());
  EXPECT_NE(html.find("Введите максимальный изгибающий момент"), std::string::npos);
  EXPECT_NE(html.find("Расчет прерван: программу остановил сигнал 15."), std::string::npos);
  expectNoTemporaryFiles();
}

TEST_F(ReportFolder, RunTimeErrorIsInTheReportsHead) {
  const fs::path file = folder_ / "error.html";
  const ProcessResult result = run("\n1\n1,5\n", {"--report", file.string()});
  EXPECT_EQ(result.status, 106);
  const std::string html = readFile(file.string());
  EXPECT_TRUE(std::regex_search(
      html, std::regex("Расчет прерван: ошибка выполнения 106, введено не число .*"
                       "\\(Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\\.\\)")));
}

// The report's file cannot grow: run-time error 101, and no half a report.
TEST_F(ReportFolder, FailedWriteIsRunTimeError101) {
  const fs::path file = folder_ / "limited.txt";
  const std::string input = tenSections();
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(write(keys[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(keys[1]);
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  const int null = open("/dev/null", O_WRONLY);
  const pid_t pid = startReporting(file, keys[0], null, [&] {
    dup2(errors[1], STDERR_FILENO);
    close(errors[0]);
    close(errors[1]);
    const rlimit limit{2000, 2000};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);  // the write itself fails (EFBIG)
  });
  close(keys[0]);
  close(null);
  close(errors[1]);
  const std::string err = readAll(errors[0]);
  EXPECT_EQ(waitProcess(pid), 101);
  EXPECT_TRUE(std::regex_match(err, std::regex("Runtime error 101 at [0-9A-F:]+\\.\n"))) << err;
  EXPECT_FALSE(fs::exists(file));
  expectNoTemporaryFiles();
}

const std::string kMethod1 = "\n1\n100\n\n\n\n";

// A link is followed to the file it names, the whole chain; the links stay
// links. A dangling link's target is made.
TEST_F(ReportFolder, LinksAreFollowedToTheirTarget) {
  const std::string transcript = run(kMethod1).out;
  fs::create_directory(folder_ / "real");
  {
    const int fd = open((folder_ / "real" / "old.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(fd, "old\n", 4), 4);
    close(fd);
  }
  fs::create_symlink("step.txt", folder_ / "latest.txt");
  fs::create_symlink("real/old.txt", folder_ / "step.txt");
  fs::create_symlink("real/new.txt", folder_ / "next.txt");
  for (const auto& [link, target] :
       {std::pair{"latest.txt", "real/old.txt"}, std::pair{"next.txt", "real/new.txt"}}) {
    SCOPED_TRACE(link);
    const ProcessResult result = run(kMethod1, {"--report", (folder_ / link).string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(fs::is_symlink(folder_ / link));
    EXPECT_EQ(readFile((folder_ / target).string()), transcript);
  }
  EXPECT_TRUE(fs::is_symlink(folder_ / "step.txt"));
  expectNoTemporaryFiles();
}

// A pipe is written into, never renamed over, nothing made beside it.
TEST_F(ReportFolder, PipesAreWrittenStraight) {
  const std::string transcript = run(kMethod1).out;
  const fs::path pipe = folder_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("pipe", folder_ / "to-pipe.txt");
  for (const fs::path& name : {pipe, folder_ / "to-pipe.txt"}) {
    SCOPED_TRACE(name.string());
    std::string got;
    std::thread reader([&] { got = readFile(pipe.string()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the reader waits on it
    const ProcessResult result = run(kMethod1, {"--report", name.string()});
    reader.join();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(got, transcript);
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
  }
  // Nobody reads: refused before the title.
  const ProcessResult refused = run(kMethod1, {"--report", pipe.string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("никто не читает"), std::string::npos) << refused.err;
  expectNoTemporaryFiles();
}

// A shell's process substitution and /dev/stdout are descriptors to write.
TEST_F(ReportFolder, DescriptorsOfTheShellAreWrittenStraight) {
  const std::string transcript = run(kMethod1).out;
  const fs::path copy = folder_ / "copy.txt";
  const ProcessResult substituted = runProcess(
      "/bin/bash", kMethod1, {"LC_ALL=C.UTF-8"}, std::chrono::seconds(10),
      {"-c", std::string(MELDROK_BINARY) + " --report >(cat > '" + copy.string() + "'); wait $!"});
  EXPECT_EQ(substituted.status, 0);
  EXPECT_EQ(readFile(copy.string()), transcript);
  // The report after the screens, in the same pipe.
  const ProcessResult both = run(kMethod1, {"--report", "/dev/stdout"});
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.out, transcript + transcript);
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

TEST_F(ReportFolder, AnOldFileKeepsItsPermissions) {
  const fs::path file = folder_ / "kept.txt";
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0600);
  close(fd);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(run(kMethod1, {"--report", file.string()}).status, 0);
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(readFile(file.string()), run(kMethod1).out);
}

// A name of 250 bytes, the most most file systems take with a little room.
TEST_F(ReportFolder, ALongNameIsTaken) {
  const fs::path file = folder_ / (std::string(246, 'r') + ".txt");
  EXPECT_EQ(run(kMethod1, {"--report", file.string()}).status, 0);
  EXPECT_EQ(readFile(file.string()), run(kMethod1).out);
  expectNoTemporaryFiles();
}

// The rename fails (a folder has taken the name meanwhile): the finished
// report stays where it was written, and the user learns where, once.
TEST_F(ReportFolder, AFailedRenameKeepsTheReport) {
  const fs::path file = folder_ / "taken.txt";
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  const int null = open("/dev/null", O_WRONLY);
  const pid_t pid = startReporting(file, input[0], null, [&] {
    dup2(errors[1], STDERR_FILENO);
    for (const int fd : {input[0], input[1], errors[0], errors[1]}) {
      close(fd);
    }
  });
  close(input[0]);
  close(errors[1]);
  close(null);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  fs::create_directories(file / "inside");
  ASSERT_EQ(write(input[1], kMethod1.data(), kMethod1.size()),
            static_cast<ssize_t>(kMethod1.size()));
  close(input[1]);
  const std::string err = readAll(errors[0]);
  EXPECT_EQ(waitProcess(pid), 101);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  const std::size_t at = err.find("отчет сохранен в '");
  ASSERT_NE(at, std::string::npos) << err;
  const std::string kept = err.substr(at + std::string("отчет сохранен в '").size());
  const std::string path = kept.substr(0, kept.find('\''));
  EXPECT_EQ(readFile(path), run(kMethod1).out);
}

TEST_F(ReportFolder, StandardOutputIsNoReport) {
  const ProcessResult result = run(kMethod1, {"--report", "-"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
}

// With a standard descriptor closed the report cannot take its place: a
// closed screen is still a failed write, a closed stderr still silent.
TEST_F(ReportFolder, ClosedStandardDescriptorsStayClosed) {
  const fs::path file = folder_ / "closed.txt";
  for (const int closed : {STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(closed);
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(write(input[1], kMethod1.data(), kMethod1.size()),
              static_cast<ssize_t>(kMethod1.size()));
    close(input[1]);
    const int null = open("/dev/null", O_WRONLY);
    const pid_t pid = startReporting(file, input[0], null, [&] {
      close(input[0]);
      close(null);
      close(closed);
    });
    close(input[0]);
    close(null);
    EXPECT_EQ(waitProcess(pid), closed == STDOUT_FILENO ? 101 : 0);
    const std::string report = readFile(file.string());
    EXPECT_NE(report.find("MELDROK версия 1.0"), std::string::npos);
    if (closed == STDERR_FILENO) {
      EXPECT_EQ(report, run(kMethod1).out);
    }
  }
  expectNoTemporaryFiles();
}

// What a page keeps is bounded: a hundred megabytes of empty lines at a
// prompt run in a small address space, and the page says what it left out.
TEST_F(ReportFolder, EndlessEmptyAnswersCostNoMemory) {
#ifdef MELDROK_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve address space of their own";
#endif
  const fs::path file = folder_ / "empty.html";
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  const int null = open("/dev/null", O_WRONLY);
  const pid_t pid = startReporting(file, keys[0], null, [&] {
    close(keys[1]);
    const rlimit limit{64UL << 20, 64UL << 20};
    setrlimit(RLIMIT_AS, &limit);
  });
  close(keys[0]);
  close(null);
  std::string lines = "\n1\n";
  ASSERT_EQ(write(keys[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  const std::string empty(1 << 20, '\n');
  for (int megabytes = 0; megabytes < 100; ++megabytes) {
    ASSERT_EQ(write(keys[1], empty.data(), empty.size()), static_cast<ssize_t>(empty.size()));
  }
  lines = "100\n\n\n\n";
  ASSERT_EQ(write(keys[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  close(keys[1]);
  EXPECT_EQ(waitProcess(pid), 0);
  const std::string page = readFile(file.string());
  EXPECT_LT(page.size(), 200000U);
  EXPECT_NE(page.find("Дальше не показано строк экрана: "), std::string::npos);
  EXPECT_NE(page.find("двутавр N 36"), std::string::npos);  // the drawings and the result
}

}  // namespace
}  // namespace meldrok::test
