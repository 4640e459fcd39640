/*
 * Records a console session in one of two forms, fixed in open by the file name. A transcript
 * passes through pending_ to the file in chunks. For a page, text collects in partial_ until a
 * newline or an answer turns it into a ScreenLine, cleared starts the next screen, and finish
 * builds the whole page at once. open must succeed first, because add and finish rely on the
 * screen it creates.
 */
#include "app/report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace meldrok {

namespace {

constexpr std::size_t kTranscriptChunk = 16384;

// A FILE name that asks for the page.
bool wantsPage(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // A separator after the last dot puts that dot in a folder name: `out.d/report` has no
  // extension.
  if (dot == std::string::npos || name.find_first_of("/\\", dot) != std::string::npos) {
    return false;
  }
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) {
    // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return extension == "html" || extension == "htm";
}

}  // namespace

bool Report::open(const std::string& name, const TitleBlock& title, Terminal& terminal,
                  std::string& problem) {
  if (!file_.open(name, terminal, problem)) {
    return false;
  }
  page_ = wantsPage(name);
  title_ = title;
  screens_.emplace_back();  // the title screen, before the first clearing
  started_ = std::time(nullptr);
  return true;
}

void Report::write(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= kTranscriptChunk) {
    file_.write(pending_);
    pending_.clear();
  }
}

void Report::text(std::string_view utf8) {
  if (!page_) {
    write(utf8);
    return;
  }
  for (;;) {
    const std::size_t end = utf8.find('\n');
    // Without a newline, end is npos and the whole rest is taken: "ab\ncd" completes the line "ab"
    // and leaves "cd" in partial_.
    partial_ += utf8.substr(0, end);
    if (end == std::string_view::npos) {
      return;
    }
    endPartial();
    utf8.remove_prefix(end + 1);
  }
}

void Report::cleared() {
  if (!page_) {
    write("\f");
    return;
  }
  // Closed first, so an unfinished line stays on the screen it was written to.
  if (!partial_.empty()) {
    endPartial();
  }
  if (kept_ < kMostScreenLines) {
    screens_.emplace_back();
  }
}

void Report::lineRead(std::string_view line, bool pause) {
  if (!page_) {
    write(line);
    write("\n");
    return;
  }
  if (!pause) {
    add({std::exchange(partial_, std::string()), std::string(line), true});
  } else if (!partial_.empty()) {
    partial_.clear();  // "Жмите <ENTER>" and the like are left out,
  } else if (kept_ < kMostScreenLines && !screens_.back().empty()) {
    // The prompt ended in a newline and is already a kept line. At the limit the last kept line
    // may be an older one, so nothing is removed.
    screens_.back().pop_back();  // and so is what ended them
    --kept_;
  }
}

void Report::endPartial() {
  add({std::exchange(partial_, std::string()), {}, false});
}

// An empty answer after an empty answer is counted, not kept again.
void Report::add(ScreenLine line) {
  if (kept_ >= kMostScreenLines) {
    ++leftOut_;
    return;
  }
  Screen& screen = screens_.back();
  // Three empty answers in a row make one line whose repeats rises twice.
  if (line.answered && line.text.empty() && line.answer.empty() && !screen.empty() &&
      screen.back().answered && screen.back().text.empty() && screen.back().answer.empty()) {
    ++screen.back().repeats;
    return;
  }
  screen.push_back(std::move(line));
  ++kept_;
}

void Report::finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                    const CalculationLog& log, const RunEnding& ending) {
  if (page_) {
    if (!partial_.empty()) {
      endPartial();
    }
    // The title screen and the closing screen are not part of the calculation.
    PageContent content{title_,
                        started_,
                        &loads,
                        &catalogue,
                        &log,
                        &ending,
                        {screens_.begin() + 1, screens_.end()},
                        leftOut_};
    // Once lines were left out, the closing screen may have no entry of its own, and this would
    // remove part of the calculation.
    if (log.closingScreen && leftOut_ == 0 && !content.screens.empty()) {
      content.screens.pop_back();
    }
    file_.write(calculationPage(content));
  } else {
    file_.write(pending_);
    pending_.clear();
  }
  // Must follow the last write: for a regular file it renames the temporary to its final name.
  file_.keep();
}

}  // namespace meldrok
