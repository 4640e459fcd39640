#include "console/posix_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "console/platform_terminal.h"
#include "console/run_time_error.h"

namespace meldrok {
namespace {

constexpr std::size_t kOutputChunk = 8192;
// SIGPIPE too: a screen that went away (a closed pipe) must not leave the
// keyboard in line mode; the run ends at the next read, status 141.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Shared with the signal handlers, which may only touch these.
volatile std::sig_atomic_t gSignal = 0;
volatile std::sig_atomic_t gLineMode = 0;
termios gSaved{};
termios gLine{};

extern "C" void onStopSignal(int signalNumber) {
  gSignal = signalNumber;
}

void installSuspendHandler();

// Ctrl+Z: give the shell back the saved settings, stop, and on resumption
// go back to the line mode if a line was being read.
extern "C" void onSuspend(int /*signalNumber*/) {
  const int savedErrno = errno;
  if (gLineMode != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
  }
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  installSuspendHandler();
  if (gLineMode != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gLine);
  }
  errno = savedErrno;
}

void installSuspendHandler() {
  struct sigaction action {};
  action.sa_handler = onSuspend;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

void installStopHandlers() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked read must return and see the signal
  for (const int signalNumber : kStopSignals) {
    sigaction(signalNumber, &action, nullptr);
  }
}

void restoreDefaultHandlers() {
  for (const int signalNumber : kStopSignals) {
    std::signal(signalNumber, SIG_DFL);
  }
  std::signal(SIGTSTP, SIG_DFL);
}

[[noreturn]] void throwStop(int signalNumber) {
  // Ctrl+C ends with 255; the others with the shell's 128 + signal.
  throw RunTimeError::bySignal(signalNumber,
                               signalNumber == SIGINT ? kInterrupted : 128 + signalNumber);
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // the screen is gone; nothing more can be shown
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string localeCodeset() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && *name != '\0') {
      break;
    }
  }
  // Loading a locale is most of the start-up cost; skip it where the answer
  // is UTF-8 whatever it holds.
  if (localeNameMeansUtf8(name != nullptr ? name : "")) {
    return "UTF-8";
  }
  // Only the character set is taken from the locale; LC_CTYPE alone names
  // it and costs a fraction of loading every category.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "";
}

}  // namespace

PosixTerminal::PosixTerminal()
    : keyboardIsTerminal_(isatty(STDIN_FILENO) == 1),
      screenIsTerminal_(isatty(STDOUT_FILENO) == 1),
      converter_(localeCodeset()) {
  gSignal = 0;
  if (keyboardIsTerminal_ && tcgetattr(STDIN_FILENO, &gSaved) != 0) {
    keyboardIsTerminal_ = false;
  }
  if (keyboardIsTerminal_) {
    gLine = gSaved;
    gLine.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    gLine.c_cc[VMIN] = 1;
    gLine.c_cc[VTIME] = 0;
    installSuspendHandler();
  }
  installStopHandlers();
}

PosixTerminal::~PosixTerminal() {
  flush();
  endLine();
  restoreDefaultHandlers();
}

void PosixTerminal::beginLine() {
  if (keyboardIsTerminal_) {
    gLineMode = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &gLine);
  }
}

void PosixTerminal::endLine() {
  if (keyboardIsTerminal_ && gLineMode != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
    gLineMode = 0;
  }
}

int PosixTerminal::readKey(int waitMs) {
  flush();
  if (inputNext_ == inputEnd_ && !fillInput(waitMs)) {
    return inputEnded_ ? kEndOfInput : kNoKey;
  }
  return static_cast<unsigned char>(input_[inputNext_++]);
}

// Waits for input (at most `waitMs` when that is not negative) and reads what
// is there. False when nothing came: the time passed or the input ended.
bool PosixTerminal::fillInput(int waitMs) {
  if (inputEnded_) {
    return false;
  }
  sigset_t stops;
  sigset_t unblocked;
  sigemptyset(&stops);
  for (const int signalNumber : kStopSignals) {
    sigaddset(&stops, signalNumber);
  }
  timespec wait{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
  for (;;) {
    // With the stop signals blocked from the check to the wait, a signal
    // cannot slip in between and leave the wait blocked.
    sigprocmask(SIG_BLOCK, &stops, &unblocked);
    if (gSignal != 0) {
      sigprocmask(SIG_SETMASK, &unblocked, nullptr);
      throwStop(gSignal);
    }
    pollfd keyboard{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&keyboard, 1, waitMs < 0 ? nullptr : &wait, &unblocked);
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready == 0) {
      return false;
    }
    const ssize_t got = read(STDIN_FILENO, input_.data(), input_.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (got <= 0) {
      inputEnded_ = true;
      return false;
    }
    inputNext_ = 0;
    inputEnd_ = static_cast<std::size_t>(got);
    return true;
  }
}

void PosixTerminal::writeText(std::string_view utf8) {
  converter_.convert(utf8, output_);
  if (output_.size() >= kOutputChunk) {
    flush();
  }
}

void PosixTerminal::writeEcho(std::string_view keys) {
  output_ += keys;
  if (output_.size() >= kOutputChunk) {
    flush();
  }
}

void PosixTerminal::clearScreen() {
  writeEcho(screenIsTerminal_ ? "\x1b[H\x1b[2J" : "\f");
}

void PosixTerminal::flush() {
  writeAll(STDOUT_FILENO, output_);
  output_.clear();
}

void PosixTerminal::writeError(std::string_view message) {
  flush();
  std::string line;
  converter_.convert(message, line);
  line += '\n';
  writeAll(STDERR_FILENO, line);
}

std::unique_ptr<Terminal> openPlatformTerminal() {
  return std::make_unique<PosixTerminal>();
}

}  // namespace meldrok
