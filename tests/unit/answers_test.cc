// Which answers a run that slipped goes back through, and the kept file
// that holds them.
#include "app/answers.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace meldrok {
namespace {

// The entries marked true are pauses, the ones marked false are answers to questions. The last
// answer, "1,5", is the one status 106 stops on, since a comma does not belong in a number.
const std::vector<AnswerLine> kMethod2 = {{"", true}, {"2", false}, {"400", false}, {"1,5", false}};

TEST(AnswersToReplay, GoBackToTheAnswerThatEndedTheRun) {
  // The last real answer is "1e38", with two pauses behind it. For 205 and 200 that answer and
  // everything after it are dropped, so "" and "1" remain and the user is asked again from there.
  const std::vector<AnswerLine> afterPauses = {
      {"", true}, {"1", false}, {"1e38", false}, {"", true}, {"", true}};
  const struct {
    const char* name;
    std::vector<AnswerLine> lines;
    int status;
    std::vector<std::string> replayed;
  } cases[] = {
      {"a comma at the shear force", kMethod2, 106, {"", "2", "400"}},
      {"Ctrl+C: every line", kMethod2, 255, {"", "2", "400", "1,5"}},
      {"an overflow after pauses: back to the last answer", afterPauses, 205, {"", "1"}},
      {"a division by zero", afterPauses, 200, {"", "1"}},
      {"a normal end keeps nothing", kMethod2, 0, {}},
      {"a signal keeps nothing", kMethod2, 143, {}},
      {"a failed write keeps nothing", kMethod2, 101, {}},
      {"nothing read", {}, 106, {}},
  };
  // Three outcomes are told apart by status: 106, 205 and 200 cut the list before the last real
  // answer, 255 keeps it whole, and 0, 143 and 101 give an empty list.
  for (const auto& c : cases) {
    EXPECT_EQ(answersToReplay(c.lines, c.status), c.replayed) << c.name;
  }
}

TEST(KeptAnswers, ReadBackWholeOrNotAtAll) {
  const std::vector<std::string> answers = {"", "3", "100", "Склад 1"};
  // The empty first answer and the Cyrillic one must survive as they are, because a lost blank
  // line would shift each later answer to the wrong question.
  const std::string kept = keptText(answers);
  std::vector<std::string> read;
  std::string problem;
  ASSERT_TRUE(readKept(kept, read, problem)) << problem;
  EXPECT_EQ(read, answers);
  // An empty list is a valid kept file. The vector still holds the four answers read above, so
  // this also shows that reading replaces its content instead of adding to it.
  ASSERT_TRUE(readKept(keptText({}), read, problem)) << problem;
  EXPECT_TRUE(read.empty());

  std::string changed = kept;
  // Turns 100 into 700. The length and the number of lines stay the same, so the damage can be
  // noticed only from the content.
  changed[changed.find("100")] = '7';
  std::string otherVersion = kept;
  otherVersion.replace(otherVersion.find("1.0"), 3, "2.0");
  const struct {
    const char* name;
    std::string text;
    const char* said;
  } damaged[] = {
      {"a changed answer", changed, "поврежден"},
      {"cut short", kept.substr(0, kept.size() - 12), "поврежден"},
      {"cut at a line's end", kept.substr(0, kept.find("100\n") + 4), "поврежден"},
      {"an answer more",
       kept.substr(0, kept.find("конец")) + "5\n" + kept.substr(kept.find("конец")), "поврежден"},
      {"another version's", otherVersion, "другой версией"},
      {"written with CR LF", std::regex_replace(kept, std::regex("\n"), "\r\n"), "поврежден"},
      {"no head at all", "3\n100\n", "не файл сохраненных ответов"},
      {"empty", "", "не файл сохраненных ответов"},
  };
  for (const auto& c : damaged) {
    // The vector starts with a stale entry so that a failed read which leaves it untouched is
    // caught as well.
    read = {"stale"};
    problem.clear();
    EXPECT_FALSE(readKept(c.text, read, problem)) << c.name;
    EXPECT_TRUE(read.empty()) << c.name;  // never half of it
    EXPECT_NE(problem.find(c.said), std::string::npos) << c.name << ": " << problem;
  }
}

}  // namespace
}  // namespace meldrok
