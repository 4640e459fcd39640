// The program on a real pseudo-terminal: live echo and editing keys, the
// clear-screen sequence, Ctrl+C, and the terminal settings as they were.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/process.h"

namespace meldrok::test {
namespace {

using std::chrono::milliseconds;

class PtySession : public testing::Test {
 protected:
  static constexpr const char* kMenuPrompt = "Введите номер выбранного способа - ";

  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }

  // Starts the program with the pseudo-terminal as its keyboard and, unless
  // `screenGone`, as its screen; otherwise its screen is a pipe nobody reads.
  // `shell`: run by dash, which reports its status and, unlike bash, leaves
  // the terminal as the program left it.
  void start(bool screenGone = false, const char* term = "TERM=xterm", bool shell = false,
             const std::vector<std::string>& options = {}, const std::string& state = {}) {
    int screen[2] = {-1, -1};
    if (screenGone) {
      ASSERT_EQ(pipe(screen), 0);
    }
    const std::string program = shell ? "/bin/dash" : MELDROK_BINARY;
    std::vector<std::string> arguments = options;
    if (shell) {
      arguments = {"-c", std::string(MELDROK_BINARY) + "; echo STATUS=$?"};
    }
    std::vector<std::string> environment = {"LC_ALL=C.UTF-8", term};
    if (!state.empty()) {
      environment.push_back("XDG_STATE_HOME=" + state);
    }
    pid_ = startProcess(program, arguments, environment, [&] {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, STDIN_FILENO);
      dup2(screenGone ? screen[1] : slave_, STDOUT_FILENO);
      dup2(slave_, STDERR_FILENO);
      close(master_);
      close(slave_);
      if (screenGone) {
        close(screen[0]);
        close(screen[1]);
      }
    });
    ASSERT_GE(pid_, 0);
    if (screenGone) {
      close(screen[0]);
      close(screen[1]);
    }
  }

  void TearDown() override {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  // Starts the program and takes it past its title screen to the menu.
  void startAtTheMenu(const char* term = "TERM=xterm") {
    start(false, term);
    ASSERT_TRUE(waitFor("Для начала работы нажмите <Enter>"));
    type("\r");
    ASSERT_TRUE(waitFor(kMenuPrompt));
  }

  // Reads the screen until `text` has appeared in it; false after 5 s.
  bool waitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (screen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 50) > 0) {
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) {
          screen_.append(buffer, static_cast<std::size_t>(got));
        }
      }
    }
    return true;
  }

  // Reads what the program has written until it has been quiet for 50 ms.
  void drain() {
    pollfd fd{master_, POLLIN, 0};
    while (poll(&fd, 1, 50) > 0) {
      char buffer[4096];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) {
        return;
      }
      screen_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  void type(const std::string& keys) const {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Waits for the program to end (draining its output) and gives its status.
  int exitStatus() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        return -2;
      }
      drain();
    }
    exited_ = true;
    drain();  // what is still buffered on the master
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  void expectSettingsRestored() {
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_oflag, before_.c_oflag);
    EXPECT_EQ(after.c_cflag, before_.c_cflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc), 0);
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  termios before_{};
  std::string screen_;
};

TEST_F(PtySession, EditsTheLineLiveAndRestoresTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(startAtTheMenu());
  EXPECT_NE(screen_.find("\x1b[H\x1b[2J"), std::string::npos);
  // 9, Backspace, x, a lone Esc, an arrow key (ignored), Tab (ignored), 1.
  type("9\x7fx");
  ASSERT_TRUE(waitFor("9\b \bx"));
  type("\x1b");
  std::this_thread::sleep_for(milliseconds(200));
  type("\x1b[A\t1\r");
  ASSERT_TRUE(waitFor("в кНм: "));
  EXPECT_NE(screen_.find("9\b \bx\b \b1\r\n"), std::string::npos);
  type("100\r");
  ASSERT_TRUE(waitFor("Для продолжения нажмите <ENTER>"));
  type("\r");
  ASSERT_TRUE(waitFor("Smax=100.0*10^3/  743*10^-6= 134.6"));
  type("\r");
  ASSERT_TRUE(waitFor("ВСЕ!!!"));
  type("\r");
  EXPECT_EQ(exitStatus(), 0);
  expectSettingsRestored();
}

TEST_F(PtySession, CtrlCEndsWith255AndRestoresTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(startAtTheMenu());
  type("12");
  ASSERT_TRUE(waitFor(std::string(kMenuPrompt) + "12"));
  type("\x03");
  EXPECT_EQ(exitStatus(), 255);
  EXPECT_NE(screen_.find("12^C\r\n"), std::string::npos);
  expectSettingsRestored();
}

