#include "app/report_file.h"

#include "console/run_time_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#endif

namespace meldrok {

#ifdef _WIN32
namespace {

std::wstring wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), length);
  out.resize(out.size() - 1);
  return out;
}

std::string lastError() {
  char text[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), 0, text, sizeof text, nullptr);
  std::string reason(text);
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason;
}

}  // namespace

bool ReportFile::open(const std::string& path, std::string& reason) {
  path_ = path;
  temporary_ = path + ".tmp" + std::to_string(GetCurrentProcessId());
  HANDLE file = CreateFileW(wide(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = lastError();
    return false;
  }
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    DeleteFileW(wide(temporary_).c_str());
    reason = "is a folder";
    return false;
  }
  handle_ = file;
  open_ = true;
  return true;
}

void ReportFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ==
            0 ||
        written == 0) {
      throw RunTimeError(kWriteFailed);
    }
    bytes.remove_prefix(written);
  }
}

void ReportFile::keep() {
  if (!open_) {
    return;
  }
  open_ = false;
  const bool closed = CloseHandle(handle_) != 0;
  if (!closed ||
      MoveFileExW(wide(temporary_).c_str(), wide(path_).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    DeleteFileW(wide(temporary_).c_str());
    throw RunTimeError(kWriteFailed);
  }
}

void ReportFile::discard() {
  if (open_) {
    open_ = false;
    CloseHandle(handle_);
    DeleteFileW(wide(temporary_).c_str());
  }
}

#else

namespace {

int descriptor(void* handle) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

}  // namespace

bool ReportFile::open(const std::string& path, std::string& reason) {
  path_ = path;
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  std::vector<char> name(path.begin(), path.end());
  for (const char c : std::string_view(".XXXXXX")) {
    name.push_back(c);
  }
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // As a file the user creates: what the umask leaves of rw for everyone
  // (mkstemp gives the owner alone).
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  temporary_.assign(name.data());
  handle_ =
      reinterpret_cast<void*>(static_cast<std::intptr_t>(fd));  // NOLINT(performance-no-int-to-ptr)
  open_ = true;
  return true;
}

void ReportFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor(handle_), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      throw RunTimeError(kWriteFailed);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ReportFile::keep() {
  if (!open_) {
    return;
  }
  open_ = false;
  const bool closed = close(descriptor(handle_)) == 0;
  if (!closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    unlink(temporary_.c_str());
    throw RunTimeError(kWriteFailed);
  }
}

void ReportFile::discard() {
  if (open_) {
    open_ = false;
    close(descriptor(handle_));
    unlink(temporary_.c_str());
  }
}

#endif

ReportFile::~ReportFile() {
  discard();
}

}  // namespace meldrok
