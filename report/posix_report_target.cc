// A report's file on POSIX. Its name is walked one part at a time through
// descriptors of the folders it passes; every link on the way is read and
// judged by the kernel's own rule for shared folders (wherever the kernel
// itself is not asked to), and nothing is looked up twice, so nobody can
// swap what a part means between a check and a write.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/run_time_error.h"
#include "report/quoted_name.h"
#include "report/report_target.h"
#include "terminal/posix_port.h"

namespace meldrok {
namespace {

// A pipe takes this much once it reports room, without blocking the writer.
constexpr std::size_t kWriteChunk = 4096;
constexpr int kMostLinks = 40;  // the kernel's own limit on one name
constexpr int kReaderPollMs = 50;
constexpr int kFolder = O_PATH | O_DIRECTORY | O_CLOEXEC;  // to walk through, not to read
constexpr int kFile = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
// The kernel's own file systems, whose files take no report.
constexpr long kProcFs = 0x9fa0;
constexpr long kSysFs = 0x62656572;

// A descriptor closed when it goes out of scope.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int opened) : fd(opened) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~Descriptor() {
    if (fd >= 0) {
      close(fd);
    }
  }
};

// The C library's words, in the locale's language where it has them
// (loaded for this alone, with the character set they come in).
std::string systemReason(int error, const Console& console) {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  return console.keysAsUtf8(std::strerror(error));
}

// What a folder descriptor's folder is called now; empty when it is gone.
std::string folderNow(int folder) {
  std::array<char, PATH_MAX> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(folder);
  const ssize_t length = readlink(link.c_str(), path.data(), path.size() - 1);
  const std::string text(path.data(), static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
  return text.ends_with(" (deleted)") ? std::string() : text;
}

long fileSystem(int folder) {
  struct statfs status {};
  return fstatfs(folder, &status) == 0 ? static_cast<long>(status.f_type) : 0;
}

bool sameFile(const struct stat& file, int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && status.st_dev == file.st_dev && status.st_ino == file.st_ino;
}

// A name's parts in reverse, the next one last; "" and "." dropped.
std::vector<std::string> partsOf(std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    const std::size_t slash = path.rfind('/');
    const std::string_view part = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    path = path.substr(0, slash == std::string_view::npos ? 0 : slash);
  }
  return parts;
}

bool namesFolder(std::string_view path) {
  return partsOf(path).empty() || path.ends_with('/') || path.ends_with("/.");
}