TEST_F(PtySession, UnreadableNumberRestoresTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(startAtTheMenu());
  type("3abc\r");
  EXPECT_EQ(exitStatus(), 106);
  EXPECT_NE(screen_.find("Runtime error 106 at "), std::string::npos);
  // Standard error is the terminal: a person is told what the prompt expected.
  EXPECT_NE(screen_.find("Ожидалось целое число, например 2."), std::string::npos);
  expectSettingsRestored();
}

TEST_F(PtySession, TerminationSignalEndsTheRunAndRestoresTheTerminal) {
  start();
  ASSERT_TRUE(waitFor("Для начала работы нажмите <Enter>"));
  kill(pid_, SIGTERM);
  EXPECT_EQ(exitStatus(), 128 + SIGTERM);
  expectSettingsRestored();
}

// A report to a fifo waits for its reader before the title; Ctrl+C ends
// the wait as it ends any other.
TEST_F(PtySession, CtrlCWhileAFifosReaderIsAwaited) {
  const std::string fifo = std::string(MELDROK_WORK_DIR) + "/pty-fifo";
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  start(false, "TERM=xterm", false, {"--report", fifo});
  ASSERT_TRUE(waitFor("ожидание читателя канала"));
  type("\x03");
  EXPECT_EQ(exitStatus(), 255);
  EXPECT_NE(screen_.find("^C\r\n"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("Для начала работы"), std::string::npos);
  expectSettingsRestored();
  unlink(fifo.c_str());
}

TEST_F(PtySession, CtrlBackslashEndsWith131AndRestoresTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(startAtTheMenu());
  type("\x1c");
  EXPECT_EQ(exitStatus(), 128 + SIGQUIT);
  expectSettingsRestored();
}

TEST_F(PtySession, HangUpEndsWith129) {
  ASSERT_NO_FATAL_FAILURE(startAtTheMenu());
  close(master_);
  master_ = -1;
  EXPECT_EQ(exitStatus(), 128 + SIGHUP);
}

// A key typed right after an Esc is not taken for Alt+key: "5", Esc and,
// 20 ms later, "100" read 100.
TEST_F(PtySession, KeyTypedSoonAfterEscCounts) {
  ASSERT_NO_FATAL_FAILURE(startAtTheMenu());
  type("1\r");
  ASSERT_TRUE(waitFor("в кНм: "));
  type("5\x1b");
  std::this_thread::sleep_for(milliseconds(20));
  type("100\r");
  ASSERT_TRUE(waitFor("Wy => (100.0*10^3"));
  type("\r\r\r");
  EXPECT_EQ(exitStatus(), 0);
  expectSettingsRestored();
}

// Alt+[ gives ESC [ with no final byte: Enter still ends the line.
TEST_F(PtySession, EnterEndsAKeySequenceCutShort) {
  start();
  ASSERT_TRUE(waitFor("Для начала работы нажмите <Enter>"));
  type("\x1b[\r");
  ASSERT_TRUE(waitFor(kMenuPrompt));
  // The Linux console's F1 is one key: "5" F1 Enter reads 5, not "5A".
  type("5\x1b[[A\r");
  ASSERT_TRUE(waitFor("Неправильно указан способ."));
  type("0\r");
  EXPECT_EQ(exitStatus(), 0);
}

// A stop and a resumption write the screen again, then the prompt with the
// line typed so far. (The program's process group has no shell here, so the
// stop itself is discarded by the system; the resumption is what is seen.)
TEST_F(PtySession, ResumedReadShowsTheScreenAndTheLineAgain) {
  ASSERT_NO_FATAL_FAILURE(startAtTheMenu());
  type("12");
  ASSERT_TRUE(waitFor(std::string(kMenuPrompt) + "12"));
  screen_.clear();
  type("\x1a");
  ASSERT_TRUE(waitFor("\x1b[H\x1b[2JУкажите номер способа"));
  ASSERT_TRUE(waitFor(std::string("\r\n\r\n") + kMenuPrompt + "12"));
  type("3\r");
  ASSERT_TRUE(waitFor("Неправильно указан способ."));  // 123 was read
  type("0\r");
  EXPECT_EQ(exitStatus(), 0);
  expectSettingsRestored();
}

// TERM=dumb: no escape sequence, not even for clearing or rubbing out.
TEST_F(PtySession, DumbTerminalGetsNoEscapeSequences) {
  ASSERT_NO_FATAL_FAILURE(startAtTheMenu("TERM=dumb"));
  type(
      "9\x7f"
      "1\r");
  ASSERT_TRUE(waitFor("в кНм: "));
  type("100\r");
  ASSERT_TRUE(waitFor("Для продолжения нажмите <ENTER>"));
  type("\r");
  ASSERT_TRUE(waitFor("Жмите <ENTER>"));
  type("\r");
  ASSERT_TRUE(waitFor("ВСЕ!!!"));
  type("\r");
  EXPECT_EQ(exitStatus(), 0);
  EXPECT_EQ(screen_.find('\x1b'), std::string::npos);
  EXPECT_NE(screen_.find("9\b \b"
                         "1"),
            std::string::npos);
}

// A fault or an abort: the terminal as it was, the status the system's.
TEST_F(PtySession, FaultsRestoreTheTerminalUnderDash) {
  for (const auto& [signalNumber, status] :
       {std::pair{SIGABRT, "STATUS=134"}, std::pair{SIGSEGV, "STATUS=139"}}) {
    SCOPED_TRACE(status);
    start(false, "TERM=xterm", true);
    ASSERT_TRUE(waitFor("Для начала работы нажмите <Enter>"));
    type("\r");
    ASSERT_TRUE(waitFor(kMenuPrompt));
    // The program is the shell's one child.
    const std::string children =
        "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children";
    const pid_t program = std::stoi(readFile(children));
    kill(program, signalNumber);
    ASSERT_TRUE(waitFor(status));
    EXPECT_EQ(exitStatus(), 0);
    expectSettingsRestored();
    exited_ = false;
    screen_.clear();
  }
}

// Typed at the terminal with the screens going to a file: what is typed
// shows on the terminal, which echoes and edits the line itself, and the
// file holds the screens alone.
TEST_F(PtySession, TypedKeysStayOutOfAScreenThatIsAFile) {
  const std::string file = std::string(MELDROK_WORK_DIR) + "/pty-screen.txt";
  pid_ = startProcess(MELDROK_BINARY, {}, {"LC_ALL=C.UTF-8", "TERM=xterm"}, [&] {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    close(master_);
    close(slave_);
  });
  // The program's progress shows in the file, the terminal's echo on it.
  const auto written = [&file](const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (readFile(file).find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
  };
  ASSERT_TRUE(written("Для начала работы нажмите <Enter>"));
  type("\r");
  ASSERT_TRUE(written("Введите номер выбранного способа - "));
  type(std::string("3\x7f") + "1\r");  // 3, Backspace, 1
  ASSERT_TRUE(waitFor("1\r\n"));       // the terminal's own echo, after its own erase
  ASSERT_TRUE(written("Введите максимальный изгибающий момент, в кНм: "));
  type("100\r");
  ASSERT_TRUE(written("Wy =>"));
  drain();
  type("\x03");
  EXPECT_EQ(exitStatus(), 255);
  expectSettingsRestored();
  const std::string screens = readFile(file);
  EXPECT_NE(screens.find("Введите номер выбранного способа - "), std::string::npos);
  EXPECT_NE(screens.find("Введите максимальный изгибающий момент, в кНм: "), std::string::npos);
  EXPECT_EQ(screens.find('\b'), std::string::npos) << screens;
  EXPECT_EQ(screens.find("способа - 1"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("кНм: 100"), std::string::npos) << screens;
}

// The keys come from a pipe, so the terminal's flow control stays on: Ctrl+S
// pauses the screen while the program writes. A signal still ends the run at
// once, whatever the program was writing.
TEST_F(PtySession, ScreenPausedByCtrlSEndsOnASignal) {
  const std::pair<int, int> cases[] = {
      {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}, {SIGINT, 255}};
  const auto oldPipeAction = signal(SIGPIPE, SIG_IGN);  // the typist outlives the run
  for (const auto& [signalNumber, status] : cases) {
    SCOPED_TRACE(signalNumber);
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    pid_ = startProcess(MELDROK_BINARY, {}, {"LC_ALL=C.UTF-8", "TERM=xterm"}, [&] {
      dup2(keys[0], STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      dup2(slave_, STDERR_FILENO);
      for (const int fd : {keys[0], keys[1], master_, slave_}) {
        close(fd);
      }
    });
    close(keys[0]);
    exited_ = false;
    ASSERT_TRUE(waitFor("Для начала работы нажмите <Enter>"));
    // Empty answers, each echoed after its prompt: far more than the
    // terminal holds while paused. Ctrl+S comes while the screen is being
    // written, as a person presses it.
    std::thread typist([fd = keys[1]] {
      const std::string empty(1 << 16, '\n');
      for (int i = 0; i < 256 && write(fd, empty.data(), empty.size()) > 0; ++i) {
      }
    });
    for (const auto until = std::chrono::steady_clock::now() + milliseconds(300);
         std::chrono::steady_clock::now() < until;) {
      pollfd fd{master_, POLLIN, 0};
      char buffer[4096];
      if (poll(&fd, 1, 10) > 0 && read(master_, buffer, sizeof buffer) <= 0) {
        break;
      }
    }
    type("\x13");
    std::this_thread::sleep_for(milliseconds(700));
    const auto sent = std::chrono::steady_clock::now();
    kill(pid_, signalNumber);
    int raw = 0;
    while (waitpid(pid_, &raw, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() - sent < std::chrono::seconds(3)) {
      std::this_thread::sleep_for(milliseconds(10));
    }
    const bool ended = WIFEXITED(raw) || WIFSIGNALED(raw);
    EXPECT_TRUE(ended) << "still running 3 s after the signal";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, milliseconds(1000));
    type("\x11");  // Ctrl+Q, for a program that did not end, and the typist
    if (!ended) {
      waitpid(pid_, &raw, 0);
    }
    exited_ = true;
    close(keys[1]);
    typist.join();
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), status);
    drain();
    screen_.clear();
  }
  signal(SIGPIPE, oldPipeAction);
}

// `meldrok --again` after a slip on the terminal: the run comes back to the
// prompt where it slipped, every answer before it shown as typed, and waits
// for the keyboard there.
class Again : public PtySession {
 protected:
  void SetUp() override {
    PtySession::SetUp();
    state_ = std::string(MELDROK_WORK_DIR) + "/again/" +
             testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(state_);
    std::filesystem::create_directories(state_);
  }
  [[nodiscard]] std::string kept() const { return state_ + "/meldrok/answers"; }
  // Starts a run with the test's own state folder.
  void run(const std::vector<std::string>& options = {}, const std::string& state = {}) {
    exited_ = false;
    screen_.clear();
    start(false, "TERM=xterm", false, options, state.empty() ? state_ : state);
  }
  // Answers each prompt in turn as a person does, seeing it first.
  void answer(const std::vector<std::pair<std::string, std::string>>& steps) {
    for (const auto& [prompt, keys] : steps) {
      ASSERT_TRUE(waitFor(prompt)) << prompt << "\n" << screen_;
      type(keys);
    }
  }
  // The program still waits for a key, a moment after the screen settled.
  void expectWaiting() {
    drain();
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, WNOHANG), 0) << screen_;
  }
  // Enter at every pause until the run ends.
  int pressEnterToTheEnd() {
    for (int i = 0; i < 30; ++i) {
      std::this_thread::sleep_for(milliseconds(150));
      drain();
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      type("\r");
    }
    return -2;
  }

  std::string state_;
};

