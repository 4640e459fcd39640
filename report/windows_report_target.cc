// A report's file on Windows: a regular file is written beside itself and
// replaced when complete; a device or a pipe is written straight.
#include <windows.h>

#include <array>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "report/quoted_name.h"
#include "report/report_target.h"

namespace meldrok {
namespace {

namespace fs = std::filesystem;

// The system's own words for a Windows error, in UTF-8.
std::string systemReason(int error) {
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

// A name of the command line (UTF-8) as a path, opened by its wide name.
fs::path pathOf(const std::string& name) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide.data(), length);
  wide.resize(wide.size() - 1);
  return wide;
}

std::string shownPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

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

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  [[nodiscard]] HANDLE get() const { return handle_; }
  [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (valid()) {
      CloseHandle(handle_);
    }
    handle_ = handle;
  }
  bool close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

[[noreturn]] void failWithLastError() {
  failWrite(systemReason(static_cast<int>(GetLastError())));
}

void writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0 ||
        written == 0) {
      failWithLastError();
    }
    bytes.remove_prefix(written);
  }
}

// A pipe or a device, written as it comes.
class DeviceTarget final : public ReportTarget {
 public:
  explicit DeviceTarget(HANDLE handle) : handle_(handle) {}
  [[nodiscard]] bool renamedIntoPlace() const override { return false; }
  void write(std::string_view bytes, bool /*patient*/) override { writeAll(handle_.get(), bytes); }
  void commit() override {
    if (!handle_.close()) {
      failWithLastError();
    }
  }
  void discard() override { handle_.reset(); }
  [[nodiscard]] std::string temporaryPath() const override { return {}; }

 private:
  Handle handle_;
};

// A file of its own beside the target, renamed onto it when complete.
class ReplacedTarget final : public ReportTarget {
 public:
  explicit ReplacedTarget(fs::path target) : target_(std::move(target)) {}
  ~ReplacedTarget() override { discard(); }
  ReplacedTarget(const ReplacedTarget&) = delete;
  ReplacedTarget& operator=(const ReplacedTarget&) = delete;

  // A file of a short name of its own in the target's folder, as a new
  // file is made there; 0 or the error.
  int create() {
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    const DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16U);
    int error = 0;
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
      std::array<wchar_t, 16> suffix{};
      swprintf(suffix.data(), suffix.size(), L"%06x", (seed + attempt * 7919U) & 0xFFFFFFU);
      const fs::path path = folder / (std::wstring(L".meldrok-") + suffix.data());
      const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        file_.reset(file);
        temporary_ = path;
        return 0;
      }
      error = static_cast<int>(GetLastError());
      if (error != ERROR_FILE_EXISTS) {
        break;
      }
    }
    return error;
  }

  [[nodiscard]] bool renamedIntoPlace() const override { return true; }
  void write(std::string_view bytes, bool /*patient*/) override { writeAll(file_.get(), bytes); }
  void commit() override {
    if (!file_.close()) {
      const DWORD error = GetLastError();
      discard();
      failWrite(systemReason(static_cast<int>(error)));
    }
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (!error) {
      temporary_.clear();
      return;
    }
    // The report is complete: it stays where it is, and the user is told.
    const std::string kept = shownPath(temporary_);
    temporary_.clear();
    failWrite("не удается поместить его на место: " + systemReason(error.value()) +
              "; отчет сохранен в " + quotedName(kept));
  }
  void discard() override {
    file_.reset();
    if (!temporary_.empty()) {
      std::error_code ignored;
      fs::remove(temporary_, ignored);
      temporary_.clear();
    }
  }
  [[nodiscard]] std::string temporaryPath() const override { return shownPath(temporary_); }

 private:
  fs::path target_;
  Handle file_;
  fs::path temporary_;
};

}  // namespace

std::string keptAnswersPath() {
  std::array<wchar_t, 32768> folder{};
  const DWORD length =
      GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), static_cast<DWORD>(folder.size()));
  if (length == 0 || length >= folder.size()) {
    return {};
  }
  return shownPath(fs::path(std::wstring(folder.data(), length)) / L"meldrok" / L"answers.txt");
}

bool replaceKeptFile(const std::string& path, std::string_view bytes, Console& /*console*/,
                     std::string& problem) {
  const fs::path file = pathOf(path);
  std::error_code ignored;
  fs::create_directories(file.parent_path(), ignored);
  ReplacedTarget target(file);
  if (const int failure = target.create(); failure != 0) {
    problem = systemReason(failure);
    return false;
  }
  try {
    target.write(bytes, true);
    target.commit();  // a rename replaces a link rather than follow it
  } catch (const RunTimeError& error) {
    problem = error.message();
    return false;
  }
  return true;
}

bool readKeptFile(const std::string& path, std::string& bytes, Console& /*console*/,
                  std::string& problem) {
  const Handle file(CreateFileW(pathOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!file.valid() || GetFileInformationByHandle(file.get(), &information) == 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const DWORD error = GetLastError();
    problem = file.valid() ? "это ссылка, а по ссылке ответы не читаются"
              : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                  ? ""
                  : systemReason(static_cast<int>(error));
    return false;
  }
  std::array<char, 4096> chunk{};
  DWORD got = 0;
  while (bytes.size() < (std::size_t{1} << 20) &&
         ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) != 0 &&
         got > 0) {
    bytes.append(chunk.data(), got);
  }
  return true;
}

bool removeKeptFile(const std::string& path, std::string& problem) {
  if (DeleteFileW(pathOf(path).c_str()) == 0 && GetLastError() != ERROR_FILE_NOT_FOUND) {
    problem = systemReason(static_cast<int>(GetLastError()));
    return false;
  }
  return true;
}

std::unique_ptr<ReportTarget> openReportTarget(const std::string& name, Console& /*console*/,
                                               std::string& problem) {
  // What Windows would refuse only at the end is refused now.
  if (problem = windowsRefuses(name); !problem.empty()) {
    return nullptr;
  }
  const fs::path file = pathOf(name);
  std::error_code error;
  const fs::file_status status = fs::status(file, error);  // through every link
  if (fs::is_directory(status)) {
    problem = "это папка";
    return nullptr;
  }
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A pipe or a device: never renamed over, nothing made beside it.
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD failure = GetLastError();
      problem = failure == ERROR_PIPE_NOT_CONNECTED ? "этот канал никто не читает"
                                                    : systemReason(static_cast<int>(failure));
      return nullptr;
    }
    return std::make_unique<DeviceTarget>(handle);
  }
  fs::path target = file;
  if (!followLinks(target)) {
    problem = "ссылки на него образуют цикл";
    return nullptr;
  }
  if (fs::exists(status)) {
    // What the user could not write is refused now, not after the session.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      problem = systemReason(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  auto replaced = std::make_unique<ReplacedTarget>(target);
  if (const int failure = replaced->create(); failure != 0) {
    problem = "в папке нельзя создать файл: " + systemReason(failure);
    return nullptr;
  }
  return replaced;
}

}  // namespace meldrok
