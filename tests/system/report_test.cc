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
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"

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
      html, std::regex("Расчет прерван: ошибка выполнения 106, введено не число\\. Ожидалось "
                       "число; дробная часть отделяется точкой, а не запятой: 12\\.5 "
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
  // Once, naming the report, and never a word of it written.
  EXPECT_TRUE(std::regex_match(err, std::regex("meldrok: отчет '.*limited.txt' не записан: .+\n")))
      << err;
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
  expectNoTemporaryFiles();
}

// A fifo's reader may come late: the run waits for it before the title,
// and a signal ends the wait with the signal's status.
TEST_F(ReportFolder, APipesReaderIsAwaited) {
  const std::string transcript = run(kMethod1).out;
  const fs::path pipe = folder_ / "late";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    got = readFile(pipe.string());
  });
  const ProcessResult result = run(kMethod1, {"--report", pipe.string()});
  reader.join();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, transcript);
  EXPECT_EQ(got, transcript);

  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const int null = open("/dev/null", O_WRONLY);
  const pid_t pid = startReporting(pipe, input[0], null, [&] { close(input[1]); });
  close(input[0]);
  close(null);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGINT);
  EXPECT_EQ(waitProcess(pid), 255);
  close(input[1]);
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
  // Appended as the shell appends, for each of the names of a descriptor
  // and for the very file it appends to, however named; the log's earlier
  // lines stay. The same names of a pipe are the pipe.
  const fs::path log = folder_ / "log.txt";
  fs::create_symlink("/dev/stdout", folder_ / "mylink");
  const std::string names[] = {"/dev/stdout",
                               "/dev/fd/1",
                               "/proc/self/fd/1",
                               "/dev/stderr",
                               "//dev//./stdout",
                               "/dev/../dev/stdout",
                               "/proc/thread-self/fd/1",
                               "stdout",
                               "'" + (folder_ / "mylink").string() + "'",
                               "'" + log.string() + "'"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    {
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_EQ(write(fd, "earlier\n", 8), 8);
      close(fd);
    }
    const std::string command = "cd /dev && " + std::string(MELDROK_BINARY) + " --report " + name;
    const ProcessResult appended =
        runProcess("/bin/sh", kMethod1, {"LC_ALL=C.UTF-8"}, std::chrono::seconds(10),
                   {"-c", command + " >> '" + log.string() + "' 2>> '" + log.string() + "'"});
    EXPECT_EQ(appended.status, 0);
    const std::string text = readFile(log.string());
    EXPECT_TRUE(text.starts_with("earlier\n" + transcript)) << text.substr(0, 200);
    EXPECT_NE(text.find(transcript, 8 + transcript.size()), std::string::npos);
    if (name != "/dev/stderr" && name.find("log.txt") == std::string::npos) {
      const ProcessResult piped = runProcess("/bin/sh", kMethod1, {"LC_ALL=C.UTF-8"},
                                             std::chrono::seconds(10), {"-c", command + " | cat"});
      EXPECT_EQ(piped.status, 0) << piped.err;
      EXPECT_EQ(piped.out, transcript + transcript);
    }
  }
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

// Files that are not the report, as a second user (nobody) or a careless
// first one would put them in its way; run as root, the second user by
// setpriv. Each case makes its folders, names the report and says what the
// run must leave.
struct Trap {
  const char* name;
  bool asNobody;  // the run itself is nobody's, not root's
  // Makes what the case needs in `folder`; the report's name.
  std::function<std::string(const fs::path& folder)> lay;
  int status;
  const char* said;  // a part of standard error
  // What stays as it was, or becomes what it must.
  std::function<void(const fs::path& folder, const std::string& transcript)> check;
};

void PrintTo(const Trap& trap, std::ostream* out) {
  *out << trap.name;
}