// Why the link `part` of `folder` may not be followed; empty where it may.
std::string linkRefused(int folder, const std::string& part, const Console& console) {
  struct stat link {};
  struct stat at {};
  if (fstatat(folder, part.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || fstat(folder, &at) != 0) {
    return systemReason(errno, console);
  }
  if (linkMayBeFollowed(at.st_mode, at.st_uid, link.st_uid, geteuid())) {
    return {};
  }
  const passwd* user = getpwuid(link.st_uid);
  return "ссылка пользователя " +
         quotedName(
             console.keysAsUtf8(user != nullptr ? user->pw_name : std::to_string(link.st_uid))) +
         " в общей папке, а по чужим ссылкам в такой папке отчет не пишется";
}

// A name walked one part at a time through folder descriptors, never
// following a link by itself: a link on the way is judged, read, and its
// parts walked in its place, but the links of /proc (/proc/self, a
// descriptor's) name what no path can, and the kernel follows them.
class Walk {
 public:
  explicit Walk(const std::string& name)
      : parts_(partsOf(name)), at_(open(name.starts_with('/') ? "/" : ".", kFolder)) {}

  // On to the folder of the last part; `make`: a missing folder is made,
  // for its user alone. False with the reason.
  bool toLastPart(bool make, const Console& console, std::string& problem) {
    while (parts_.size() > 1 && at_.fd >= 0) {
      const std::string& part = parts_.back();
      Descriptor next(openat(at_.fd, part.c_str(), kFolder | O_NOFOLLOW));
      if (next.fd < 0 && make && errno == ENOENT && mkdirat(at_.fd, part.c_str(), 0700) == 0) {
        next = Descriptor(openat(at_.fd, part.c_str(), kFolder | O_NOFOLLOW));
      }
      if (next.fd >= 0) {
        at_ = std::move(next);
        parts_.pop_back();
        continue;
      }
      const int error = errno;
      if (!lastIsLink()) {
        problem = systemReason(error, console);
        return false;
      }
      if (!follow(console, problem)) {
        return false;
      }
    }
    if (at_.fd < 0 || parts_.empty()) {
      problem = systemReason(at_.fd < 0 ? errno : ENOENT, console);
      return false;
    }
    return true;
  }

  // The part walked to is a link.
  [[nodiscard]] bool lastIsLink() const {
    struct stat status {};
    return fstatat(at_.fd, parts_.back().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
  }

  // The link walked to is judged, read, and walked in its place. False with
  // the reason.
  bool follow(const Console& console, std::string& problem) {
    const std::string part = parts_.back();
    const bool last = parts_.size() == 1;
    if (++links_ > kMostLinks) {
      problem = "ссылки на него образуют цикл";
      return false;
    }
    if (std::string why = linkRefused(at_.fd, part, console); !why.empty()) {
      problem =
          last ? "это " + why : quotedName(console.keysAsUtf8(part)) + " на пути к нему — " + why;
      return false;
    }
    parts_.pop_back();
    if (fileSystem(at_.fd) == kProcFs) {
      at_ = Descriptor(openat(at_.fd, part.c_str(), kFolder));
      return true;
    }
    std::array<char, PATH_MAX> to{};
    const ssize_t length = readlinkat(at_.fd, part.c_str(), to.data(), to.size() - 1);
    const std::string_view target(to.data(),
                                  static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    if (length <= 0 || (last && namesFolder(target))) {
      problem = length <= 0 ? systemReason(errno, console) : "это папка";
      return false;
    }
    if (target.starts_with('/')) {
      at_ = Descriptor(open("/", kFolder));
    }
    const std::vector<std::string> more = partsOf(target);
    parts_.insert(parts_.end(), more.begin(), more.end());
    return true;
  }

  [[nodiscard]] int folder() const { return at_.fd; }
  [[nodiscard]] const std::string& leaf() const { return parts_.back(); }
  Descriptor takeFolder() { return std::move(at_); }

 private:
  std::vector<std::string> parts_;  // in reverse, the next one last
  Descriptor at_;
  int links_ = 0;
};

// Written as it comes through one descriptor, or to a temporary file in the
// name's folder that is renamed onto the name when complete.
class PosixTarget final : public ReportTarget {
 public:
  PosixTarget(Descriptor file, bool mayWait, const Console& console)
      : file_(std::move(file)), mayWait_(mayWait), console_(console) {}
  PosixTarget(Descriptor folder, std::string leaf, const Console& console)
      : folder_(std::move(folder)), leaf_(std::move(leaf)), console_(console) {}
  PosixTarget(const PosixTarget&) = delete;
  PosixTarget& operator=(const PosixTarget&) = delete;
  ~PosixTarget() override { discard(); }

  // The temporary file, with the mode a new file gets there, or with that of
  // `old`, the file it replaces (and its owner and group where the user may
  // set them); 0 or the error number.
  int create(const struct stat* old, mode_t mode = 0666);
  // Someone else's file, written itself: emptied before its first byte.
  void emptyFirst() { emptyFirst_ = true; }

  [[nodiscard]] bool renamedIntoPlace() const override { return !temporary_.empty(); }
  void write(std::string_view bytes, bool patient) override;
  void commit() override;
  void discard() override {
    file_ = Descriptor();
    if (!temporary_.empty()) {
      unlinkat(folder_.fd, temporary_.c_str(), 0);
      temporary_.clear();
    }
  }
  [[nodiscard]] std::string temporaryPath() const override {
    return temporary_.empty() ? std::string() : folderNow(folder_.fd) + "/" + temporary_;
  }

 private:
  [[noreturn]] void fail(int error) const { failWrite(systemReason(error, console_)); }

  Descriptor file_;
  Descriptor folder_;
  std::string leaf_;
  std::string temporary_;
  bool mayWait_ = false;  // a pipe or a terminal: a wait for room lets signals in
  bool emptyFirst_ = false;
  const Console& console_;
};

int PosixTarget::create(const struct stat* old, mode_t mode) {
  const auto seed = static_cast<unsigned>(getpid()) * 2654435761U ^
                    static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(std::clock());
  int error = EEXIST;
  for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), ".meldrok-%06x", (seed + attempt * 7919U) & 0xFFFFFFU);
    file_ = Descriptor(openat(folder_.fd, name.data(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    error = file_.fd >= 0 ? 0 : errno;
    temporary_ = error == 0 ? name.data() : "";
  }
  if (error != 0) {
    return error;
  }
  if (old != nullptr) {
    if (fchown(file_.fd, old->st_uid, old->st_gid) != 0 &&
        fchown(file_.fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
      // The user may set neither: the new file stays the user's own.
    }
    fchmod(file_.fd, old->st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(file_.fd, static_cast<mode_t>(mode & ~mask));
  }
  return 0;
}

void PosixTarget::write(std::string_view bytes, bool patient) {
  if (std::exchange(emptyFirst_, false) &&
      (ftruncate(file_.fd, 0) != 0 || lseek(file_.fd, 0, SEEK_SET) < 0)) {
    fail(errno);
  }
  while (!bytes.empty()) {
    if (mayWait_ && !posix::waitFor(file_.fd, POLLOUT, patient ? -1 : 0)) {
      failWrite("запись оборвана сигналом");
    }
    const ssize_t written = ::write(file_.fd, bytes.data(),
                                    mayWait_ ? std::min(bytes.size(), kWriteChunk) : bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    const int error = written < 0 ? errno : EIO;
    if (error == EAGAIN || error == EINTR) {
      mayWait_ = true;
      continue;
    }
    if (error == EPIPE) {
      posix::dropBrokenPipeSignal();
    }
    fail(error);
  }
}

void PosixTarget::commit() {
  if (close(std::exchange(file_.fd, -1)) != 0 && errno != EINTR) {
    const int error = errno;
    discard();
    fail(error);
  }
  // The run's signals are held back here as everywhere outside a wait, so
  // the rename is done or not done, never half.
  if (temporary_.empty() ||
      renameat(folder_.fd, temporary_.c_str(), folder_.fd, leaf_.c_str()) == 0) {
    temporary_.clear();
    return;
  }
  std::string reason = "не удается поместить его на место: " + systemReason(errno, console_);
  const std::string folder = folderNow(folder_.fd);
  if (folder.empty()) {
    discard();
    failWrite(reason + "; папки отчета больше нет");
  }
  // The report is complete: it stays where it is, and the user is told.
  reason += "; отчет сохранен в " + quotedName(console_.keysAsUtf8(folder + "/" + temporary_));
  temporary_.clear();
  failWrite(reason);
}

// The opening of a name: where the walk stands, and what it has made.
struct Opening {
  const Console& console;
  std::string& problem;

  [[nodiscard]] std::unique_ptr<ReportTarget> refuse(std::string why) const {
    problem = std::move(why);
    return nullptr;
  }

  [[nodiscard]] std::unique_ptr<ReportTarget> replacing(Descriptor folder, std::string leaf,
                                                        const struct stat* old) const {
    auto target = std::make_unique<PosixTarget>(std::move(folder), std::move(leaf), console);
    if (const int error = target->create(old); error != 0) {
      return refuse("в папке нельзя создать файл: " + systemReason(error, console));
    }
    return target;
  }

  // A descriptor of the shell's, written through as it is; a terminal
  // without blocking, as the screen is.
  [[nodiscard]] std::unique_ptr<ReportTarget> shells(int fd) const {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
      return refuse("дескриптор " + std::to_string(fd) + " открыт только для чтения");
    }
    const int unblocked = flags < 0 ? -1 : posix::unblockedTerminal(fd);
    Descriptor copy(unblocked != fd ? unblocked : fcntl(fd, F_DUPFD_CLOEXEC, 3));
    if (copy.fd < 0) {
      return refuse(systemReason(errno, console));
    }
    return std::make_unique<PosixTarget>(std::move(copy), true, console);
  }

  // The file the last part opened: standard output or error by what it
  // is, whatever its name; a regular file replaced where its folder lets
  // the user rename onto it, else written in place, as `>` would.
  [[nodiscard]] std::unique_ptr<ReportTarget> opened(Descriptor folder, std::string leaf,
                                                     Descriptor file) const {
    struct stat old {};
    struct stat at {};
    fstat(file.fd, &old);
    fstat(folder.fd, &at);
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      if (sameFile(old, fd)) {
        return shells(fd);
      }
    }
    if (!S_ISREG(old.st_mode)) {
      // A pipe, a device, a socket: this very descriptor, without blocking;
      // room is waited for where a reader may be slow (a device that is no
      // terminal may never say it has room, and is only tried).
      const bool reader = S_ISFIFO(old.st_mode) || S_ISSOCK(old.st_mode) || isatty(file.fd) == 1;
      return std::make_unique<PosixTarget>(std::move(file), reader, console);
    }
    const uid_t user = geteuid();
    if (faccessat(folder.fd, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
        ((at.st_mode & S_ISVTX) == 0 || user == 0 || old.st_uid == user || at.st_uid == user)) {
      return replacing(std::move(folder), std::move(leaf), &old);
    }
    auto target = std::make_unique<PosixTarget>(std::move(file), false, console);
    target->emptyFirst();
    return target;
  }

  // A file of /proc or /sys: only a descriptor of this process, by what it
  // is (/dev/stdout and /proc/self/fd/N lead here).
  [[nodiscard]] std::unique_ptr<ReportTarget> kernels(int folder, const std::string& leaf) const {
    struct stat file {};
    if (fstatat(folder, leaf.c_str(), &file, 0) != 0) {
      return refuse(systemReason(errno, console));
    }
    const bool number = leaf.size() < 10 && std::all_of(leaf.begin(), leaf.end(), [](char c) {
                          return c >= '0' && c <= '9';
                        });
    for (const int fd : {number ? std::stoi(leaf) : -1, STDOUT_FILENO, STDERR_FILENO}) {
      if (fd >= 0 && sameFile(file, fd)) {
        return shells(fd);
      }
    }
    return refuse("это файл ядра (/proc, /sys), а в них отчет не пишется");
  }
};

}  // namespace

std::string keptAnswersPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string folder;
  if (state != nullptr && state[0] == '/') {
    folder = state;
  } else {
    const char* home = std::getenv("HOME");
    const passwd* user = home == nullptr || home[0] != '/' ? getpwuid(geteuid()) : nullptr;
    if (user != nullptr) {
      home = user->pw_dir;
    }
    if (home == nullptr || home[0] != '/') {
      return {};
    }
    folder = std::string(home) + "/.local/state";
  }
  return folder + "/meldrok/answers";
}

bool replaceKeptFile(const std::string& path, std::string_view bytes, Console& console,
                     std::string& problem) {
  Walk walk(path);
  if (!walk.toLastPart(true, console, problem)) {
    return false;
  }
  const std::string leaf = walk.leaf();
  PosixTarget target(walk.takeFolder(), leaf, console);
  if (const int error = target.create(nullptr, 0600); error != 0) {
    problem = systemReason(error, console);
    return false;
  }
  try {
    target.write(bytes, true);
    target.commit();
  } catch (const RunTimeError& error) {
    if (error.signalNumber() != 0) {
      throw;
    }
    problem = error.message();
    return false;
  }
  return true;
}

bool readKeptFile(const std::string& path, std::string& bytes, Console& console,
                  std::string& problem) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    problem = file.fd >= 0 ? "это не обычный файл"
              : errno == ELOOP ? "это ссылка, а по ссылке ответы не читаются"
              : errno == ENOENT ? ""
                                : systemReason(errno, console);
    return false;
  }
  std::array<char, 4096> chunk{};
  constexpr std::size_t kMost = std::size_t{1} << 20;  // far more than a session's answers
  for (ssize_t got = 0;
       bytes.size() < kMost && (got = read(file.fd, chunk.data(), chunk.size())) > 0;) {
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return true;
}

bool removeKeptFile(const std::string& path, std::string& problem) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    problem = std::strerror(errno);
    return false;
  }
  return true;
}

