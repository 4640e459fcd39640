// Arbitrary keys at a live terminal: the pager, the line editor echoing
// into a window that changes its size, the character-set converter both
// ways and both reports, through a whole session. The first byte chooses
// the window, the character set, the report and whether the keys are typed
// ahead; in the keys, 0x00 and the two bytes after it resize the window.
// A sanitizer report, a hang or an end the program cannot give is a
// finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "app/program.h"
#include "report/report.h"
#include "terminal/charset.h"
#include "terminal/terminal.h"

namespace {

using namespace meldrok;

void require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

class FuzzedTerminal final : public TerminalPort {
 public:
  FuzzedTerminal(std::string keys, bool eightBit, bool typedAhead, int rows, int columns)
      : keys_(std::move(keys)),
        converter_(eightBit ? "IBM866" : "UTF-8"),
        typedAhead_(typedAhead),
        rows_(rows),
        columns_(columns) {}

  [[nodiscard]] Traits traits() const override {
    return {.liveKeyboard = true,
            .utf8Keys = !converter_.active(),
            .screenIsTerminal = true,
            .errorIsTerminal = true,
            .pages = true,
            .cursorKeys = true};
  }
  [[nodiscard]] std::string keysAsUtf8(std::string_view keys) const override {
    return converter_.toUtf8(keys);
  }

 private:
  void convertText(std::string_view utf8, std::string& out) override {
    converter_.convert(utf8, out);
  }
  void write(std::string_view bytes) override { written_ += bytes.size(); }
  void writeError(std::string_view /*bytes*/) override {}
  int readKeys(std::string& keys, int waitMs) override {
    if (waitMs >= 0 && !typedAhead_) {
      return kNoKey;
    }
    while (next_ < keys_.size() && keys_[next_] == '\0') {
      // A new window size; the keys go on.
      rows_ = next_ + 1 < keys_.size() ? static_cast<unsigned char>(keys_[next_ + 1]) % 60 : 25;
      columns_ = next_ + 2 < keys_.size() ? static_cast<unsigned char>(keys_[next_ + 2]) % 200 : 80;
      changed_ = true;
      next_ += 3;
    }
    if (next_ >= keys_.size()) {
      return kEndOfInput;
    }
    keys += keys_[next_++];
    return 1;
  }
  bool keysWaiting() override { return typedAhead_ && next_ < keys_.size(); }
  [[nodiscard]] WindowSize windowSize() const override { return {rows_, columns_}; }
  bool windowChanged() override { return std::exchange(changed_, false); }
  void pagerRow(bool /*show*/) override {}
  bool clear(std::string& pending) override {
    pending += "\x1b[H\x1b[2J";
    return true;
  }

  std::string keys_;
  std::size_t next_ = 0;
  CharsetConverter converter_;
  bool typedAhead_;
  int rows_;
  int columns_;
  bool changed_ = false;
  std::size_t written_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const unsigned choice = data[0];
  Terminal terminal(std::make_unique<FuzzedTerminal>(
      std::string(reinterpret_cast<const char*>(data + 1), size - 1), (choice & 1U) != 0,
      (choice & 2U) != 0, 5 + static_cast<int>(choice >> 4U), (choice & 8U) != 0 ? 40 : 80));
  std::string problem;
  const std::string name =
      "/tmp/meldrok-fuzz-" + std::to_string(getpid()) + ((choice & 4U) != 0 ? ".html" : ".txt");
  Reports reports;
  Console console(terminal, &reports);
  require(reports.add(name, {"Объект & <b>", "", "Автор"}, console, problem));
  DesignLoads loads;
  ProfileCatalogue catalogue;
  SelectionState selection;
  CalculationLog log;
  const RunEnding ending =
      runReported(console, [&] { runProgram(loads, catalogue, selection, log, console); });
  require(ending.status == 0 || ending.status == kInvalidNumber ||
          ending.status == kDivisionByZero || ending.status == kFloatOverflow ||
          ending.status == kInvalidFloatOperation);
  require(runReported(console, [&] { reports.finish(loads, catalogue, log, ending); }).status == 0);
  return 0;
}
