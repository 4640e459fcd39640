// Standard input and output of a POSIX process: the only place that touches
// termios and signals.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_time_error.h"
#include "terminal/charset.h"
#include "terminal/platform.h"
#include "terminal/posix_port.h"
#include "terminal/terminal.h"

namespace meldrok {
namespace {

// Faults of the program itself and aborts: the terminal and the report's
// temporary file are seen to, then the signal's own action ends the process,
// so its status and any core dump stay the system's.
constexpr std::array kFaultSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// Every other signal whose default action ends the program and that can be
// caught: each ends the run with 128 + n (Ctrl+C with 255), the keyboard
// restored, the report completed.
std::vector<int> endSignals() {
  std::vector<int> signals = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,    SIGPIPE, SIGALRM, SIGUSR1,
                              SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) {
    signals.push_back(n);
  }
  return signals;
}

// A pipe takes this much after it reports room without blocking the writer.
constexpr std::size_t kWriteChunk = 4096;
constexpr std::size_t kReadChunk = 4096;

// Shared with the signal handlers, which only touch these and make calls
// that are safe in a handler.
volatile std::sig_atomic_t gSignal = 0;
volatile std::sig_atomic_t gResumed = 0;
volatile std::sig_atomic_t gWindowChanged = 0;
volatile std::sig_atomic_t gEditing = 0;  // the keyboard is in the editor's mode
volatile std::sig_atomic_t gMidRow = 0;   // the screen's cursor is not at a row's start
// The terminal marks pasted text (bracketed paste): turned off whenever the
// program stops or ends, so the shell gets its terminal as it gave it.
volatile std::sig_atomic_t gPasteMarked = 0;
constexpr std::string_view kPasteMarksOn = "\x1b[?2004h";
constexpr std::string_view kPasteMarksOff = "\x1b[?2004l";

// The screen, without blocking where it is a terminal; the run has ended
// (a stop was thrown), and from now on a full screen is not waited for.
volatile std::sig_atomic_t gScreen = STDOUT_FILENO;
volatile std::sig_atomic_t gEnded = 0;

// Safe in a signal handler; a screen paused by Ctrl+S loses it.
void writeRaw(std::string_view bytes) {
  const ssize_t ignored = write(gScreen, bytes.data(), bytes.size());
  static_cast<void>(ignored);
}
termios gSaved{};
termios gEditor{};
std::array<char, 4096> gCrashFile{};    // removed on a crash; empty: none
std::array<char, 65536> gFaultStack{};  // a stack overflow still gets its handler run
sigset_t gWaitMask{};  // the mask the program started with: signals come in only here

extern "C" void onEndSignal(int signalNumber) {
  if (gSignal == 0) {
    gSignal = signalNumber;
  }
}

extern "C" void onWindowChange(int /*signalNumber*/) {
  gWindowChanged = 1;
}

extern "C" void onContinue(int /*signalNumber*/) {
  const int savedErrno = errno;
  if (gEditing != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gEditor);
  }
  if (gPasteMarked != 0) {
    writeRaw(kPasteMarksOn);
  }
  gResumed = 1;
  errno = savedErrno;
}

// Sets the signal's handler; gives the one it had.
struct sigaction install(int signalNumber, void (*handler)(int), int flags = SA_RESTART) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  struct sigaction old {};
  sigaction(signalNumber, &action, &old);
  return old;
}

// The terminal as the program found it: no paste marks, the keyboard's
// settings; safe in a signal handler.
void restoreTerminal() {
  if (gPasteMarked != 0) {
    gPasteMarked = 0;
    writeRaw(kPasteMarksOff);
  }
  if (gEditing != 0) {
    gEditing = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
  }
}

// What a crash leaves as it was found, with calls safe in a signal handler
// only: the terminal, a row of its own for the shell's prompt, no temporary
// file.
void cleanUpAfterCrash() {
  restoreTerminal();
  if (gMidRow != 0) {
    gMidRow = 0;
    writeRaw("\n");
  }
  if (gCrashFile[0] != '\0') {
    unlink(gCrashFile.data());
    gCrashFile[0] = '\0';
  }
}

