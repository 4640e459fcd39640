#include "app/report_file.h"

#include <filesystem>
#include <system_error>

#include "console/run_time_error.h"

#ifdef _WIN32
#include <windows.h>

#include <array>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace meldrok {
namespace {

namespace fs = std::filesystem;

// A report for a pipe or a device waits for the end of the run in memory up
// to this size, then goes out as it comes.
constexpr std::size_t kHoldAtMost = std::size_t{1} << 20;

constexpr std::intptr_t kNoHandle = -1;

// The file a chain of links ends in (`path` itself when it is no link);
// false when the chain does not end.
bool followLinks(fs::path& path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
      return true;
    }
    const fs::path to = fs::read_symlink(path, error);
    if (error) {
      return true;  // the open says what is wrong
    }
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return false;
}

#ifdef _WIN32

fs::path pathOf(const std::string& name) {
  const int length = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide.data(), length);
  wide.resize(wide.size() - 1);
  return wide;
}

std::string shownPath(const fs::path& path, const Terminal& /*terminal*/) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

HANDLE handleOf(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);  // NOLINT(performance-no-int-to-ptr)
}

std::intptr_t openExisting(const fs::path& path, int& error) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  error = file == INVALID_HANDLE_VALUE ? static_cast<int>(GetLastError()) : 0;
  return file == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<std::intptr_t>(file);
}

// A file of a short name of its own in `folder`, as a new file is made there.
std::intptr_t createTemporary(const fs::path& folder, const fs::path& /*like*/, fs::path& name,
                              int& error) {
  const DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16U);
  for (DWORD attempt = 0; attempt < 100; ++attempt) {
    std::array<wchar_t, 16> suffix{};
    swprintf(suffix.data(), suffix.size(), L"%06x", (seed + attempt * 7919U) & 0xFFFFFFU);
    const fs::path path = folder / (std::wstring(L".meldrok-") + suffix.data());
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      name = path;
      return reinterpret_cast<std::intptr_t>(file);
    }
    error = static_cast<int>(GetLastError());
    if (error != ERROR_FILE_EXISTS) {
      break;
    }
  }
  return kNoHandle;
}

bool writeAll(std::intptr_t handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (WriteFile(handleOf(handle), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                  nullptr) == 0 ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool closeHandle(std::intptr_t handle) {
  return CloseHandle(handleOf(handle)) != 0;
}

// The system's own words for a Windows error, in UTF-8.
std::string systemReason(int error, const Terminal& /*terminal*/) {
  std::array<wchar_t, 512> text{};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, static_cast<DWORD>(error), 0, text.data(),
                                      static_cast<DWORD>(text.size()), nullptr);
  std::wstring wide(text.data(), length);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) {
    wide.pop_back();
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

constexpr int kNoReader = ERROR_PIPE_NOT_CONNECTED;

#else

fs::path pathOf(const std::string& name) {
  return name;
}

std::string shownPath(const fs::path& path, const Terminal& terminal) {
  return terminal.keysAsUtf8(path.string());
}

std::intptr_t openExisting(const fs::path& path, int& error) {
  // Without a wait for a reader: a pipe nobody reads is refused at once.
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  return fd;
}

// A file of a short name of its own in `folder`, with the mode a new file
// gets there; with that of `like` (and its owner and group where the user
// may set them) when it is a regular file.
std::intptr_t createTemporary(const fs::path& folder, const fs::path& like, fs::path& name,
                              int& error) {
  const std::string pattern = (folder / ".meldrok-XXXXXX").string();
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return kNoHandle;
  }
  name = path.data();
  struct stat old {};
  if (stat(like.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // The user may set neither: the new file stays the user's own.
    }
    fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  }
  return fd;
}

bool writeAll(std::intptr_t handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(handle), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool closeHandle(std::intptr_t handle) {
  return close(static_cast<int>(handle)) == 0;
}

// The system's own words for `error`, in the locale's language where the C
// library has them: its messages are loaded for this alone (the character
// category with them, in which they come).
std::string systemReason(int error, const Terminal& terminal) {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  return terminal.keysAsUtf8(std::strerror(error));
}

constexpr int kNoReader = ENXIO;

#endif

}  // namespace

std::string ReportFile::reason(int error) const {
  return systemReason(error, *terminal_);
}

bool ReportFile::open(const std::string& name, const Terminal& terminal, std::string& problem) {
  terminal_ = &terminal;
  const fs::path file = pathOf(name);
  std::error_code error;
  const fs::file_status status = fs::status(file, error);  // through every link
  if (fs::is_directory(status)) {
    problem = "это папка";
    return false;
  }
  int failure = 0;
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A pipe or a device: never renamed over, nothing made beside it.
    handle_ = openExisting(file, failure);
    if (handle_ == kNoHandle) {
      problem = failure == kNoReader ? "этот канал никто не читает" : reason(failure);
      return false;
    }
    open_ = true;
    return true;
  }
  fs::path target = file;
  if (!followLinks(target)) {
    problem = "ссылки на него образуют цикл";
    return false;
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  handle_ = createTemporary(folder, target, temporary_, failure);
  if (handle_ == kNoHandle) {
    problem =
        "в папке '" + shownPath(folder, terminal) + "' нельзя создать файл: " + reason(failure);
    return false;
  }
  target_ = target;
  open_ = true;
  return true;
}

void ReportFile::write(std::string_view bytes) {
  if (!open_ || failed_) {
    return;
  }
  if (temporary_.empty()) {
    held_ += bytes;
    if (held_.size() >= kHoldAtMost) {
      writeOut(held_);
      held_.clear();
    }
    return;
  }
  writeOut(bytes);
}

void ReportFile::writeOut(std::string_view bytes) {
  if (!writeAll(handle_, bytes)) {
    failed_ = true;
    discard();
    throw RunTimeError(kWriteFailed);
  }
}

void ReportFile::keep() {
  if (!open_ || failed_) {
    return;
  }
  if (temporary_.empty()) {
    writeOut(held_);
    held_.clear();
    open_ = false;
    closeHandle(handle_);
    return;
  }
  open_ = false;
  if (!closeHandle(handle_)) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
    temporary_.clear();
    throw RunTimeError(kWriteFailed);
  }
  std::error_code error;
  fs::rename(temporary_, target_, error);
  if (error) {
    // The report is complete: it stays where it is, and the user is told.
    const Terminal& terminal = *terminal_;
    throw RunTimeError::explained(
        kWriteFailed, "meldrok: отчет не удается поместить в '" + shownPath(target_, terminal) +
                          "': " + reason(error.value()) + "; отчет сохранен в '" +
                          shownPath(temporary_, terminal) + "'");
  }
  temporary_.clear();
}

void ReportFile::discard() {
  if (!open_) {
    return;
  }
  open_ = false;
  closeHandle(handle_);
  if (!temporary_.empty()) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
    temporary_.clear();
  }
}

ReportFile::~ReportFile() {
  discard();
}

}  // namespace meldrok
