/*
 * Takes down a console session into one or more report files. The ending of the file's name picks
 * the form: a transcript passes each event on to its file as it comes, while a page gathers lines
 * into screens and writes them only at the end. The outer collection hands each event to its
 * reports in the order they were added. A report must be opened before it takes events, and
 * finishing comes last, since that puts the file in place.
 */
#include "report/report.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

#include "report/quoted_name.h"
#include "report/report_page.h"

namespace meldrok {
namespace {

// A FILE name that asks for the page.
bool wantsPage(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // The last dot must lie in the file's own name: "out.html/report" has a separator after its dot,
  // so it gets a transcript.
  if (dot == std::string::npos || name.find_first_of("/\\", dot) != std::string::npos) {
    return false;
  }
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return extension == "html" || extension == "htm";
}

// A title field on a line of its own: a control character would break it.
std::string oneLine(std::string text) {
  for (char& c : text) {
    // The cast keeps the bytes of Cyrillic letters, negative where char is signed, from counting
    // as below 0x20.
    if (static_cast<unsigned char>(c) < 0x20) {
      c = ' ';
    }
  }
  return text;
}

class TextReport final : public Report {
 public:
  // With no field given the head stays empty, without even the blank line, and the transcript
  // begins with the session itself.
  explicit TextReport(const TitleBlock& title) {
    for (const auto& [name, value] :
         {std::pair{"Объект: ", &title.object}, std::pair{"Разработал: ", &title.author},
          std::pair{"Проверил: ", &title.checker}}) {
      if (!value->empty()) {
        head_ += name + oneLine(*value) + "\n";
      }
    }
    if (!head_.empty()) {
      head_ += "\n";
    }
  }
  // Called once the file is open: a write before that is dropped without an error, so the
  // constructor could not do this.
  void started() { file_.write(head_); }

  void text(std::string_view utf8) override { file_.write(utf8); }
  void cleared() override { file_.write("\f"); }
  void lineRead(std::string_view line, bool /*pause*/) override {
    file_.write(line);
    file_.write("\n");
  }
  void finish(const DesignLoads& /*loads*/, const ProfileCatalogue& /*catalogue*/,
              const CalculationLog& /*log*/, const RunEnding& ending) override {
    file_.commit(ending.signalNumber == 0);
  }

 private:
  std::string head_;
};

class PageReport final : public Report {
 public:
  explicit PageReport(TitleBlock title) : title_(std::move(title)), started_(std::time(nullptr)) {
    // It also keeps screens_ from ever being empty, which back() in add and begin() + 1 in finish
    // rely on.
    screens_.emplace_back();  // the title screen, before the first clearing
  }

  void text(std::string_view utf8) override;
  void cleared() override;
  void lineRead(std::string_view line, bool pause) override;
  void finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
              const CalculationLog& log, const RunEnding& ending) override;

 private:
  // The exchange leaves partial_ empty for certain, which a plain move does not promise.
  void endPartial() { add({std::exchange(partial_, std::string()), {}, false}); }
  void add(ScreenLine line);