extern "C" void onFault(int signalNumber) {
  cleanUpAfterCrash();
  install(signalNumber, SIG_DFL, 0);
  sigset_t fault;
  sigemptyset(&fault);
  sigaddset(&fault, signalNumber);
  sigprocmask(SIG_UNBLOCK, &fault, nullptr);
  raise(signalNumber);
}

[[noreturn]] void onTerminate() {
  cleanUpAfterCrash();
  std::abort();
}

// Ctrl+Z: the shell gets back the settings it gave, the program stops, and
// on resumption the editor's mode returns.
extern "C" void onSuspend(int /*signalNumber*/) {
  const int savedErrno = errno;
  if (gPasteMarked != 0) {
    writeRaw(kPasteMarksOff);
  }
  if (gEditing != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
  }
  install(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  install(SIGTSTP, onSuspend);
  onContinue(SIGCONT);
  errno = savedErrno;
}

// Installs `handler` unless the signal was ignored when the program started
// (nohup, a shell's `&`): it stays so. True when installed.
bool take(int signalNumber, void (*handler)(int), int flags = SA_RESTART) {
  const struct sigaction old = install(signalNumber, handler, flags);
  if (old.sa_handler == SIG_IGN) {
    sigaction(signalNumber, &old, nullptr);
    return false;
  }
  return true;
}

// A standard descriptor left closed would be taken by the next file the
// program opens (a report would get the screen's text). /dev/null opened
// for reading stands in: a write to it fails like one to a closed
// descriptor, and a read finds the end. Where there is no /dev/null (a bare
// chroot), a pipe's end whose other end is closed does the same; true when
// the screen is such a pipe, whose failed write is no reader gone.
bool occupyClosedStandardDescriptors() {
  bool screenIsStandIn = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
      continue;
    }
    const int opened = open("/dev/null", O_RDONLY);
    if (opened >= 0) {
      if (opened != fd) {
        close(opened);  // fd was taken meanwhile: nothing to do
      }
      continue;
    }
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) {
      continue;
    }
    const int kept = fd == STDIN_FILENO ? ends[0] : ends[1];
    const int other = fd == STDIN_FILENO ? ends[1] : ends[0];
    if (kept != fd) {
      dup2(kept, fd);  // closes `other` first where it is fd
      close(kept);
    }
    if (other != fd) {
      close(other);
    }
    screenIsStandIn = screenIsStandIn || fd == STDOUT_FILENO;
  }
  return screenIsStandIn;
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

// A terminal that understands no escape sequence at all.
bool dumbTerminal() {
  const char* term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
}

// A regular file or a device such as /dev/null never makes a writer wait.
bool neverBlocks(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    return true;  // the write itself reports what is wrong
  }
  return S_ISREG(status.st_mode) || (S_ISCHR(status.st_mode) && isatty(fd) == 0);
}

// Stops the run for a signal: Ctrl+C with 255, the others with the shell's
// 128 + n.
[[noreturn]] void throwStop(int signalNumber) {
  gEnded = 1;
  throw RunTimeError::bySignal(signalNumber,
                               signalNumber == SIGINT ? kInterrupted : kSignalBase + signalNumber);
}

// Pending signals come in; one that ends the run is acted on.
void takeSignals() {
  if (gSignal == 0) {
    const timespec now{0, 0};
    ppoll(nullptr, 0, &now, &gWaitMask);
  }
  if (gSignal != 0) {
    const int signalNumber = gSignal;
    gSignal = 0;
    throwStop(signalNumber);
  }
}

class PosixPort final : public TerminalPort {
 public:
  PosixPort();
  PosixPort(const PosixPort&) = delete;
  PosixPort& operator=(const PosixPort&) = delete;
  ~PosixPort() override;