std::unique_ptr<ReportTarget> openReportTarget(const std::string& name, Console& console,
                                               std::string& problem) {
  const Opening opening{console, problem};
  if (namesFolder(name)) {
    return opening.refuse("это папка");
  }
  Walk walk(name);
  for (int told = 0;;) {
    if (!walk.toLastPart(false, console, problem)) {
      return nullptr;
    }
    const std::string part = walk.leaf();
    if (const long system = fileSystem(walk.folder()); system == kProcFs || system == kSysFs) {
      return opening.kernels(walk.folder(), part);
    }
    if (const long most = fpathconf(walk.folder(), _PC_NAME_MAX);
        most > 0 && part.size() > static_cast<std::size_t>(most)) {
      return opening.refuse("имя длиннее " + std::to_string(most) + " байт");
    }
    Descriptor file(openat(walk.folder(), part.c_str(), kFile));
    const int error = errno;
    if (file.fd >= 0) {
      return opening.opened(walk.takeFolder(), part, std::move(file));
    }
    struct stat status {};
    const bool seen = fstatat(walk.folder(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (seen && S_ISLNK(status.st_mode)) {
      if (!walk.follow(console, problem)) {
        return nullptr;
      }
      continue;
    }
    if (error == ENOENT && !seen) {
      return opening.replacing(walk.takeFolder(), part, nullptr);
    }
    if (error == ENXIO && seen && S_ISFIFO(status.st_mode)) {
      // A pipe whose reader has not come yet: waited for, as every writer
      // of a fifo waits; a signal ends the wait.
      if (told++ == 0 && isatty(STDERR_FILENO) == 1) {
        console.writeError("meldrok: ожидание читателя канала " +
                           quotedName(console.keysAsUtf8(name)));
      }
      posix::waitFor(-1, 0, kReaderPollMs);
      continue;
    }
    return opening.refuse(error == EISDIR ? "это папка" : systemReason(error, console));
  }
}

}  // namespace meldrok
