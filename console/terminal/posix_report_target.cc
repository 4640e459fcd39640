// A report's file on POSIX: every name looked up once, through descriptors
// of the folders it passes, so that nobody can swap what it means between a
// check and a write.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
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

#include "console/terminal/posix_waits.h"
#include "console/terminal/quoted_name.h"
#include "console/terminal/report_target.h"

namespace meldrok {
namespace {

// A pipe takes this much after it reports room without blocking the writer.
constexpr std::size_t kWriteChunk = 4096;
// A kernel's own limit on the links of one name.
constexpr int kMostLinks = 40;
// How often a fifo is tried while its reader is awaited.
constexpr int kReaderPollMs = 50;

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Descriptor() { reset(); }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) {
      close(fd_);
    }
    fd_ = fd;
  }

 private:
  int fd_;
};

// The descriptor a name of the shell's own stands for: /dev/stdin,
// /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N; -1 for any other.
int shellDescriptor(const std::string& name) {
  // Slashes run together and "." parts dropped, as a path lookup does.
  std::string path;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t end = std::min(name.find('/', at), name.size());
    const std::string_view part = std::string_view(name).substr(at, end - at);
    if (!part.empty() && part != ".") {
      path += '/';
      path += part;
    }
    at = end + 1;
  }
  if (!name.starts_with('/')) {
    return -1;
  }
  if (path == "/dev/stdin") {
    return STDIN_FILENO;
  }
  if (path == "/dev/stdout") {
    return STDOUT_FILENO;
  }
  if (path == "/dev/stderr") {
    return STDERR_FILENO;
  }
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.starts_with(prefix) && path.size() > prefix.size() &&
        path.size() - prefix.size() <= 9 &&
        std::all_of(path.begin() + static_cast<std::ptrdiff_t>(prefix.size()), path.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
      return std::stoi(path.substr(prefix.size()));
    }
  }
  return -1;
}

// What a folder descriptor's folder is called now ("" when nobody can say,
// or when it was removed).
std::string folderNow(int folder) {
  std::array<char, PATH_MAX> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(folder);
  const ssize_t length = readlink(link.c_str(), path.data(), path.size() - 1);
  if (length <= 0) {
    return {};
  }
  const std::string text(path.data(), static_cast<std::size_t>(length));
  return text.ends_with(" (deleted)") ? std::string() : text;
}

std::string userName(uid_t user) {
  const passwd* entry = getpwuid(user);
  return entry != nullptr ? std::string(entry->pw_name) : std::to_string(user);
}