  [[nodiscard]] Traits traits() const override {
    return {.liveKeyboard = editing(),
            .typedByHand = keyboardIsTerminal_,
            .utf8Keys = !converter_.active(),
            .screenIsTerminal = screenIsTerminal_,
            .errorIsTerminal = isatty(STDERR_FILENO) == 1,
            .pages = editing(),
            .cursorKeys = escapes_};
  }
  void write(std::string_view bytes) override;
  void writeError(std::string_view bytes) override;
  int readKeys(std::string& keys, int waitMs) override;
  bool keysWaiting() override;
  [[nodiscard]] WindowSize windowSize() const override;
  bool clear(std::string& pending) override;
  void pagerRow(bool show) override;

  void convertText(std::string_view utf8, std::string& out) override {
    converter_.convert(utf8, out);
  }
  [[nodiscard]] std::string keysAsUtf8(std::string_view keys) const override {
    return converter_.toUtf8(keys);
  }
  void afterFlush() override;
  bool windowChanged() override;
  void removeIfCrashed(const std::string& path) override;

 private:
  // The editor's mode, where the keys are echoed on the screen; a screen
  // that is a file leaves the terminal its own echo and line editing, so
  // that what is typed shows there and not in the file.
  [[nodiscard]] bool editing() const { return keyboardIsTerminal_ && screenIsTerminal_; }
  void notePaste(char byte);
  void skipPastesTail();

  bool screenIsStandIn_;
  bool keyboardIsTerminal_;
  bool screenIsTerminal_;
  bool escapes_;
  bool screenNeverBlocks_;
  int screen_;
  int errors_;
  bool sigpipeCaught_ = false;
  // Bracketed paste: the last bytes read, to tell whether a paste is open.
  std::string lastKeys_;
  bool inPaste_ = false;
  CharsetConverter converter_;
};

// Member initialisers run in order, the descriptors seen to first.
PosixPort::PosixPort()
    : screenIsStandIn_(occupyClosedStandardDescriptors()),
      keyboardIsTerminal_(isatty(STDIN_FILENO) == 1),
      screenIsTerminal_(isatty(STDOUT_FILENO) == 1),
      escapes_(!dumbTerminal()),
      screenNeverBlocks_(neverBlocks(STDOUT_FILENO)),
      screen_(posix::unblockedTerminal(STDOUT_FILENO)),
      errors_(posix::unblockedTerminal(STDERR_FILENO)),
      converter_(localeCodeset()) {
  gSignal = 0;
  gResumed = 0;
  gEnded = 0;
  gScreen = screen_;
  if (keyboardIsTerminal_ && tcgetattr(STDIN_FILENO, &gSaved) != 0) {
    keyboardIsTerminal_ = false;
  }
  stack_t faultStack{};
  faultStack.ss_sp = gFaultStack.data();
  faultStack.ss_size = gFaultStack.size();
  sigaltstack(&faultStack, nullptr);
  for (const int signalNumber : kFaultSignals) {
    take(signalNumber, onFault, SA_ONSTACK);
  }
  std::set_terminate(onTerminate);
  // The other signals are taken only while the program waits (for a key, or
  // for room to write), so a signal can never fall between a check and a
  // wait; blocked before their handlers go in, so that one ignored at the
  // start is never taken.
  const std::vector<int> ends = endSignals();
  sigset_t handled;
  sigemptyset(&handled);
  for (const int signalNumber : ends) {
    sigaddset(&handled, signalNumber);
  }
  sigaddset(&handled, SIGTSTP);
  sigaddset(&handled, SIGCONT);
  sigaddset(&handled, SIGWINCH);
  sigprocmask(SIG_BLOCK, &handled, &gWaitMask);
  for (const int signalNumber : ends) {
    if (take(signalNumber, onEndSignal)) {
      sigpipeCaught_ = sigpipeCaught_ || signalNumber == SIGPIPE;
    }
  }
  if (editing()) {
    take(SIGTSTP, onSuspend);
    take(SIGCONT, onContinue);
  }
  if (screenIsTerminal_) {
    take(SIGWINCH, onWindowChange);
  }

  // The editor's mode for the whole run: keys one by one, echoed by the
  // editor alone, so keys typed during output show once, where they are
  // read; no flow control, so Ctrl+S and Ctrl+Q are keys like the others.
  if (editing()) {
    gEditor = gSaved;
    gEditor.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    gEditor.c_iflag &= ~static_cast<tcflag_t>(IXON);
    gEditor.c_cc[VMIN] = 1;
    gEditor.c_cc[VTIME] = 0;
    gEditing = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &gEditor);
  }
  if (editing()) {
    if (escapes_) {
      // Pastes come marked, as terminals that warn of a paste of several
      // lines expect; the key decoder swallows the marks as the key
      // sequences they are.
      gPasteMarked = 1;
      writeRaw(kPasteMarksOn);
    }
  }
}

