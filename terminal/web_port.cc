// The terminal of a web page: the page's terminal widget shows the bytes
// written and hands over the keys typed, and a read waits for them
// (Asyncify), so the program above runs as on any other terminal. The
// page's side is Module.meldrokPage (web/page.js).
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_time_error.h"
#include "terminal/platform.h"
#include "terminal/terminal.h"

namespace meldrok {
namespace {

// clang-format off
EM_JS(void, pageWrite, (const char* bytes, int size), {
  Module.meldrokPage.write(HEAPU8.slice(bytes, bytes + size));
});
// Up to `capacity` key bytes into `buffer`: how many, or -2 when `waitMs`
// (>= 0) passed with none.
EM_ASYNC_JS(int, pageReadKeys, (char* buffer, int capacity, int waitMs), {
  const keys = await Module.meldrokPage.read(capacity, waitMs);
  if (keys === null) {
    return -2;
  }
  HEAPU8.set(keys, buffer);
  return keys.length;
});
EM_JS(int, pageKeysWaiting, (), { return Module.meldrokPage.waiting() ? 1 : 0; });
// The reading view: the program runs as with piped input and output.
EM_JS(int, pageFeed, (), { return Module.meldrokPage.feed ? 1 : 0; });
EM_JS(void, pageWriteError, (const char* bytes, int size),
      { Module.meldrokPage.writeError(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, pageLineRead, (const char* bytes, int size),
      { Module.meldrokPage.lineRead(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(int, pageRows, (), { return Module.meldrokPage.rows; });
EM_JS(int, pageColumns, (), { return Module.meldrokPage.columns; });
EM_JS(void, pageEnded, (int status, const char* hint, const char* again),
      { Module.meldrokPage.ended(status, UTF8ToString(hint), UTF8ToString(again)); });
// clang-format on

constexpr int kInterruptSignal = 2;  // reported as SIGINT is on POSIX
constexpr char kCtrlC = '\x03';

class WebPort final : public TerminalPort {
 public:
  // The screen view is a terminal of 80x25; the reading view (feed) a
  // pipe in and a file out, each screen after a form feed.
  [[nodiscard]] Traits traits() const override {
    if (feed_) {
      return {};
    }
    return {.liveKeyboard = true,
            .typedByHand = true,
            .screenIsTerminal = true,
            .errorIsTerminal = true,
            .pages = true,
            .cursorKeys = true};
  }
  void write(std::string_view bytes) override {
    pageWrite(bytes.data(), static_cast<int>(bytes.size()));
  }
  void writeError(std::string_view bytes) override {
    if (feed_) {
      pageWriteError(bytes.data(), static_cast<int>(bytes.size()));
    } else {
      write(bytes);
    }
  }
  void lineRead(std::string_view keys) override {
    pageLineRead(keys.data(), static_cast<int>(keys.size()));
  }
  // Ctrl+C is the page's Ctrl+Break: it ends the run, as SIGINT does, once
  // the keys that came before it are read (a run fed its answers again and
  // stopped at once keeps every one).
  int readKeys(std::string& keys, int waitMs) override {
    if (interrupted_) {
      throw RunTimeError::bySignal(kInterruptSignal, kInterrupted);
    }
    std::array<char, 4096> chunk{};
    const int got = pageReadKeys(chunk.data(), static_cast<int>(chunk.size()), waitMs);
    if (got <= 0) {
      return kNoKey;
    }
    std::string_view typed(chunk.data(), static_cast<std::size_t>(got));
    if (const std::size_t at = typed.find(kCtrlC); at != std::string_view::npos) {
      interrupted_ = true;
      typed = typed.substr(0, at);
      if (typed.empty()) {
        throw RunTimeError::bySignal(kInterruptSignal, kInterrupted);
      }
    }
    keys += typed;
    return static_cast<int>(typed.size());
  }
  bool keysWaiting() override { return pageKeysWaiting() != 0; }
  [[nodiscard]] WindowSize windowSize() const override { return {pageRows(), pageColumns()}; }
  bool clear(std::string& pending) override {
    pending += feed_ ? "\f" : "\x1b[H\x1b[2J";
    return !feed_;
  }
  void pagerRow(bool show) override { write(show ? "\x1b[7m--Далее--\x1b[m" : "\r\x1b[K"); }
  // The page's status says what the prompt expected, too; "Повторить
  // ответы" feeds a new run `again`.
  void ended(int status, std::string_view hint, std::string_view again) override {
    pageEnded(status, std::string(hint).c_str(), std::string(again).c_str());
  }

 private:
  bool feed_ = pageFeed() != 0;
  bool interrupted_ = false;
};

}  // namespace

// A page always records the session, to offer both reports to save.
ReportPlan platformReports(const std::string& /*requested*/) {
  return {{"meldrok.html", "meldrok.txt"}, false};
}

std::vector<std::string> platformArguments(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

std::unique_ptr<Terminal> openPlatformTerminal() {
  return std::make_unique<Terminal>(std::make_unique<WebPort>());
}

}  // namespace meldrok