// As nobody: a command and its arguments.
std::vector<std::string> asNobody(std::vector<std::string> command) {
  command.insert(command.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  return command;
}

void writeAs(const fs::path& file, const std::string& text, mode_t mode, uid_t owner = 0) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << file;
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  ASSERT_EQ(chown(file.c_str(), owner, owner == 0 ? 0 : owner), 0);
  ASSERT_EQ(chmod(file.c_str(), mode), 0);
}

constexpr uid_t kNobody = 65534;
constexpr uid_t kDaemon = 1;

class Traps : public ReportFolder, public testing::WithParamInterface<Trap> {};

TEST_P(Traps, NeverTurnTheReportAgainstItsUser) {
  if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) {
    GTEST_SKIP() << "needs root and setpriv, to act as a second user";
  }
  const Trap& trap = GetParam();
  fs::permissions(folder_, fs::perms::all);  // nobody may reach what the case makes
  for (fs::path up = folder_.parent_path(); up != up.root_path(); up = up.parent_path()) {
    fs::permissions(up, fs::perms::others_exec, fs::perm_options::add);
  }
  const std::string name = trap.lay(folder_);
  const std::string transcript = run(kMethod1).out;
  std::vector<std::string> command = {MELDROK_BINARY, "--report", name};
  const ProcessResult result = trap.asNobody
                                   ? runProcess("/usr/bin/setpriv", kMethod1, {"LC_ALL=C.UTF-8"},
                                                std::chrono::seconds(10), asNobody(command))
                                   : run(kMethod1, {"--report", name});
  EXPECT_EQ(result.status, trap.status) << result.err;
  EXPECT_NE(result.err.find(trap.said), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(result.err.find("\u202E"), std::string::npos);
  if (trap.status != 0) {
    EXPECT_EQ(result.out, "");  // refused before the title
  }
  trap.check(folder_, transcript);
  expectNoTemporaryFiles();
}

// A folder of root's that nobody may not enter, with a file of root's.
void layPrivate(const fs::path& folder) {
  fs::create_directory(folder / "private");
  fs::permissions(folder / "private", fs::perms::owner_all);
  writeAs(folder / "private" / "keep", "secret\n", 0640);
}

void expectKept(const fs::path& folder) {
  EXPECT_EQ(readFile((folder / "private" / "keep").string()), "secret\n");
}

// A sticky folder everybody may write, as /tmp is.
fs::path layShared(const fs::path& folder) {
  fs::create_directory(folder / "shared");
  fs::permissions(folder / "shared", fs::perms::all | fs::perms::sticky_bit);
  return folder / "shared";
}

void linkAs(const fs::path& target, const fs::path& link, uid_t owner) {
  fs::create_symlink(target, link);
  ASSERT_EQ(lchown(link.c_str(), owner, owner == 0 ? 0 : owner), 0);
}