const std::vector<std::pair<std::string, std::string>> kUpToTheShear = {
    {"Для начала работы нажмите <Enter>", "\r"},
    {"Введите номер выбранного способа - ", "2\r"},
    {"Введите максимальный изгибающий момент, в кНм: ", "400\r"},
};

TEST_F(Again, ASlipAtTheShearForceIsTheOnlyAnswerLost) {
  run();
  answer(kUpToTheShear);
  answer({{"Введите максимальную поперечную силу, в кН: ", "1,5\r"}});
  EXPECT_EQ(exitStatus(), 106);
  EXPECT_NE(screen_.find("Ответы сохранены; продолжить с этого места: meldrok --again"),
            std::string::npos)
      << screen_;
  expectSettingsRestored();

  const std::string report = state_ + "/report.txt";
  run({"--again", "--report", report});
  ASSERT_TRUE(waitFor("Введите максимальную поперечную силу, в кН: "));
  // The answers before it, shown at their prompts as if typed.
  EXPECT_NE(screen_.find("Введите номер выбранного способа - 2"), std::string::npos);
  EXPECT_NE(screen_.find("Введите максимальный изгибающий момент, в кНм: 400"), std::string::npos);
  expectWaiting();
  EXPECT_TRUE(screen_.ends_with("Введите максимальную поперечную силу, в кН: ")) << screen_;
  type("150\r");
  EXPECT_EQ(pressEnterToTheEnd(), 0);
  expectSettingsRestored();
  // The report is the whole dialogue; the kept answers are used up.
  const std::string text = readFile(report);
  EXPECT_NE(text.find("в кНм: 400\n"), std::string::npos) << text;
  EXPECT_NE(text.find("в кН: 150\n"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(kept()));
}

TEST_F(Again, CtrlCKeepsEveryAnswer) {
  run();
  answer(kUpToTheShear);
  answer({{"Введите максимальную поперечную силу, в кН: ", "50\r"}});
  ASSERT_TRUE(waitFor("Для продолжения нажмите <ENTER>"));
  drain();
  type("\x03");
  EXPECT_EQ(exitStatus(), 255);
  ASSERT_TRUE(std::filesystem::exists(kept()));
  EXPECT_EQ(std::filesystem::status(kept()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  run({"--again"});
  // Every answer replayed: the run goes on to the method's first screen.
  ASSERT_TRUE(waitFor("в кН: 50"));
  ASSERT_TRUE(waitFor("Для продолжения нажмите <ENTER>"));
  expectWaiting();
  type("\x03");
  EXPECT_EQ(exitStatus(), 255);
  expectSettingsRestored();
}

// Another run that slips while one goes on from the kept answers keeps its
// own; the first one's normal end does not take them away.
TEST_F(Again, ANormalEndLeavesAnotherRunsAnswers) {
  run();
  answer(kUpToTheShear);
  answer({{"Введите максимальную поперечную силу, в кН: ", "1,5\r"}});
  EXPECT_EQ(exitStatus(), 106);
  run({"--again"});
  ASSERT_TRUE(waitFor("Введите максимальную поперечную силу, в кН: "));
  expectWaiting();
  const std::string other = "MELDROK 1.0: ответы для meldrok --again\n\n3\nконец: 2, 00000000\n";
  std::ofstream(kept()) << other;  // as another run would leave it
  type("150\r");
  EXPECT_EQ(pressEnterToTheEnd(), 0);
  EXPECT_EQ(readFile(kept()), other);
}

// A link planted where the answers are kept is never followed: neither
// read by --again nor written through by the next slip.
TEST_F(Again, ALinkInTheStateFolderIsNotFollowed) {
  std::filesystem::create_directories(state_ + "/meldrok");
  const std::string elsewhere = state_ + "/elsewhere";
  {
    std::ofstream file(elsewhere);
    file << "MELDROK 1.0: ответы для meldrok --again\n\n2\n";
  }
  std::filesystem::create_symlink(elsewhere, kept());
  run({"--again"});
  EXPECT_EQ(exitStatus(), 2);
  EXPECT_NE(screen_.find("это ссылка"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("Для начала работы"), std::string::npos);

  run();
  answer(kUpToTheShear);
  answer({{"Введите максимальную поперечную силу, в кН: ", "x\r"}});
  EXPECT_EQ(exitStatus(), 106);
  EXPECT_EQ(readFile(elsewhere), "MELDROK 1.0: ответы для meldrok --again\n\n2\n");
  EXPECT_FALSE(std::filesystem::is_symlink(kept()));
  EXPECT_NE(readFile(kept()).find("\n400\n"), std::string::npos);
}

// The state folder is reached as a report's file is: another user's link to
// a folder in a shared folder is not followed, wherever it stands.
TEST_F(Again, AnotherUsersFolderLinkOnTheWayIsNotFollowed) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to make a link of another user's";
  }
  namespace fs = std::filesystem;
  fs::permissions(state_, fs::perms::all | fs::perms::sticky_bit);
  fs::create_directory(state_ + "/private");
  fs::permissions(state_ + "/private", fs::perms::owner_all);
  fs::create_symlink(state_ + "/private", state_ + "/dirlink");
  ASSERT_EQ(lchown((state_ + "/dirlink").c_str(), 65534, 65534), 0);  // nobody's
  run({}, state_ + "/dirlink");
  answer(kUpToTheShear);
  answer({{"Введите максимальную поперечную силу, в кН: ", "x\r"}});
  EXPECT_EQ(exitStatus(), 106);
  EXPECT_NE(screen_.find("ответы не сохранены: 'dirlink' на пути к нему — ссылка пользователя"),
            std::string::npos)
      << screen_;
  EXPECT_TRUE(fs::is_empty(state_ + "/private"));
}

TEST_F(PtySession, ScreenClosedEndsTheRunAndRestoresTheTerminal) {
  start(/*screenGone=*/true);
  EXPECT_EQ(exitStatus(), 128 + SIGPIPE);
  expectSettingsRestored();
}

}  // namespace
}  // namespace meldrok::test