// The output has been flushed by the run (or dropped); the keyboard gets its
// settings back without losing keys typed ahead for the shell. The signal
// mask stays: a signal still pending must not end the process by its
// default action on the way out.
PosixPort::~PosixPort() {
  skipPastesTail();
  restoreTerminal();
  gCrashFile[0] = '\0';
  gScreen = STDOUT_FILENO;
  for (const int fd : {screen_, errors_}) {
    if (fd > STDERR_FILENO) {
      close(fd);
    }
  }
}

void PosixPort::removeIfCrashed(const std::string& path) {
  gCrashFile[0] = '\0';
  if (path.size() < gCrashFile.size()) {
    std::memcpy(gCrashFile.data(), path.c_str(), path.size() + 1);
  }
}

bool PosixPort::clear(std::string& pending) {
  if (!screenIsTerminal_) {
    pending += '\f';
    return false;
  }
  pending += escapes_ ? "\x1b[H\x1b[2J" : "\n";
  return escapes_;
}

// A terminal paused by Ctrl+S is waited for until a signal comes; then, as
// once the run has ended, the line is given up.
void PosixPort::writeError(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(errors_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    pollfd room{errors_, POLLOUT, 0};
    if (written == 0 || (errno != EINTR && errno != EAGAIN) || gEnded != 0 ||
        ppoll(&room, 1, nullptr, &gWaitMask) < 0 || gSignal != 0) {
      return;
    }
  }
}

void PosixPort::afterFlush() {
  takeSignals();
}

void PosixPort::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // Room to write, or a signal; once the run has ended, none is waited for.
    if (!screenNeverBlocks_ && !posix::waitFor(screen_, POLLOUT, gEnded != 0 ? 0 : -1)) {
      throw RunTimeError(kWriteFailed);
    }
    const std::size_t size =
        screenNeverBlocks_ ? bytes.size() : std::min(bytes.size(), kWriteChunk);
    const ssize_t written = ::write(screen_, bytes.data(), size);
    if (written > 0) {
      if (screenIsTerminal_) {
        gMidRow = bytes[static_cast<std::size_t>(written) - 1] != '\n' ? 1 : 0;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    const int error = written < 0 ? errno : EIO;
    if (error == EINTR) {
      takeSignals();
    } else if (error == EAGAIN || error == EWOULDBLOCK) {
      screenNeverBlocks_ = false;  // non-blocking: wait for room and go on
    } else if (error == EPIPE && sigpipeCaught_ && !screenIsStandIn_) {
      throwStop(SIGPIPE);  // the reader has gone
    } else if (error == EIO && screenIsTerminal_) {
      throwStop(SIGHUP);  // the terminal was closed
    } else {
      throw RunTimeError(kWriteFailed);
    }
  }
}