INSTANTIATE_TEST_SUITE_P(
    SecondUser, Traps,
    testing::Values(
        Trap{"OtherUsersLinkInASharedFolder", false,
             [](const fs::path& folder) {
               layPrivate(folder);
               linkAs(folder / "private" / "keep", layShared(folder) / "report.html", kNobody);
               return (folder / "shared" / "report.html").string();
             },
             2, "ссылка пользователя 'nobody'",
             [](const fs::path& folder, const std::string&) {
               expectKept(folder);
               EXPECT_TRUE(fs::is_symlink(folder / "shared" / "report.html"));
             }},
        Trap{"OwnLinkInASharedFolder", false,
             [](const fs::path& folder) {
               layPrivate(folder);
               linkAs(folder / "private" / "mine.txt", layShared(folder) / "report.txt", 0);
               return (folder / "shared" / "report.txt").string();
             },
             0, "отчет записан",
             [](const fs::path& folder, const std::string& transcript) {
               EXPECT_EQ(readFile((folder / "private" / "mine.txt").string()), transcript);
             }},
        Trap{"RootsFileInASharedFolderIsWrittenInPlace", true,
             [](const fs::path& folder) {
               writeAs(layShared(folder) / "open.txt", "old\n", 0666);
               return (folder / "shared" / "open.txt").string();
             },
             0, "отчет записан",
             [](const fs::path& folder, const std::string& transcript) {
               const fs::path file = folder / "shared" / "open.txt";
               EXPECT_EQ(readFile(file.string()), transcript);
               struct stat status {};
               ASSERT_EQ(stat(file.c_str(), &status), 0);
               EXPECT_EQ(status.st_uid, 0U);
             }},
        Trap{"OwnReadOnlyFile", true,
             [](const fs::path& folder) {
               writeAs(folder / "ro.txt", "old\n", 0444, kNobody);
               return (folder / "ro.txt").string();
             },
             2, "'",
             [](const fs::path& folder, const std::string&) {
               EXPECT_EQ(readFile((folder / "ro.txt").string()), "old\n");
             }},
        Trap{"NameLongerThanAFolderTakes", false,
             [](const fs::path& folder) { return (folder / std::string(256, 'n')).string(); }, 2,
             "имя длиннее 255 байт",
             [](const fs::path& folder, const std::string&) { EXPECT_TRUE(fs::is_empty(folder)); }},
        // A folder's link on the way is judged as the last part's is,
        // wherever the kernel's own protection is off.
        Trap{"OtherUsersFolderLinkInASharedFolder", false,
             [](const fs::path& folder) {
               layPrivate(folder);
               linkAs(folder / "private", layShared(folder) / "dirlink", kNobody);
               return (folder / "shared" / "dirlink" / "keep").string();
             },
             2, "'dirlink' на пути к нему — ссылка пользователя 'nobody'",
             [](const fs::path& folder, const std::string&) { expectKept(folder); }},
        Trap{"ThirdUsersFolderLinkBetweenTwoUsers", true,
             [](const fs::path& folder) {
               fs::create_directory(folder / "own");
               writeAs(folder / "own" / "keep", "secret\n", 0600, kNobody);
               EXPECT_EQ(chown((folder / "own").c_str(), kNobody, kNobody), 0);
               fs::permissions(folder / "own", fs::perms::owner_all);
               linkAs(folder / "own", layShared(folder) / "dirlink", kDaemon);
               return (folder / "shared" / "dirlink" / "keep").string();
             },
             2, "ссылка пользователя 'daemon'",
             [](const fs::path& folder, const std::string&) {
               EXPECT_EQ(readFile((folder / "own" / "keep").string()), "secret\n");
             }},
        Trap{"OwnLinkThroughAnotherUsersFolderLink", false,
             [](const fs::path& folder) {
               layPrivate(folder);
               linkAs(folder / "private", layShared(folder) / "dirlink", kNobody);
               linkAs(folder / "shared" / "dirlink" / "keep", folder / "mine.txt", 0);
               return (folder / "mine.txt").string();
             },
             2, "ссылка пользователя 'nobody'",
             [](const fs::path& folder, const std::string&) { expectKept(folder); }},
        Trap{"NameThatWouldColourTheTerminal", false,
             [](const fs::path& folder) { return (folder / "x\x1b[31mred.txt").string(); }, 0,
             "x\\033[31mred.txt'",
             [](const fs::path& folder, const std::string& transcript) {
               EXPECT_EQ(readFile((folder / "x\x1b[31mred.txt").string()), transcript);
             }},
        // A mark that reorders the line it stands in (U+202E) is shown as
        // its bytes, never given to the terminal.
        Trap{"NameThatWouldReorderTheLine", false,
             [](const fs::path& folder) { return (folder / "r\u202Elmth.txt").string(); }, 0,
             "r\\342\\200\\256lmth.txt'",
             [](const fs::path& folder, const std::string& transcript) {
               EXPECT_EQ(readFile((folder / "r\u202Elmth.txt").string()), transcript);
             }},
        // Files of the kernel take no report: refused before the title, as
        // root too.
        Trap{
            "KernelsFile", false, [](const fs::path&) { return std::string("/proc/self/status"); },
            2, "это файл ядра",
            [](const fs::path& folder, const std::string&) { EXPECT_TRUE(fs::is_empty(folder)); }}),
    [](const testing::TestParamInfo<Trap>& info) { return std::string(info.param.name); });

