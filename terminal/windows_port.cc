// Standard input and output of a Windows process: the only place that
// touches the console.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_time_error.h"
#include "base/utf8.h"
#include "terminal/platform.h"
#include "terminal/terminal.h"

namespace meldrok {
namespace {

constexpr int kInterruptSignal = 2;  // reported as SIGINT is on POSIX

// Set by the console's control handler, which runs in a thread of its own;
// the event wakes a read that waits for keys.
volatile LONG gInterrupted = 0;
HANDLE gInterruptEvent = nullptr;

BOOL WINAPI onControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    InterlockedExchange(&gInterrupted, 1);
    SetEvent(gInterruptEvent);
    return TRUE;
  }
  return FALSE;
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

std::wstring toUtf16(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

// Writes all of `bytes`: UTF-16 on a console, the bytes themselves elsewhere.
bool writeAll(HANDLE handle, bool console, std::string_view bytes) {
  if (console) {
    const std::wstring wide = toUtf16(bytes);
    std::size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      if (WriteConsoleW(handle, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                        &written, nullptr) == 0 ||
          written == 0) {
        return false;
      }
      done += written;
    }
    return true;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0 ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// A console screen gets UTF-16 through WriteConsoleW; a pipe or a file gets
// the UTF-8 bytes as they are. The keyboard's input mode is the editor's for
// the whole run and restored on every way out; Ctrl+C and Ctrl+Break become
// a RunTimeError at the next read.
class WindowsPort final : public TerminalPort {
 public:
  WindowsPort();
  WindowsPort(const WindowsPort&) = delete;
  WindowsPort& operator=(const WindowsPort&) = delete;
  ~WindowsPort() override;

  // The console steps back over a wrapped row by itself: Backspace only.
  [[nodiscard]] Traits traits() const override {
    return {.liveKeyboard = keyboardIsConsole_,
            .typedByHand = keyboardIsConsole_,
            .screenIsTerminal = screenIsConsole_,
            .errorIsTerminal = errorIsConsole_,
            .pages = keyboardIsConsole_ && screenIsConsole_};
  }
  void write(std::string_view bytes) override;
  void writeError(std::string_view bytes) override;
  int readKeys(std::string& keys, int waitMs) override;
  bool keysWaiting() override;
  [[nodiscard]] WindowSize windowSize() const override;
  bool clear(std::string& pending) override;
  void pagerRow(bool show) override;
  bool windowChanged() override;
  void ended(int status, std::string_view hint, std::string_view again) override;

 private:
  bool readConsoleKeys(std::string& keys, int waitMs);
  bool readStream(std::string& keys);
  void checkInterrupt() const;

  HANDLE input_;
  HANDLE output_;
  HANDLE error_;
  bool keyboardIsConsole_;
  bool screenIsConsole_;
  bool errorIsConsole_;
  bool inputIsPipe_ = false;
  bool inputEnded_ = false;
  DWORD savedMode_ = 0;
  wchar_t highSurrogate_ = 0;
  WindowSize lastSize_;
};

WindowsPort::WindowsPort()
    : input_(GetStdHandle(STD_INPUT_HANDLE)),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      error_(GetStdHandle(STD_ERROR_HANDLE)),
      keyboardIsConsole_(isConsole(input_)),
      screenIsConsole_(isConsole(output_)),
      errorIsConsole_(isConsole(error_)) {
  inputIsPipe_ = !keyboardIsConsole_ && GetFileType(input_) == FILE_TYPE_PIPE;
  gInterrupted = 0;
  gInterruptEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onControl, TRUE);
  if (keyboardIsConsole_) {
    // Keys one by one with no echo of the console's own; Ctrl+C stays a
    // control event.
    GetConsoleMode(input_, &savedMode_);
    const DWORD mode = (savedMode_ & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                         ENABLE_VIRTUAL_TERMINAL_INPUT)) |
                       ENABLE_PROCESSED_INPUT;
    SetConsoleMode(input_, mode);
  }
}

WindowsPort::~WindowsPort() {
  if (keyboardIsConsole_) {
    SetConsoleMode(input_, savedMode_);
  }
  SetConsoleCtrlHandler(onControl, FALSE);
  if (gInterruptEvent != nullptr) {
    CloseHandle(gInterruptEvent);
    gInterruptEvent = nullptr;
  }
}

// A console window of its own (a double click) closes when the program
// ends: after a run-time error or Ctrl+C it stays until a key is pressed, so
// the message can be read.
void WindowsPort::ended(int status, std::string_view /*hint*/, std::string_view /*again*/) {
  std::array<DWORD, 2> processes{};
  if (status < kWriteFailed || !keyboardIsConsole_ || !screenIsConsole_ ||
      GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) != 1) {
    return;
  }
  writeAll(output_, true, "Нажмите любую клавишу, чтобы закрыть окно.");
  FlushConsoleInputBuffer(input_);
  ResetEvent(gInterruptEvent);
  const std::array<HANDLE, 2> waitFor{input_, gInterruptEvent};
  for (;;) {
    if (WaitForMultipleObjects(static_cast<DWORD>(waitFor.size()), waitFor.data(), FALSE,
                               INFINITE) != WAIT_OBJECT_0) {
      return;  // Ctrl+C, or the wait failed
    }
    INPUT_RECORD record{};
    DWORD count = 0;
    if (ReadConsoleInputW(input_, &record, 1, &count) == 0) {
      return;
    }
    if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0) {
      return;
    }
  }
}

