/*
 * Drives the line editor byte by byte, without a terminal, and compares the finished lines and the
 * echoed bytes with literal expectations. The table cases go through one helper that plays a whole
 * input to its end. Two further tests call the editor directly, for an Esc that times out and for
 * a line far beyond the limit.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meldrok {
namespace {

struct Edited {
  std::vector<std::string> lines;
  // Echo of the whole input, not of one line.
  std::string echo;
};

// Feeds the keys as a pipe would deliver them, line after line, up to the end.
Edited edit(const std::string& keys, bool utf8 = true) {
  // One editor serves all the lines, because state crosses them: in "1\r\n2" the CR ends the line,
  // and the LF fed after start() must not end another.
  LineEditor editor(utf8);
  Edited result;
  editor.start();
  for (const char key : keys) {
    if (editor.feed(static_cast<unsigned char>(key))) {
      result.lines.push_back(editor.line());
      editor.start();
    }
  }
  // False when no line is pending: "12" gives a last line, while "" and "12\x1b" give none.
  if (editor.finishAtEnd()) {
    result.lines.push_back(editor.line());
  }
  result.echo = editor.takeEcho();
  return result;
}

struct EditCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::string keys;
  std::vector<std::string> lines;
  // Erasing one character shows as "\b \b", whatever its length in bytes.
  std::string echo;
  bool utf8 = true;
};

class LineEditing : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, GivesTheLinesAndTheEcho) {
  const EditCase& c = GetParam();
  const Edited result = edit(c.keys, c.utf8);
  EXPECT_EQ(result.lines, c.lines);
  EXPECT_EQ(result.echo, c.echo);
}

const std::string k126(126, '7');

// Literals are split after a hex escape where the next character would be read as another hex
// digit. The explicit length 7 keeps the zero byte in the string. In CapAt126 the 8 and 9 are
// dropped without echo, so the backspace removes the 126th 7 and leaves 125.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    testing::Values(
        EditCase{"Plain", "12\n", {"12"}, "12\n"},
        EditCase{"Backspace", "12\b3\n", {"13"}, "12\b \b3\n"},
        EditCase{"Delete",
                 "12\x7f\x7f\x7f"
                 "4\n",
                 {"4"},
                 "12\b \b\b \b4\n"},
        EditCase{"EscAloneClearsTheLine",
                 "12\x1b"
                 "3\n",
                 {"3"},
                 "12\b \b\b \b3\n"},
        EditCase{"EscThenEnter", "12\x1b\n", {""}, "12\b \b\b \b\n"},
        EditCase{"ControlSequenceIgnored", "1\x1b[A2\x1b[1;5C3\n", {"123"}, "123\n"},
        EditCase{"SingleShiftIgnored", "1\x1bOP2\n", {"12"}, "12\n"},
        EditCase{"TabAndControlsIgnored",
                 std::string("1\t2\x01\x00"
                             "3\n",
                             7),
                 {"123"},
                 "123\n"},
        EditCase{"CrLfIsOneEnter", "1\r\n2\r\n", {"1", "2"}, "1\n2\n"},
        EditCase{"CrAlone", "1\r2\r", {"1", "2"}, "1\n2\n"},
        EditCase{"LfCrIsTwoEnters", "1\n\r2\n", {"1", "", "2"}, "1\n\n2\n"},
        EditCase{"EndOfInputEndsTheLine", "12", {"12"}, "12\n"},
        EditCase{"EndOfInputAfterEsc", "12\x1b", {}, "12\b \b\b \b"},
        EditCase{"NothingPending", "", {}, ""},
        EditCase{"CapAt126", k126 + "89\b\n", {std::string(125, '7')}, k126 + "\b \b\n"},
        EditCase{"Utf8LetterIsOneCharacter",
                 "\xd0\x96\xd0\xb0\b\n",
                 {"\xd0\x96"},
                 "\xd0\x96\xd0\xb0\b \b\n"},
        EditCase{"Utf8CapCountsCharacters",
                 std::string(125, '1') + "\xd0\x96\xd0\x96\n",
                 {std::string(125, '1') + "\xd0\x96"},
                 std::string(125, '1') + "\xd0\x96\n"},
        EditCase{"BrokenUtf8Dropped",
                 "1\xd0"
                 "2\x80\xc0\xe0\x80"
                 "3\n",
                 {"123"},
                 "123\n"},
        EditCase{"EightBitByteIsOneCharacter", "\x86\xa0\b\n", {"\x86"}, "\x86\xa0\b \b\n", false}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(LineEditor, EscFollowedByNothingInTimeIsEscAlone) {
  LineEditor editor(true);
  editor.start();
  editor.feed('4');
  editor.feed('2');
  editor.feed(0x1b);
  EXPECT_TRUE(editor.escapePending());
  // Stands for the timeout: the pending Esc is settled and clears "42", so only the late "["
  // remains in the line.
  editor.escapeAlone();
  EXPECT_FALSE(editor.escapePending());
  // The '[' that comes late is an ordinary character.
  editor.feed('[');
  EXPECT_TRUE(editor.feed('\n'));
  EXPECT_EQ(editor.line(), "[");
}

TEST(LineEditor, TenMillionKeysKeepOnly126Characters) {
  LineEditor editor(true);
  editor.start();
  // No Enter comes, so every key goes to the same line.
  for (int i = 0; i < 10'000'000; ++i) {
    editor.feed('5');
    if (i % 4096 == 0) {
      editor.takeEcho();
    }
  }
  EXPECT_EQ(editor.characters(), LineEditor::kMaxCharacters);
  EXPECT_LE(editor.takeEcho().size(), 4096U);
}

}  // namespace
}  // namespace meldrok