// Writes through a descriptor; one that may make the writer wait is waited
// for with the signals let in, or, where `patient` is false, not at all.
bool writeAll(int fd, bool mayWait, std::string_view bytes, int& error, bool patient = true) {
  while (!bytes.empty()) {
    if (mayWait && !posix::waitFor(fd, POLLOUT, patient ? -1 : 0)) {
      error = EAGAIN;
      return false;
    }
    const ssize_t written =
        ::write(fd, bytes.data(), mayWait ? std::min(bytes.size(), kWriteChunk) : bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    error = written < 0 ? errno : EIO;
    if (error == EINTR) {
      continue;
    }
    if (error == EAGAIN || error == EWOULDBLOCK) {
      mayWait = true;
      continue;
    }
    if (error == EPIPE) {
      posix::dropBrokenPipeSignal();
    }
    return false;
  }
  return true;
}

// Written straight through a descriptor: a pipe, a device, a descriptor of
// the shell's, or a regular file in place (emptied before its first byte).
class StraightTarget final : public ReportTarget {
 public:
  StraightTarget(Descriptor fd, bool regular, const Terminal& terminal)
      : fd_(std::move(fd)), regular_(regular), terminal_(terminal) {}

  [[nodiscard]] bool straight() const override { return true; }
  bool write(std::string_view bytes, int& error) override {
    if (empty_) {
      empty_ = false;
      if (ftruncate(fd_.get(), 0) != 0 || lseek(fd_.get(), 0, SEEK_SET) < 0) {
        error = errno;
        return false;
      }
    }
    return writeAll(fd_.get(), !regular_, bytes, error, patient_);
  }
  void stopWaiting() override { patient_ = false; }
  bool commit(std::string& problem) override {
    const int fd = fd_.release();
    if (close(fd) != 0 && errno != EINTR) {
      problem = systemReason(errno, terminal_);
      return false;
    }
    return true;
  }
  void discard() override { fd_.reset(); }
  [[nodiscard]] std::string temporaryPath() const override { return {}; }

  void emptyFirst() { empty_ = true; }

 private:
  Descriptor fd_;
  bool regular_;
  bool patient_ = true;
  bool empty_ = false;
  const Terminal& terminal_;
};

// A temporary file in the target's folder, renamed onto the target there.
class ReplacedTarget final : public ReportTarget {
 public:
  ReplacedTarget(Descriptor folder, std::string leaf, std::string shownFolder,
                 const Terminal& terminal)
      : folder_(std::move(folder)),
        leaf_(std::move(leaf)),
        shownFolder_(std::move(shownFolder)),
        terminal_(terminal) {}
  ~ReplacedTarget() override { discard(); }
  ReplacedTarget(const ReplacedTarget&) = delete;
  ReplacedTarget& operator=(const ReplacedTarget&) = delete;

  // Makes the temporary file, with the mode a new file gets there, or with
  // that of the file it replaces (and its owner and group where the user
  // may set them); 0 or the error number.
  int create(const struct stat* old);

  [[nodiscard]] bool straight() const override { return false; }
  bool write(std::string_view bytes, int& error) override {
    return writeAll(file_.get(), false, bytes, error);
  }
  bool commit(std::string& problem) override;
  void discard() override {
    file_.reset();
    if (!temporary_.empty()) {
      unlinkat(folder_.get(), temporary_.c_str(), 0);
      temporary_.clear();
    }
  }
  [[nodiscard]] std::string temporaryPath() const override {
    return temporary_.empty() ? std::string() : shownFolder_ + temporary_;
  }

 private:
  Descriptor folder_;
  std::string leaf_;
  std::string shownFolder_;  // as named, with a slash at its end, or empty
  const Terminal& terminal_;
  Descriptor file_;
  std::string temporary_;
};

int ReplacedTarget::create(const struct stat* old) {
  const auto seed = static_cast<unsigned>(getpid()) * 2654435761U ^
                    static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(std::clock());
  int error = 0;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), ".meldrok-%06x", (seed + attempt * 7919U) & 0xFFFFFFU);
    const int fd = openat(folder_.get(), name.data(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      file_.reset(fd);
      temporary_ = name.data();
      break;
    }
    error = errno;
    if (error != EEXIST) {
      return error;
    }
  }
  if (!file_.valid()) {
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

bool ReplacedTarget::commit(std::string& problem) {
  const int fd = file_.release();
  if (close(fd) != 0 && errno != EINTR) {
    problem = systemReason(errno, terminal_);
    discard();
    return false;
  }
  // The run's signals are held back here as everywhere outside a wait, so
  // the rename is done or not done, never half.
  if (renameat(folder_.get(), temporary_.c_str(), folder_.get(), leaf_.c_str()) == 0) {
    temporary_.clear();
    return true;
  }
  const int error = errno;
  const std::string now = folderNow(folder_.get());
  problem = "не удается поместить его на место: " + systemReason(error, terminal_);
  if (now.empty() && !shownFolder_.empty()) {
    problem += "; папки отчета больше нет";
    discard();
    return false;
  }
  // The report is complete: it stays where it is, and the user is told.
  const std::string folder = now.empty() ? shownFolder_ : now + "/";
  problem += "; отчет сохранен в " + quotedName(terminal_.keysAsUtf8(folder + temporary_));
  temporary_.clear();
  return false;
}

// A report's name taken apart: the folder it is in, open, and its last part.
struct Place {
  Descriptor folder;
  std::string leaf;
  std::string shownFolder;  // as named, with a slash at its end, or empty
};

// The folder of `path` relative to `base`; false with the reason.
bool enter(int base, const std::string& path, const std::string& shownBase, Place& place,
           std::string& problem, const Terminal& terminal) {
  const std::size_t slash = path.rfind('/');
  const std::string parent =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  place.leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  place.shownFolder = path.starts_with('/') ? "" : shownBase;
  if (slash != std::string::npos) {
    place.shownFolder += path.substr(0, slash + 1);
  }
  if (place.leaf.empty() || place.leaf == "." || place.leaf == "..") {
    problem = "это папка";
    return false;
  }
  const int fd = openat(base, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    problem = systemReason(errno, terminal);
    return false;
  }
  place.folder.reset(fd);
  const long most = fpathconf(fd, _PC_NAME_MAX);
  const std::size_t limit = most > 0 ? static_cast<std::size_t>(most) : NAME_MAX;
  if (place.leaf.size() > limit) {
    problem = "имя длиннее " + std::to_string(limit) + " байт";
    return false;
  }
  return true;
}

// A temporary file in the place's folder, to be renamed onto its name; with
// the mode (and owner) of `old`, the file it replaces, where there is one.
std::unique_ptr<ReportTarget> replacedTarget(Place& place, const struct stat* old,
                                             const Terminal& terminal, std::string& problem) {
  auto target = std::make_unique<ReplacedTarget>(std::move(place.folder), place.leaf,
                                                 place.shownFolder, terminal);
  if (const int error = target->create(old); error != 0) {
    problem = "в папке нельзя создать файл: " + systemReason(error, terminal);
    return nullptr;
  }
  return target;
}

// A regular file opened to check it: replaced where its folder lets the
// user rename onto it, written in place where only the file is writable.
std::unique_ptr<ReportTarget> regularTarget(Place& place, Descriptor file, const Terminal& terminal,
                                            std::string& problem) {
  struct stat old {};
  struct stat folder {};
  fstat(file.get(), &old);
  fstat(place.folder.get(), &folder);
  const uid_t user = geteuid();
  const bool sticky = (folder.st_mode & S_ISVTX) != 0;
  const bool mayRename = faccessat(place.folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 &&
                         (!sticky || user == 0 || old.st_uid == user || folder.st_uid == user);
  if (!mayRename) {
    // The file may be written but not replaced: written itself, as `>`
    // writes it.
    auto target = std::make_unique<StraightTarget>(std::move(file), true, terminal);
    target->emptyFirst();
    return target;
  }
  file.reset();
  return replacedTarget(place, &old, terminal, problem);
}

std::unique_ptr<ReportTarget> descriptorTarget(int fd, const Terminal& terminal,
                                               std::string& problem) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) {
    problem = systemReason(errno, terminal);
    return nullptr;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    problem = "дескриптор " + std::to_string(fd) + " открыт только для чтения";
    return nullptr;
  }
  Descriptor copy(fcntl(fd, F_DUPFD_CLOEXEC, 3));
  if (!copy.valid()) {
    problem = systemReason(errno, terminal);
    return nullptr;
  }
  // Shared with whoever opened it: its mode stays, and a wait for room is
  // a poll, whatever the mode.
  return std::make_unique<StraightTarget>(std::move(copy), false, terminal);
}

}  // namespace

