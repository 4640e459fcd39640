// A report's file on POSIX. Its name is walked one part at a time through
// descriptors of the folders it passes; every link on the way is read and
// judged by the kernel's own rule for shared folders, wherever protected
// links are off, and nothing is looked up twice, so nobody can swap what a
// part means between a check and a write.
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
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// The kernel's own file systems, whose files take no report.
constexpr long kProcFs = 0x9fa0;
constexpr long kSysFs = 0x62656572;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  [[nodiscard]] int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) {
      close(fd_);
    }
    fd_ = fd;
  }

 private:
  int fd_;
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

// The same file as descriptor `fd`: the shell's own, appended where it
// appends.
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

// "" where the link `part` of `folder` may be followed, else why not.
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
  const std::string name = user != nullptr ? user->pw_name : std::to_string(link.st_uid);
  return "ссылка пользователя " + quotedName(console.keysAsUtf8(name)) +
         " в общей папке, а по чужим ссылкам в такой папке отчет не пишется";
}

std::string readLink(int folder, const std::string& part) {
  std::array<char, PATH_MAX> to{};
  const ssize_t length = readlinkat(folder, part.c_str(), to.data(), to.size() - 1);
  return {to.data(), static_cast<std::size_t>(std::max<ssize_t>(length, 0))};
}

// The folder a name's last part is in, open, and that part.
struct Place {
  Descriptor folder;
  std::string leaf;
};

// Walks `path` from the folder `start` to its last part's folder: a link on
// the way is judged, read, and its parts walked in its place, but /proc's
// own (/proc/self, /dev/fd) name what no path can, and the kernel follows
// them. False with the reason.
bool walk(int start, const std::string& path, Place& place, int& links, const Console& console,
          std::string& problem) {
  std::vector<std::string> parts = partsOf(path);
  if (parts.empty() || parts.front() == ".." || path.ends_with('/') || path.ends_with("/.")) {
    problem = "это папка";
    return false;
  }
  Descriptor at(openat(start, path.starts_with('/') ? "/" : ".", kFolder));
  int error = errno;
  while (parts.size() > 1 && at.get() >= 0) {
    const std::string part = std::move(parts.back());
    parts.pop_back();
    Descriptor next(openat(at.get(), part.c_str(), kFolder | O_NOFOLLOW));
    error = errno;
    struct stat status {};
    if (next.get() < 0 && fstatat(at.get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode)) {
      if (++links > kMostLinks) {
        problem = "ссылки на него образуют цикл";
        return false;
      }
      if (problem = linkRefused(at.get(), part, console); !problem.empty()) {
        problem = quotedName(console.keysAsUtf8(part)) + " на пути к нему — " + problem;
        return false;
      }
      if (fileSystem(at.get()) == kProcFs) {
        next.reset(openat(at.get(), part.c_str(), kFolder));
        error = errno;
      } else {
        const std::string to = readLink(at.get(), part);
        if (to.empty()) {
          problem = systemReason(errno, console);
          return false;
        }
        if (to.starts_with('/')) {
          at.reset(open("/", kFolder));
        }
        std::vector<std::string> more = partsOf(to);
        parts.insert(parts.end(), more.begin(), more.end());
        continue;
      }
    }
    at = std::move(next);
  }
  if (at.get() < 0) {
    problem = systemReason(error, console);
    return false;
  }
  const long most = fpathconf(at.get(), _PC_NAME_MAX);
  if (const std::size_t limit = most > 0 ? static_cast<std::size_t>(most) : NAME_MAX;
      parts.back().size() > limit) {
    problem = "имя длиннее " + std::to_string(limit) + " байт";
    return false;
  }
  place = {std::move(at), std::move(parts.back())};
  return true;
}

// Written as it comes through one descriptor, or to a temporary file in the
// name's folder that is renamed onto the name when complete.
class PosixTarget final : public ReportTarget {
 public:
  PosixTarget(Descriptor file, bool mayWait, const Console& console)
      : file_(std::move(file)), mayWait_(mayWait), console_(console) {}
  PosixTarget(Place place, const Console& console)
      : folder_(std::move(place.folder)), leaf_(std::move(place.leaf)), console_(console) {}
  PosixTarget(const PosixTarget&) = delete;
  PosixTarget& operator=(const PosixTarget&) = delete;
  ~PosixTarget() override { discard(); }

