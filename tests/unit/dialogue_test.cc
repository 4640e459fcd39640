/*
 * Gives askDesignLoads scripted answers and checks the loads it stores, the error it ends with and
 * the progress it records. Each line that is not blank is one answer: method, moment, then for
 * method 2 or 3 the shear, and for method 3 the section count and a moment and shear per section.
 * A rejected value is followed by a question of its own, where 1 asks for the value again and
 * another number leaves the dialogue.
 */
#include "app/dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted_terminal.h"

namespace meldrok {
namespace {

struct Dialogue {
  explicit Dialogue(std::string keys) : terminal(std::move(keys)), console(terminal) {}

  // The dialogue's result, or the run-time error it ended with.
  int run() {
    try {
      askDesignLoads(loads, log, console);
    } catch (const RunTimeError& error) {
      return error.code();
    }
    return 0;
  }

  // The terminal must stay declared before the console: members are constructed in the order of
  // declaration, and the console is constructed from the terminal.
  ScriptedTerminal terminal;
  Console console;
  DesignLoads loads;
  CalculationLog log;
};

// The section's shear of -7.5 equals the maximum once its sign is dropped, and is accepted: a
// section may reach the maximum but not exceed it.
TEST(DialogueLoads, StoresAbsoluteValues) {
  Dialogue d("3\n-25\n-7.5\n2\n-5\n-7.5\n0 rest\n0\n");
  ASSERT_EQ(d.run(), 0);
  EXPECT_EQ(d.loads.continueFlag, 1);
  EXPECT_EQ(d.loads.method, 3);
  EXPECT_EQ(d.loads.Mmax, 25);
  EXPECT_EQ(d.loads.Qmax, 7.5);
  EXPECT_EQ(d.loads.sectionCount, 2);
  EXPECT_EQ(d.loads.M[0], 5);
  EXPECT_EQ(d.loads.Q[0], 7.5);
  EXPECT_EQ(d.loads.M[1], 0);
  EXPECT_EQ(d.loads.Q[1], 0);
}

// 65537 is 65536 + 1 and is stored as method 1, so the answer wraps to 16 bits before it is
// checked.
TEST(DialogueLoads, Method1AsksOnlyTheMoment) {
  Dialogue d("65537\n100\n");
  ASSERT_EQ(d.run(), 0);
  EXPECT_EQ(d.loads.method, 1);
  EXPECT_EQ(d.loads.Mmax, 100);
  EXPECT_EQ(d.loads.Qmax, 0);
}

// The second section's 11 exceeds the maximum of 10, and the 2 after it leaves. The rejected 11
// stays in the loads, so they are fit for use only when continueFlag is 1.
TEST(DialogueLoads, LeavingAfterARejectedMomentKeepsItStored) {
  Dialogue d("3\n10\n10\n3\n4\n4\n11\n2\n");
  ASSERT_EQ(d.run(), 0);
  EXPECT_EQ(d.loads.continueFlag, 2);
  EXPECT_EQ(d.loads.M[0], 4);
  EXPECT_EQ(d.loads.Q[0], 4);
  EXPECT_EQ(d.loads.M[1], 11);
  EXPECT_EQ(d.loads.Q[1], 0);
  EXPECT_EQ(d.loads.M[2], 0);
}

// The shear 12 is rejected, 1 asks again, 11 is rejected too and -5 leaves. The second attempt has
// overwritten the first.
TEST(DialogueLoads, LeavingAfterARejectedShearKeepsItStored) {
  Dialogue d("3\n10\n10\n2\n4\n12\n1\n11\n-5\n");
  ASSERT_EQ(d.run(), 0);
  EXPECT_EQ(d.loads.continueFlag, -5);
  EXPECT_EQ(d.loads.M[0], 4);
  EXPECT_EQ(d.loads.Q[0], 11);
  EXPECT_EQ(d.loads.M[1], 0);
}

TEST(DialogueLoads, LeavingAfterARejectedCountKeepsTheCount) {
  Dialogue d("3\n1\n1\n11\n7\n");
  ASSERT_EQ(d.run(), 0);
  EXPECT_EQ(d.loads.continueFlag, 7);
  EXPECT_EQ(d.loads.sectionCount, 11);
}

TEST(DialogueLoads, RejectedMethodAndLeave) {
  Dialogue d("4\n0\n");
  ASSERT_EQ(d.run(), 0);
  EXPECT_EQ(d.loads.continueFlag, 0);
  EXPECT_EQ(d.loads.method, 4);
}

// Running out of input counts as an unreadable number, also when only blank lines are left. In
// "0\nq\n" it is the answer to the question after a rejected method that cannot be read.
TEST(DialogueLoads, UnreadableOrMissingNumbersEndWith106) {
  for (const char* keys : {"3abc\n", "", "1\n\n   \n", "3\n1\n1\nx\n", "0\nq\n", "1\n1,5\n"}) {
    Dialogue d(keys);
    EXPECT_EQ(d.run(), kInvalidNumber) << keys;
  }
}

// In " 1e1 2" the 2 is dropped and does not become the shear, which comes from the next line that
// is not blank, 4.
TEST(DialogueLoads, BlankLinesAreSkippedAndTheRestOfALineDropped) {
  Dialogue d("\n   \n  3 x y\n 1e1 2\n\n4\n0\n");
  ASSERT_EQ(d.run(), 0);
  EXPECT_EQ(d.loads.method, 3);
  EXPECT_EQ(d.loads.Mmax, 10);
  EXPECT_EQ(d.loads.Qmax, 4);
  EXPECT_EQ(d.loads.sectionCount, 0);
}

// Where the dialogue stood when it ended or stopped, for the report: the
// value it asked for, and whether that one had been rejected.
TEST(DialogueLoads, ProgressIsTheValueAskedFor) {
  using Value = DialogueProgress::Value;
  // The rejected flag stays set while the question about going on is open and is cleared when the
  // value is asked for again: "5" alone ends with it set, "5" and then 1 with it cleared. The
  // section is 0 outside the section questions.
  const struct {
    const char* keys;
    Value asking;
    int section;
    bool rejected;
  } cases[] = {
      {"1\n100\n", Value::none, 0, false},
      {"2\n100\n50\n", Value::none, 0, false},
      {"3\n1\n1\n0\n", Value::none, 0, false},
      {"3\n10\n10\n2\n4\n4\n5\n5\n", Value::none, 0, false},
      {"", Value::method, 0, false},
      {"5\n", Value::method, 0, true},
      {"5\n1\n", Value::method, 0, false},
      {"4\n0\n", Value::method, 0, true},
      {"2\n", Value::Mmax, 0, false},
      {"2\n100\n", Value::Qmax, 0, false},
      {"3\n1\n1\n", Value::sectionCount, 0, false},
      {"3\n1\n1\n11\n7\n", Value::sectionCount, 0, true},
      {"3\n100\n300\n2\n80\n", Value::sectionQ, 1, false},
      {"3\n10\n10\n3\n4\n4\n11\n2\n", Value::sectionM, 2, true},
      {"3\n10\n10\n2\n4\n12\n1\n", Value::sectionQ, 1, false},
      {"3\n10\n10\n2\n4\n12\n1\n11\n-5\n", Value::sectionQ, 1, true},
  };
  for (const auto& c : cases) {
    Dialogue d(c.keys);
    // The result is ignored on purpose, as several scripts run out of input and end with an error;
    // the progress must be right even then.
    d.run();
    EXPECT_EQ(d.log.dialogue.asking, c.asking) << c.keys;
    EXPECT_EQ(d.log.dialogue.section, c.section) << c.keys;
    EXPECT_EQ(d.log.dialogue.rejected, c.rejected) << c.keys;
  }
}

}  // namespace
}  // namespace meldrok