  TitleBlock title_;
  std::time_t started_;
  // The screens as lines, the first kMostScreenLines of them only.
  std::vector<Screen> screens_;
  std::string partial_;
  // Counts lines over all the screens. Once it reaches kMostScreenLines it never falls, so what is
  // kept is an unbroken beginning of the session.
  std::size_t kept_ = 0;
  std::size_t leftOut_ = 0;
};

// Text may come in pieces that end anywhere: "a\nb" and then "c\n" give the lines "a" and "bc",
// with "b" waiting in partial_ between the calls.
void PageReport::text(std::string_view utf8) {
  for (;;) {
    const std::size_t end = utf8.find('\n');
    partial_ += utf8.substr(0, end);
    if (end == std::string_view::npos) {
      return;
    }
    endPartial();
    utf8.remove_prefix(end + 1);
  }
}

void PageReport::cleared() {
  if (!partial_.empty()) {
    endPartial();
  }
  if (kept_ < kMostScreenLines) {
    screens_.emplace_back();
  }
}

void PageReport::lineRead(std::string_view line, bool pause) {
  if (!pause) {
    // What stands unfinished on the line is the prompt: "x = " answered with "5" becomes one line
    // holding both.
    add({std::exchange(partial_, std::string()), std::string(line), true});
  } else if (!partial_.empty()) {
    partial_.clear();  // "Жмите <ENTER>" and the like are left out,
  } else if (kept_ < kMostScreenLines && !screens_.back().empty()) {
    // The prompt of this pause ended with a newline, so it is already a kept line. At the limit it
    // may have been left out instead, and the last kept line is then not touched.
    screens_.back().pop_back();  // and so is what ended them
    --kept_;
  }
}

// An empty answer after an empty answer is counted, not kept again.
void PageReport::add(ScreenLine line) {
  if (kept_ >= kMostScreenLines) {
    ++leftOut_;
    return;
  }
  Screen& screen = screens_.back();
  // Three empty answers in a row make one line with its repeats raised by two, and take one place
  // of the limit.
  if (line.answered && line.text.empty() && line.answer.empty() && !screen.empty() &&
      screen.back().answered && screen.back().text.empty() && screen.back().answer.empty()) {
    ++screen.back().repeats;
    return;
  }
  screen.push_back(std::move(line));
  ++kept_;
}

void PageReport::finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                        const CalculationLog& log, const RunEnding& ending) {
  if (!partial_.empty()) {
    endPartial();
  }
  // The title screen and the closing screen are not part of the calculation.
  PageContent content{
      title_,  started_, &loads, &catalogue, &log, &ending, {screens_.begin() + 1, screens_.end()},
      leftOut_};
  // If lines were left out, the last screen kept may belong to the calculation, so it stays.
  if (log.closingScreen && leftOut_ == 0 && !content.screens.empty()) {
    content.screens.pop_back();
  }
  file_.write(calculationPage(content));
  // After a signal nobody may read a pipe any more: it is not waited for.
  file_.commit(ending.signalNumber == 0);
}

}  // namespace

std::unique_ptr<Report> Report::open(const std::string& name, const TitleBlock& title,
                                     Console& console, std::string& problem) {
  if (wantsPage(name)) {
    auto report = std::make_unique<PageReport>(title);
    return report->file_.open(name, console, problem) ? std::move(report) : nullptr;
  }
  auto report = std::make_unique<TextReport>(title);
  if (!report->file_.open(name, console, problem)) {
    return nullptr;
  }
  report->started();
  return report;
}

bool Reports::add(const std::string& name, const TitleBlock& title, Console& console,
                  std::string& problem) {
  // On failure problem first receives the bare reason, which is then wrapped into the full
  // message.
  std::unique_ptr<Report> report = Report::open(name, title, console, problem);
  if (!report) {
    problem = "meldrok: не удается создать отчет " + quotedName(console.keysAsUtf8(name)) + ": " +
              problem;
    return false;
  }
  reports_.push_back(std::move(report));
  return true;
}

// True also when there are no reports.
bool Reports::written() const {
  return std::all_of(reports_.begin(), reports_.end(),
                     [](const auto& report) { return report->written(); });
}

std::string Reports::temporaryName() const {
  for (const auto& report : reports_) {
    if (std::string name = report->temporaryName(); !name.empty()) {
      return name;
    }
  }
  return {};
}

void Reports::text(std::string_view utf8) {
  for (const auto& report : reports_) {
    report->text(utf8);
  }
}

void Reports::cleared() {
  for (const auto& report : reports_) {
    report->cleared();
  }
}

void Reports::lineRead(std::string_view line, bool pause) {
  for (const auto& report : reports_) {
    report->lineRead(line, pause);
  }
}

void Reports::finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                     const CalculationLog& log, const RunEnding& ending) {
  // A write error thrown by one report goes straight to the caller.
  for (const auto& report : reports_) {
    report->finish(loads, catalogue, log, ending);
  }
}

}  // namespace meldrok
