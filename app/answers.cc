/*
 * Cuts a session's recorded lines down to those worth replaying, and turns them into a text that
 * can be stored and checked when it is read back. answersToReplay picks the lines by exit status,
 * keptText puts them between a head and an end line, and readKept takes such a text apart. Both
 * directions compute the end line with endOf, so a change to the format has to suit the writer and
 * the reader at once.
 */
#include "app/answers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "base/run_time_error.h"

namespace meldrok {
namespace {

// readKept recognises another version by the part from the first ':' on. A new version may change
// the number before it, but the start "MELDROK " and the tail have to stay as they are.
constexpr std::string_view kHead = "MELDROK 1.0: ответы для meldrok --again";
constexpr std::string_view kEnd = "конец: ";
constexpr std::size_t kLongestLine = 126;  // what the line editor takes

// The end line: how many lines, and a sum of their bytes that a cut or a
// changed byte does not keep.
std::string endOf(const std::vector<std::string>& answers) {
  std::uint32_t sum = 2166136261U;
  for (const std::string& answer : answers) {
    // The added newline makes line borders count: "ab" and the pair "a", "b" give different sums.
    // The cast keeps bytes above 0x7F the same whether char is signed or not.
    for (const char c : answer + "\n") {
      sum = (sum ^ static_cast<unsigned char>(c)) * 16777619U;
    }
  }
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%zu, %08x", answers.size(), static_cast<unsigned>(sum));
  return std::string(kEnd) + text.data();
}

}  // namespace

std::vector<std::string> answersToReplay(const std::vector<AnswerLine>& lines, int status) {
  std::size_t count = 0;
  switch (status) {
    case kInterrupted:
      count = lines.size();
      break;
    case kInvalidNumber:
    case kDivisionByZero:
    case kFloatOverflow:
    case kInvalidFloatOperation: {
      // Pauses after the last answer are dropped with it, earlier ones stay. For answer, answer,
      // pause the search stops at index 1, the distance to rend() is 2, and one line is replayed.
      const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                     [](const AnswerLine& line) { return !line.pause; });
      count = static_cast<std::size_t>(lines.rend() - last);
      // With pauses alone, or no lines, count is 0 here and must not wrap below it.
      count -= count > 0 ? 1 : 0;
      break;
    }
    default:
      break;
  }
  std::vector<std::string> answers(count);
  std::transform(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count), answers.begin(),
                 [](const AnswerLine& line) { return line.text; });
  return answers;
}

std::string typedLines(const std::vector<std::string>& lines) {
  std::string keys;
  for (const std::string& line : lines) {
    keys += line + "\n";
  }
  return keys;
}

std::string keptText(const std::vector<std::string>& answers) {
  return std::string(kHead) + "\n" + typedLines(answers) + endOf(answers) + "\n";
}

bool readKept(std::string_view text, std::vector<std::string>& answers, std::string& problem) {
  answers.clear();
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Each line has to end in a newline, so a text cut in mid-line is refused here.
    if (end == std::string_view::npos) {
      problem = "файл поврежден";
      return false;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.empty() || !lines.front().starts_with("MELDROK ")) {
    problem = "это не файл сохраненных ответов";
    return false;
  }
  if (lines.front() != kHead) {
    // Another version names itself the same way; anything else is damage.
    const bool another = lines.front().ends_with(kHead.substr(kHead.find(':')));
    problem = another ? "ответы сохранены другой версией программы" : "файл поврежден";
    return false;
  }
  // For a head alone nothing is taken off the end; otherwise the range would end before it begins.
  answers.assign(lines.begin() + 1, lines.end() - (lines.size() > 1 ? 1 : 0));
  const bool valid = lines.size() >= 2 && lines.back() == endOf(answers) &&
                     std::all_of(answers.begin(), answers.end(), [](const std::string& answer) {
                       // Four bytes is the most a UTF-8 character takes, so the limit is 504
                       // bytes. Control bytes are refused because the answers are later typed as
                       // keys.
                       return answer.size() <= kLongestLine * 4 &&
                              std::none_of(answer.begin(), answer.end(), [](char c) {
                                return static_cast<unsigned char>(c) < 0x20;
                              });
                     });
  if (!valid) {
    answers.clear();
    problem = "файл поврежден";
  }
  return valid;
}

}  // namespace meldrok
