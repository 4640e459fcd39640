/*
 * Feeds LineEditor scripted keys and compares the finished lines, the exact bytes echoed and, for
 * cases in a window, how many rows the cursor went down. Keys go in one at a time, the echo is
 * collected after each, and the editor is started anew after each finished line. The end of input
 * follows the script until the editor reports that it has ended. A last test follows the waiting
 * time the editor asks for while an escape sequence is open.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <ostream>

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace meldrok {
namespace {

// Key bytes, with kNoKey (the wait passed) and kResumed where the script says.
using Piece = std::variant<std::string, int>;
// Neighbouring strings arrive with no wait between them. Many are split only because a digit right
// after a hex escape would become part of it, as in "\x7f" and "4\n".
std::vector<int> script(std::initializer_list<Piece> pieces) {
  std::vector<int> keys;
  for (const Piece& piece : pieces) {
    if (const auto* text = std::get_if<std::string>(&piece)) {
      for (const char c : *text) {
        // Without the cast, 0xd0 would become -48 instead of 208 where char is signed, and a
        // letter's byte could pass for one of the special codes.
        keys.push_back(static_cast<unsigned char>(c));
      }
    } else {
      keys.push_back(std::get<int>(piece));
    }
  }
  return keys;
}

// The lines and rowsDown have one entry per finished line, while the echo runs on over all of
// them.
struct Edited {
  std::vector<std::string> lines;
  std::string echo;
  std::vector<int> rowsDown;
};

// Feeds the keys as a terminal delivers them, line after line, then the end.
Edited edit(const std::vector<int>& keys, bool utf8, int column, int width) {
  LineEditor editor(utf8, true);
  Edited result;
  editor.start(column, width);
  auto feed = [&](int key) {
    const LineEditor::Result r = editor.feed(key);
    // The echo must hold just what the last key added. If it were not emptied when taken, "12" and
    // Enter would collect as "11212\n" instead of "12\n".
    result.echo += editor.takeEcho();
    if (r == LineEditor::Result::line) {
      // The line and its row count are read before start begins the next line. That one starts at
      // column 0, because Enter has left the prompt's row.
      result.lines.push_back(editor.line());
      result.rowsDown.push_back(editor.rowsDown());
      editor.start(0, width);
    }
    return r;
  };
  for (const int key : keys) {
    feed(key);
  }
  // Text without an Enter takes two rounds: "12" is first given out as a line, and the next end of
  // input reports the end. After a final Esc the text is cleared and no line comes out.
  while (feed(kEndOfInput) != LineEditor::Result::ended) {
  }
  return result;
}

// The defaults describe UTF-8 input with no window width. At width 0 no wrapping is assumed, so a
// Backspace after 126 characters is still echoed as the plain "\b \b".
struct EditCase {
  const char* name;
  std::vector<int> keys;
  std::vector<std::string> lines;
  std::string echo;
  bool utf8 = true;
  int column = 0;
  int width = 0;
  std::vector<int> rowsDown = {};
};

// GoogleTest finds this by its name and prints the case's name in messages, in place of the raw
// bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

class LineEditing : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, GivesTheLinesAndTheEcho) {
  const EditCase& c = GetParam();
  const Edited result = edit(c.keys, c.utf8, c.column, c.width);
  EXPECT_EQ(result.lines, c.lines);
  EXPECT_EQ(result.echo, c.echo);
  // An empty list means that the case does not check rows.
  if (!c.rowsDown.empty()) {
    EXPECT_EQ(result.rowsDown, c.rowsDown);
  }
}

// A line holds at most 126 characters. With "89" typed after these, both digits are dropped
// without an echo, and one Backspace then leaves 125.
const std::string k126(126, '7');

// In the wrapping cases the prompt ends at column 78 of 80, so "ab" fills the row and "c" stands
// on the next. The first Backspace is plain, the second goes up a row to column 79 and erases
// there, the third is plain again, and Enter makes one row down. With "ab" alone the cursor still
// waits on the full row, so Backspace moves within it and does not go up. "abc" and Enter make two
// rows, one for the wrap and one for Enter.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    testing::Values(
        EditCase{"Plain", script({"12\n"}), {"12"}, "12\n"},
        EditCase{"Backspace", script({"12\b3\n"}), {"13"}, "12\b \b3\n"},
        EditCase{"Delete", script({"12\x7f\x7f\x7f", "4\n"}), {"4"}, "12\b \b\b \b4\n"},
        EditCase{
            "EscAloneClearsTheLine", script({"12\x1b", kNoKey, "3\n"}), {"3"}, "12\b \b\b \b3\n"},
        EditCase{"CtrlUClearsTheLine", script({"12\x15", "3\n"}), {"3"}, "12\b \b\b \b3\n"},
        EditCase{"EscThenEnter", script({"12\x1b", kNoKey, "\n"}), {""}, "12\b \b\b \b\n"},
        // Esc and Enter that arrive together are Alt+Enter: nothing happens.
        EditCase{"AltEnterIgnored", script({"12\x1b\n3\n"}), {"123"}, "123\n"},
        // A '[' after the wait for a sequence is typed.
        EditCase{"LateBracketIsACharacter", script({"\x1b", kNoKey, kNoKey, "[\n"}), {"["}, "[\n"},
        EditCase{"ControlSequenceIgnored", script({"1\x1b[A2\x1b[1;5C3\n"}), {"123"}, "123\n"},
        EditCase{"SingleShiftIgnored", script({"1\x1bOP2\n"}), {"12"}, "12\n"},
        EditCase{"LinuxConsoleFunctionKey", script({"5\x1b[[A\n"}), {"5"}, "5\n"},
        // A key right after an Esc is never swallowed: the Esc clears, the key counts.
        EditCase{"KeyAfterEscCounts", script({"5\x1b", kNoKey, "100\n"}), {"100"}, "5\b \b100\n"},
        EditCase{
            "LetterOfTwoBytesAfterEsc", script({"1\x1b\xd0\x96", "2\n"}), {"Ж2"}, "1\b \bЖ2\n"},
        EditCase{"EscBeforeASequence", script({"1\x1b\x1b[A2\n"}), {"2"}, "1\b \b2\n"},
        // A byte that cannot belong to a sequence ends it and counts as usual.
        EditCase{"EnterEndsASequence", script({"4\x1b[\n"}), {"4"}, "4\n"},
        EditCase{"EnterEndsASequenceWithParameters", script({"4\x1b[12\n"}), {"4"}, "4\n"},
        EditCase{"DeleteEndsASequence", script({"12\x1b[\x7f\n"}), {"1"}, "12\b \b\n"},
        EditCase{"LetterEndsASequence", script({"1\x1b[1\xd0\x96\n"}), {"1Ж"}, "1Ж\n"},
        EditCase{"SequenceCutShort", script({"1\x1b[", kNoKey, "2\n"}), {"12"}, "12\n"},
        EditCase{"TabAndControlsIgnored",
                 script({std::string("1\t2\x01\x00"
                                     "3\n",
                                     7)}),
                 {"123"},
                 "123\n"},
        EditCase{"C1ControlIgnored", script({"1\xc2\x85", "2\xc2\x9f", "3\n"}), {"123"}, "123\n"},
        EditCase{"CrLfIsOneEnter", script({"1\r\n2\r\n"}), {"1", "2"}, "1\n2\n"},
        EditCase{"CrAlone", script({"1\r2\r"}), {"1", "2"}, "1\n2\n"},
        EditCase{"LfCrIsTwoEnters", script({"1\n\r2\n"}), {"1", "", "2"}, "1\n\n2\n"},
        EditCase{"EndOfInputEndsTheLine", script({"12"}), {"12"}, "12\n"},
        EditCase{"EndOfInputAfterEsc", script({"12\x1b"}), {}, "12\b \b\b \b"},
        EditCase{"NothingPending", script({}), {}, ""},
        EditCase{"CapAt126", script({k126 + "89\b\n"}), {std::string(125, '7')}, k126 + "\b \b\n"},
        EditCase{"Utf8LetterIsOneCharacter", script({"\xd0\x96\xd0\xb0\b\n"}), {"Ж"}, "Жа\b \b\n"},
        EditCase{"Utf8CapCountsCharacters",
                 script({std::string(125, '1') + "ЖЖ\n"}),
                 {std::string(125, '1') + "Ж"},
                 std::string(125, '1') + "Ж\n"},
        EditCase{
            "BrokenUtf8Dropped", script({"1\xd0", "2\x80\xc0\xe0\x80", "3\n"}), {"123"}, "123\n"},
        EditCase{"EightBitByteIsOneCharacter",
                 script({"\x86\xa0\b\x85\n"}),
                 {"\x86\x85"},
                 "\x86\xa0\b \b\x85\n",
                 false},
        // After a stop the line typed so far is shown again behind the prompt.
        EditCase{"ResumedShowsTheLineAgain", script({"12", kResumed, "3\n"}), {"123"}, "12123\n"},
        // In a window 80 wide: Backspace over the row a line has wrapped onto.
        EditCase{"WrappedBackspace",
                 script({"abc\b\b\b\n"}),
                 {""},
                 "abc\b \b\x1b[1A\r\x1b[79C\x1b[K\b \b\n",
                 true,
                 78,
                 80,
                 {1}},
        EditCase{"BackspaceOnAFullRow",
                 script({"ab\bc\n"}),
                 {"ac"},
                 "ab\r\x1b[79C\x1b[Kc\n",
                 true,
                 78,
                 80,
                 {1}},
        EditCase{"EnterAfterAWrap", script({"abc\n"}), {"abc"}, "abc\n", true, 78, 80, {2}},
        EditCase{"PromptFillsTheRow", script({"1\b\n"}), {""}, "1\b \b\n", true, 80, 80, {2}}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The value is -1 while no sequence is open, so the reader has no reason to stop waiting for a
// key.
TEST(LineEditor, WaitsForTheRestOfASequenceOnly) {
  LineEditor editor(true, true);
  editor.start();
  EXPECT_EQ(editor.waitMs(), -1);
  editor.feed(0x1b);
  EXPECT_EQ(editor.waitMs(), 0);  // is the next byte already there?
  // The first empty wait does not settle the Esc yet. It shows that nothing arrived together with
  // it, and the longer wait now gives a slow link time to deliver a '['.
  editor.feed(kNoKey);
  EXPECT_EQ(editor.waitMs(), KeyDecoder::kSequenceWaitMs);
  editor.feed('[');
  EXPECT_EQ(editor.waitMs(), KeyDecoder::kSequenceWaitMs);
  // The letter completes the sequence, so there is nothing left to wait for.
  editor.feed('A');
  EXPECT_EQ(editor.waitMs(), -1);
}

}  // namespace
}  // namespace meldrok