void WindowsPort::checkInterrupt() const {
  if (gInterrupted != 0) {
    throw RunTimeError::bySignal(kInterruptSignal, kInterrupted);
  }
}

void WindowsPort::write(std::string_view bytes) {
  if (!writeAll(output_, screenIsConsole_, bytes)) {
    throw RunTimeError(kWriteFailed);
  }
}

int WindowsPort::readKeys(std::string& keys, int waitMs) {
  checkInterrupt();
  const std::size_t before = keys.size();
  const bool got = keyboardIsConsole_ ? readConsoleKeys(keys, waitMs) : readStream(keys);
  checkInterrupt();
  if (!got) {
    return inputEnded_ ? kEndOfInput : kNoKey;
  }
  return static_cast<int>(keys.size() - before);
}

// A key event with a character, or one of the editing keys.
bool typesSomething(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || record.Event.KeyEvent.bKeyDown == 0) {
    return false;
  }
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_ESCAPE:
    case VK_BACK:
    case VK_RETURN:
      return true;
    default:
      return record.Event.KeyEvent.uChar.UnicodeChar != 0;
  }
}

bool WindowsPort::keysWaiting() {
  if (!keyboardIsConsole_) {
    return false;
  }
  std::array<INPUT_RECORD, 64> records{};
  DWORD count = 0;
  if (PeekConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &count) == 0) {
    return false;
  }
  return std::any_of(records.begin(), records.begin() + count, typesSomething);
}

// Key events into UTF-8 bytes. A console key event is a whole key, never
// part of an escape sequence, so a wait for the rest of one ends at once.
bool WindowsPort::readConsoleKeys(std::string& keys, int waitMs) {
  if (waitMs >= 0) {
    return false;
  }
  const std::size_t before = keys.size();
  const std::array<HANDLE, 2> waitFor{input_, gInterruptEvent};
  while (keys.size() == before) {
    WaitForMultipleObjects(static_cast<DWORD>(waitFor.size()), waitFor.data(), FALSE, INFINITE);
    if (gInterrupted != 0) {
      return false;
    }
    std::array<INPUT_RECORD, 64> records{};
    DWORD count = 0;
    if (ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &count) ==
        0) {
      inputEnded_ = true;
      return false;
    }
    for (DWORD i = 0; i < count; ++i) {
      const INPUT_RECORD& record = records[i];
      if (!typesSomething(record)) {
        continue;  // cursor, function and other keys with no character
      }
      wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
      // The editing keys by their key codes: not every console gives them
      // their control characters.
      switch (record.Event.KeyEvent.wVirtualKeyCode) {
        case VK_ESCAPE:
          c = L'\x1b';
          break;
        case VK_BACK:
          c = L'\b';
          break;
        case VK_RETURN:
          c = L'\r';
          break;
        default:
          break;
      }
      for (WORD n = 0; n < record.Event.KeyEvent.wRepeatCount; ++n) {
        if (c >= 0xD800 && c < 0xDC00) {
          highSurrogate_ = c;
        } else if (c >= 0xDC00 && c < 0xE000) {
          if (highSurrogate_ != 0) {
            utf8::append(0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) +
                             (static_cast<char32_t>(c) - 0xDC00),
                         keys);
          }
          highSurrogate_ = 0;
        } else {
          utf8::append(static_cast<char32_t>(c), keys);
        }
      }
    }
  }
  return true;
}