// A report pipe whose reader has stopped reading: the wait for room lets
// signals in, and SIGTERM ends the run with its status.
TEST_F(ReportFolder, AStalledPipeEndsWithASignal) {
  const fs::path pipe = folder_ / "stalled";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // opened, never read
  ASSERT_GE(reader, 0);
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const int null = open("/dev/null", O_WRONLY);
  const pid_t pid = startReporting(pipe, input[0], null, [&] {
    close(input[1]);
    close(reader);
  });
  close(input[0]);
  close(null);
  // Some 3 MB of empty answers at the title's pause: more than the pipe and
  // the memory the report waits in hold.
  // The typist's pipe closes with the run: a write fails, not the test.
  const auto oldPipeAction = signal(SIGPIPE, SIG_IGN);
  std::thread typist([&] {
    const std::string empty(1 << 16, '\n');
    for (int i = 0; i < 48; ++i) {
      if (write(input[1], empty.data(), empty.size()) < 0) {
        break;
      }
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  kill(pid, SIGTERM);
  const int status = waitProcess(pid);
  close(input[1]);
  typist.join();
  signal(SIGPIPE, oldPipeAction);
  EXPECT_EQ(status, 128 + SIGTERM);

  // A signal at a prompt, the pipe already full: the report that waits in
  // memory is not waited for on the way out.
  const int filler = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  int keys[2];
  ASSERT_EQ(::pipe(keys), 0);
  const int none = open("/dev/null", O_WRONLY);
  const pid_t waiting = startReporting(pipe, keys[0], none, [&] {
    close(keys[1]);
    close(reader);
    close(filler);
  });
  close(keys[0]);
  close(none);
  ASSERT_EQ(write(keys[1], "\n1\n", 3), 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(waiting, SIGTERM);
  EXPECT_EQ(waitProcess(waiting), 128 + SIGTERM);
  close(keys[1]);
  close(filler);
  close(reader);
}

// A page for a fifo whose reader never reads, larger than the pipe holds:
// the run's end waits for room, a signal ends the wait, and the report is
// said to be cut short.
TEST_F(ReportFolder, AReportCutShortBySignalSaysSo) {
  const fs::path pipe = folder_ / "stalled.html";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // opened, never read
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);  // far less than the page
  int keys[2];
  ASSERT_EQ(::pipe(keys), 0);
  int errors[2];
  ASSERT_EQ(::pipe(errors), 0);
  const int null = open("/dev/null", O_WRONLY);
  const pid_t pid = startReporting(pipe, keys[0], null, [&] {
    dup2(errors[1], STDERR_FILENO);
    for (const int fd : {keys[1], errors[0], errors[1], reader}) {
      close(fd);
    }
  });
  for (const int fd : {keys[0], errors[1], null}) {
    close(fd);
  }
  const std::string answers = tenSections();
  ASSERT_EQ(write(keys[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(keys[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  kill(pid, SIGTERM);
  const std::string err = readAll(errors[0]);
  EXPECT_EQ(waitProcess(pid), 128 + SIGTERM);
  EXPECT_NE(err.find("запись оборвана сигналом"), std::string::npos) << err;
  close(reader);
}

// The report goes to standard output, a pipe whose reader has stopped: a
// signal ends the run, and the report it cut short is said to be so.
TEST_F(ReportFolder, AStalledStandardOutputSaysTheSignalCutTheReport) {
  int screen[2];
  ASSERT_EQ(pipe2(screen, O_NONBLOCK), 0);
  const std::string block(4096, 'x');
  while (write(screen[1], block.data(), block.size()) > 0) {
  }
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  const pid_t pid = startReporting("/dev/stdout", keys[0], screen[1], [&] {
    fcntl(STDOUT_FILENO, F_SETFL, 0);
    dup2(errors[1], STDERR_FILENO);
    for (const int fd : {keys[1], screen[0], screen[1], errors[0], errors[1]}) {
      close(fd);
    }
  });
  for (const int fd : {keys[0], screen[1], errors[1]}) {
    close(fd);
  }
  ASSERT_EQ(write(keys[1], "\n1\n", 3), 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // held at its first screen
  kill(pid, SIGTERM);
  const std::string err = readAll(errors[0]);
  EXPECT_EQ(waitProcess(pid), 128 + SIGTERM);
  EXPECT_NE(err.find("meldrok: отчет '/dev/stdout' не записан: запись оборвана сигналом"),
            std::string::npos)
      << err;
  close(keys[1]);
  close(screen[0]);
}

// Without /dev/null (a bare chroot), a closed standard descriptor is still
// taken before the report opens: the report never gets the screens, and the
// screen that was closed is a failed write (101), not a reader gone, with
// the answers from a pipe or from a file.
TEST_F(ReportFolder, ClosedDescriptorsAreTakenWithoutDevNull) {
  if (geteuid() != 0 || !fs::exists("/usr/bin/unshare")) {
    GTEST_SKIP() << "needs root and unshare, to hide /dev";
  }
  const fs::path file = folder_ / "closed.txt";
  const fs::path answers = folder_ / "answers.txt";
  {
    const int fd = open(answers.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(write(fd, kMethod1.data(), kMethod1.size()), static_cast<ssize_t>(kMethod1.size()));
    close(fd);
  }
  for (const std::string& input : {std::string(), " < '" + answers.string() + "'"}) {
    SCOPED_TRACE(input);
    const ProcessResult result =
        runProcess("/usr/bin/unshare", kMethod1, {"LC_ALL=C.UTF-8"}, std::chrono::seconds(10),
                   {"-m", "/bin/sh", "-c",
                    "mount -t tmpfs none /dev || exit 77; exec " + std::string(MELDROK_BINARY) +
                        " --report '" + file.string() + "' >&-" + input});
    if (result.status == 77) {
      GTEST_SKIP() << "no mount namespace here";
    }
    EXPECT_EQ(result.status, 101);
    const std::string report = readFile(file.string());
    EXPECT_NE(report.find("MELDROK версия 1.0"), std::string::npos);
    EXPECT_TRUE(run(kMethod1).out.starts_with(report));
  }
}

// Another user swaps the name between a fifo and a link to a file of the
// user's while reports are written: the link's target is never written.
TEST_F(ReportFolder, ANameSwappedMeanwhileNeverWritesTheLinksTarget) {
  if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) {
    GTEST_SKIP() << "needs root and setpriv, to act as a second user";
  }
  fs::permissions(folder_, fs::perms::all);
  const fs::path shared = layShared(folder_);
  layPrivate(folder_);
  const std::string target = (folder_ / "private" / "keep").string();
  const std::string name = (shared / "r.txt").string();
  const int runs = std::getenv("CI") != nullptr ? 300 : 2000;
  const pid_t swapper =
      startProcess("/usr/bin/setpriv",
                   asNobody({"/bin/sh", "-c",
                             "while :; do rm -f " + name + "; mkfifo " + name + "; rm -f " + name +
                                 "; ln -s " + target + " " + name + "; done"}),
                   {});
  std::atomic<bool> reading = true;
  std::thread reader([&] {
    while (reading) {
      const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
      if (fd >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::array<char, 4096> buffer{};
        while (read(fd, buffer.data(), buffer.size()) > 0) {
        }
        close(fd);
      }
    }
  });
  for (int i = 0; i < runs; ++i) {
    const ProcessResult result = run("", {"--report", name});
    ASSERT_FALSE(result.timedOut);
  }
  reading = false;
  kill(swapper, SIGKILL);
  waitProcess(swapper);
  reader.join();
  expectKept(folder_);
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
  EXPECT_NE(page.find("двутавр № 36"), std::string::npos);  // the drawings and the result
}

}  // namespace
}  // namespace meldrok::test