int PosixPort::readKeys(std::string& keys, int waitMs) {
  gResumed = 0;
  const timespec wait{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
  for (;;) {
    if (gSignal != 0) {
      takeSignals();
    }
    if (gResumed != 0) {
      gResumed = 0;
      return kResumed;
    }
    pollfd keyboard{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&keyboard, 1, waitMs < 0 ? nullptr : &wait, &gWaitMask);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready == 0) {
      return kNoKey;
    }
    // From a terminal no more than one byte: what the line does not need
    // stays for the shell.
    std::array<char, kReadChunk> chunk;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    const ssize_t got = read(STDIN_FILENO, chunk.data(), keyboardIsTerminal_ ? 1 : chunk.size());
    if (got > 0) {
      keys.append(chunk.data(), static_cast<std::size_t>(got));
      if (gPasteMarked != 0) {
        notePaste(chunk[0]);
      }
      return static_cast<int>(got);
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (gEditing != 0) {
      throwStop(SIGHUP);  // a terminal in the editor's mode only ends when it is closed
    }
    return kEndOfInput;
  }
}

// The marks of a paste (ESC [ 200 ~ and ESC [ 201 ~), a byte at a time.
void PosixPort::notePaste(char byte) {
  constexpr std::string_view kStart = "\x1b[200~";
  constexpr std::string_view kEnd = "\x1b[201~";
  lastKeys_ += byte;
  if (lastKeys_.size() > kEnd.size()) {
    lastKeys_.erase(0, 1);
  }
  inPaste_ = lastKeys_ == kStart || (inPaste_ && lastKeys_ != kEnd);
}

// A run that ends inside a paste takes the rest of it, up to its end mark,
// so that none of it reaches the program after; a paste that stops coming
// for a moment has ended too.
void PosixPort::skipPastesTail() {
  constexpr int kPasteWaitMs = 300;
  const timespec wait{0, kPasteWaitMs * 1000000L};
  pollfd keyboard{STDIN_FILENO, POLLIN, 0};
  char byte = 0;
  while (inPaste_ && ppoll(&keyboard, 1, &wait, nullptr) > 0 && read(STDIN_FILENO, &byte, 1) == 1) {
    notePaste(byte);
  }
}

bool PosixPort::keysWaiting() {
  pollfd keyboard{STDIN_FILENO, POLLIN, 0};
  const timespec now{0, 0};
  return ppoll(&keyboard, 1, &now, nullptr) > 0 && (keyboard.revents & POLLIN) != 0;
}

TerminalPort::WindowSize PosixPort::windowSize() const {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
    return {};
  }
  return {size.ws_row, size.ws_col};
}

bool PosixPort::windowChanged() {
  if (gWindowChanged == 0) {
    return false;
  }
  gWindowChanged = 0;
  return true;
}

// In reverse video where the terminal has it.
void PosixPort::pagerRow(bool show) {
  std::string text;
  if (show) {
    converter_.convert(escapes_ ? "\x1b[7m--Далее--\x1b[m" : "--Далее--", text);
  } else {
    text = escapes_ ? "\r\x1b[K" : "\r         \r";
  }
  write(text);
}

}  // namespace

bool posix::waitFor(int fd, short events, int waitMs) {
  const timespec wait{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
  for (;;) {
    takeSignals();
    pollfd file{fd, events, 0};
    const int ready = ppoll(&file, 1, waitMs < 0 ? nullptr : &wait, &gWaitMask);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    takeSignals();
    return ready != 0;  // an error of the descriptor is the next call's to report
  }
}

int posix::unblockedTerminal(int fd) {
  if (isatty(fd) != 1) {
    return fd;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const int opened = open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return opened >= 0 ? opened : fd;
}

void posix::dropBrokenPipeSignal() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  const timespec now{0, 0};
  while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
  }
}

ReportPlan platformReports(const std::string& requested) {
  return {requested.empty() ? std::vector<std::string>{} : std::vector<std::string>{requested}};
}

std::vector<std::string> platformArguments(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

std::unique_ptr<Terminal> openPlatformTerminal() {
  return std::make_unique<Terminal>(std::make_unique<PosixPort>());
}

}  // namespace meldrok