  // The temporary file, with the mode a new file gets there, or with that of
  // `old`, the file it replaces (and its owner and group where the user may
  // set them); 0 or the error number.
  int create(const struct stat* old);
  // A file of someone else's, written itself: emptied before its first byte.
  void emptyFirst() { emptyFirst_ = true; }

  [[nodiscard]] bool renamedIntoPlace() const override { return !temporary_.empty(); }
  void write(std::string_view bytes, bool patient) override;
  void commit() override;
  void discard() override {
    file_.reset();
    if (!temporary_.empty()) {
      unlinkat(folder_.get(), temporary_.c_str(), 0);
      temporary_.clear();
    }
  }
  [[nodiscard]] std::string temporaryPath() const override {
    return temporary_.empty() ? std::string() : folderNow(folder_.get()) + "/" + temporary_;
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

int PosixTarget::create(const struct stat* old) {
  const auto seed = static_cast<unsigned>(getpid()) * 2654435761U ^
                    static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(std::clock());
  int error = EEXIST;
  for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), ".meldrok-%06x", (seed + attempt * 7919U) & 0xFFFFFFU);
    file_.reset(openat(folder_.get(), name.data(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    error = file_.get() >= 0 ? 0 : errno;
    if (error == 0) {
      temporary_ = name.data();
    }
  }
  if (error != 0) {
    return error;
  }
  if (old != nullptr) {
    if (fchown(file_.get(), old->st_uid, old->st_gid) != 0 &&
        fchown(file_.get(), static_cast<uid_t>(-1), old->st_gid) != 0) {
      // The user may set neither: the new file stays the user's own.
    }
    fchmod(file_.get(), old->st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(file_.get(), static_cast<mode_t>(0666 & ~mask));
  }
  return 0;
}

void PosixTarget::write(std::string_view bytes, bool patient) {
  if (std::exchange(emptyFirst_, false) &&
      (ftruncate(file_.get(), 0) != 0 || lseek(file_.get(), 0, SEEK_SET) < 0)) {
    fail(errno);
  }
  while (!bytes.empty()) {
    if (mayWait_ && !posix::waitFor(file_.get(), POLLOUT, patient ? -1 : 0)) {
      failWrite("запись оборвана сигналом");
    }
    const ssize_t written = ::write(file_.get(), bytes.data(),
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
  if (close(file_.release()) != 0 && errno != EINTR) {
    const int error = errno;
    discard();
    fail(error);
  }
  // The run's signals are held back here as everywhere outside a wait, so
  // the rename is done or not done, never half.
  if (temporary_.empty() ||
      renameat(folder_.get(), temporary_.c_str(), folder_.get(), leaf_.c_str()) == 0) {
    temporary_.clear();
    return;
  }
  std::string reason = "не удается поместить его на место: " + systemReason(errno, console_);
  const std::string folder = folderNow(folder_.get());
  if (folder.empty()) {
    discard();
    failWrite(reason + "; папки отчета больше нет");
  }
  // The report is complete: it stays where it is, and the user is told.
  reason += "; отчет сохранен в " + quotedName(console_.keysAsUtf8(folder + "/" + temporary_));
  temporary_.clear();
  failWrite(reason);
}

std::unique_ptr<ReportTarget> replaced(Place& place, const struct stat* old, const Console& console,
                                       std::string& problem) {
  auto target = std::make_unique<PosixTarget>(std::move(place), console);
  if (const int error = target->create(old); error != 0) {
    problem = "в папке нельзя создать файл: " + systemReason(error, console);
    return nullptr;
  }
  return target;
}

// A descriptor of the shell's, written through as it is; a terminal is
// opened anew to write without blocking, so that a screen paused by Ctrl+S
// holds no write a signal cannot end.
std::unique_ptr<ReportTarget> shellDescriptor(int fd, const Console& console,
                                              std::string& problem) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
    problem = "дескриптор " + std::to_string(fd) + " открыт только для чтения";
    return nullptr;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  Descriptor copy(flags < 0 ? -1
                  : isatty(fd) == 1
                      ? open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                      : fcntl(fd, F_DUPFD_CLOEXEC, 3));
  if (copy.get() < 0) {
    problem = systemReason(errno, console);
    return nullptr;
  }
  return std::make_unique<PosixTarget>(std::move(copy), true, console);
}

// The file that the name's last part opened.
std::unique_ptr<ReportTarget> opened(Place& place, Descriptor file, const Console& console,
                                     std::string& problem) {
  struct stat old {};
  struct stat folder {};
  fstat(file.get(), &old);
  fstat(place.folder.get(), &folder);
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    if (sameFile(old, fd)) {
      return shellDescriptor(fd, console, problem);
    }
  }
  if (!S_ISREG(old.st_mode)) {
    // A pipe, a device, a socket: this very descriptor, without blocking.
    return std::make_unique<PosixTarget>(std::move(file), true, console);
  }
  const uid_t user = geteuid();
  const bool sticky = (folder.st_mode & S_ISVTX) != 0;
  if (faccessat(place.folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 &&
      (!sticky || user == 0 || old.st_uid == user || folder.st_uid == user)) {
    file.reset();
    return replaced(place, &old, console, problem);
  }
  // The file may be written but not replaced: written itself, as `>` would.
  auto target = std::make_unique<PosixTarget>(std::move(file), false, console);
  target->emptyFirst();
  return target;
}

// A /proc or /sys file: only a descriptor of this process, by what it is.
std::unique_ptr<ReportTarget> kernelFile(const Place& place, const Console& console,
                                         std::string& problem) {
  struct stat file {};
  if (fstatat(place.folder.get(), place.leaf.c_str(), &file, 0) != 0) {
    problem = systemReason(errno, console);
    return nullptr;
  }
  const bool number =
      place.leaf.size() < 10 && std::all_of(place.leaf.begin(), place.leaf.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
  for (const int fd : {number ? std::stoi(place.leaf) : -1, STDOUT_FILENO, STDERR_FILENO}) {
    if (fd >= 0 && sameFile(file, fd)) {
      return shellDescriptor(fd, console, problem);
    }
  }
  problem = "это файл ядра (/proc, /sys), а в них отчет не пишется";
  return nullptr;
}

}  // namespace

std::unique_ptr<ReportTarget> openReportTarget(const std::string& name, Console& console,
                                               std::string& problem) {
  Place place;
  int links = 0;
  if (!walk(AT_FDCWD, name, place, links, console, problem)) {
    return nullptr;
  }
  for (bool told = false;;) {
    const long system = fileSystem(place.folder.get());
    if (system == kProcFs || system == kSysFs) {
      return kernelFile(place, console, problem);
    }
    const int fd = openat(place.folder.get(), place.leaf.c_str(),
                          O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      return opened(place, Descriptor(fd), console, problem);
    }
    const int error = errno;
    struct stat status {};
    const bool seen =
        fstatat(place.folder.get(), place.leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (error == ENOENT && !seen) {
      return replaced(place, nullptr, console, problem);
    }
    if ((error == ELOOP || error == EMLINK) && seen && S_ISLNK(status.st_mode)) {
      if (++links > kMostLinks) {
        problem = "ссылки на него образуют цикл";
        return nullptr;
      }
      if (problem = linkRefused(place.folder.get(), place.leaf, console); !problem.empty()) {
        problem = "это " + problem;
        return nullptr;
      }
      Place next;
      if (!walk(place.folder.get(), readLink(place.folder.get(), place.leaf), next, links, console,
                problem)) {
        return nullptr;
      }
      place = std::move(next);
      continue;
    }
    if (error == ENXIO && seen && S_ISFIFO(status.st_mode)) {
      // A pipe whose reader has not come yet: waited for, as every writer
      // of a fifo waits; a signal ends the wait.
      if (!std::exchange(told, true) && isatty(STDERR_FILENO) == 1) {
        console.writeError("meldrok: ожидание читателя канала " +
                           quotedName(console.keysAsUtf8(name)));
      }
      posix::waitFor(-1, 0, kReaderPollMs);
      continue;
    }
    problem = error == EISDIR ? "это папка" : systemReason(error, console);
    return nullptr;
  }
}

}  // namespace meldrok