std::string systemReason(int error, const Terminal& terminal) {
  // The C library's messages, in the locale's language where it has them:
  // loaded for this alone (the character category with them, in which they
  // come).
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  return terminal.keysAsUtf8(std::strerror(error));
}

std::unique_ptr<ReportTarget> openReportTarget(const std::string& name, Terminal& terminal,
                                               std::string& problem) {
  if (const int fd = shellDescriptor(name); fd >= 0) {
    return descriptorTarget(fd, terminal, problem);
  }
  Place place;
  if (!enter(AT_FDCWD, name, "", place, problem, terminal)) {
    return nullptr;
  }
  bool told = false;
  for (int links = 0; links <= kMostLinks;) {
    const int fd = openat(place.folder.get(), place.leaf.c_str(),
                          O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      Descriptor file(fd);
      struct stat status {};
      if (fstat(fd, &status) != 0) {
        problem = systemReason(errno, terminal);
        return nullptr;
      }
      if (S_ISREG(status.st_mode)) {
        return regularTarget(place, std::move(file), terminal, problem);
      }
      // A pipe, a device, a socket: written through this very descriptor,
      // without blocking, a wait for room letting signals in.
      return std::make_unique<StraightTarget>(std::move(file), false, terminal);
    }
    const int error = errno;
    struct stat status {};
    const bool seen =
        fstatat(place.folder.get(), place.leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (error == ENOENT && !seen) {
      return replacedTarget(place, nullptr, terminal, problem);
    }
    if ((error == ELOOP || error == EMLINK) && seen && S_ISLNK(status.st_mode)) {
      // A link: followed where the kernel itself would follow it.
      struct stat folder {};
      fstat(place.folder.get(), &folder);
      if (!linkMayBeFollowed(folder.st_mode, folder.st_uid, status.st_uid, geteuid())) {
        problem = "это ссылка пользователя " +
                  quotedName(terminal.keysAsUtf8(userName(status.st_uid))) +
                  " в общей папке, а по чужим ссылкам в такой папке отчет не пишется";
        return nullptr;
      }
      std::array<char, PATH_MAX> to{};
      const ssize_t length =
          readlinkat(place.folder.get(), place.leaf.c_str(), to.data(), to.size() - 1);
      if (length <= 0) {
        problem = systemReason(length < 0 ? errno : ENOENT, terminal);
        return nullptr;
      }
      if (++links > kMostLinks) {
        break;
      }
      Place next;
      if (!enter(place.folder.get(), std::string(to.data(), static_cast<std::size_t>(length)),
                 place.shownFolder, next, problem, terminal)) {
        return nullptr;
      }
      place = std::move(next);
      continue;
    }
    if (error == ENXIO && seen && S_ISFIFO(status.st_mode)) {
      // A pipe whose reader has not come yet: waited for, as every writer
      // of a fifo waits; a signal ends the wait.
      if (!told && isatty(STDERR_FILENO) == 1) {
        terminal.writeError("meldrok: ожидание читателя канала " +
                            quotedName(terminal.keysAsUtf8(name)));
      }
      told = true;
      posix::waitFor(-1, 0, kReaderPollMs);
      continue;
    }
    problem = error == EISDIR ? "это папка" : systemReason(error, terminal);
    return nullptr;
  }
  problem = "ссылки на него образуют цикл";
  return nullptr;
}

}  // namespace meldrok