// A pipe or a file: the bytes as they come. An anonymous pipe cannot be
// waited on together with the interrupt, so an empty one is looked at again
// after a few milliseconds.
bool WindowsPort::readStream(std::string& keys) {
  if (inputEnded_) {
    return false;
  }
  if (inputIsPipe_) {
    for (;;) {
      DWORD available = 0;
      if (PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) == 0 || available > 0) {
        break;  // data, or the end (which the read then reports)
      }
      if (WaitForSingleObject(gInterruptEvent, 5) == WAIT_OBJECT_0) {
        return false;
      }
    }
  }
  std::array<char, 4096> chunk;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  DWORD got = 0;
  if (ReadFile(input_, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) == 0 ||
      got == 0) {
    inputEnded_ = true;
    return false;
  }
  keys.append(chunk.data(), got);
  return true;
}

bool WindowsPort::clear(std::string& pending) {
  if (!screenIsConsole_) {
    pending += '\f';
    return false;
  }
  write(pending);  // what came before goes out before the window is blanked
  pending.clear();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) != 0) {
    // The visible window is blanked and the cursor put at its top left.
    const auto width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    const auto height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
    DWORD done = 0;
    for (SHORT row = 0; row < height; ++row) {
      const COORD start{info.srWindow.Left, static_cast<SHORT>(info.srWindow.Top + row)};
      FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(width), start, &done);
      FillConsoleOutputAttribute(output_, info.wAttributes, static_cast<DWORD>(width), start,
                                 &done);
    }
    SetConsoleCursorPosition(output_, COORD{info.srWindow.Left, info.srWindow.Top});
  }
  return true;
}
TerminalPort::WindowSize WindowsPort::windowSize() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!screenIsConsole_ || GetConsoleScreenBufferInfo(output_, &info) == 0) {
    return {};
  }
  return {info.srWindow.Bottom - info.srWindow.Top + 1,
          info.srWindow.Right - info.srWindow.Left + 1};
}

// The console has no signal for it: the size is looked at again.
bool WindowsPort::windowChanged() {
  const WindowSize size = windowSize();
  const bool changed = size.rows != lastSize_.rows || size.columns != lastSize_.columns;
  lastSize_ = size;
  return changed;
}

// In reverse video: the screen's colours swapped while the prompt is written.
void WindowsPort::pagerRow(bool show) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const bool colours = GetConsoleScreenBufferInfo(output_, &info) != 0;
  if (!show) {
    write("\r         \r");
    return;
  }
  if (colours) {
    const WORD attributes = info.wAttributes;
    SetConsoleTextAttribute(output_,
                            static_cast<WORD>((attributes & 0xFF00) | ((attributes & 0x0F) << 4) |
                                              ((attributes & 0xF0) >> 4)));
    write("--Далее--");
    SetConsoleTextAttribute(output_, attributes);
  } else {
    write("--Далее--");
  }
}

void WindowsPort::writeError(std::string_view bytes) {
  writeAll(error_, errorIsConsole_, bytes);
}

}  // namespace

ReportPlan platformReports(const std::string& requested) {
  return {requested.empty() ? std::vector<std::string>{} : std::vector<std::string>{requested}};
}

std::vector<std::string> platformArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(length, 1)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    arguments.push_back(std::move(utf8));
  }
  LocalFree(static_cast<HLOCAL>(wide));
  return arguments;
}

std::unique_ptr<Terminal> openPlatformTerminal() {
  return std::make_unique<Terminal>(std::make_unique<WindowsPort>());
}

}  // namespace meldrok
