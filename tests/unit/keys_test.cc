#include "terminal/keys.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace meldrok {
namespace {

constexpr int kNothing = kNoKey;  // in a script: nothing waiting, or the wait passed

// The keys a script of bytes decodes to, each written as the character
// typed, or <enter>, <bs>, <clear>, <ignored>; the input ends after it.
std::string decode(const std::vector<int>& bytes, bool terminal) {
  KeyDecoder decoder(true, terminal);
  std::string keys;
  const auto take = [&keys](const Key& key) {
    switch (key.kind) {
      case Key::Kind::character:
        keys += key.text;
        break;
      case Key::Kind::enter:
        keys += "<enter>";
        break;
      case Key::Kind::backspace:
        keys += "<bs>";
        break;
      case Key::Kind::clearLine:
        keys += "<clear>";
        break;
      case Key::Kind::ignored:
        keys += "<ignored>";
        break;
      case Key::Kind::none:
        break;
    }
  };
  for (const int byte : bytes) {
    decoder.feed(byte, take);
  }
  decoder.feed(kEndOfInput, take);
  return keys;
}

std::vector<int> bytesOf(const std::string& text, std::vector<int> before = {}) {
  for (const char c : text) {
    before.push_back(static_cast<unsigned char>(c));
  }
  return before;
}

struct DecodeCase {
  const char* name;
  std::vector<int> bytes;
  const char* fromFile;      // the keys when the bytes come from a file
  const char* fromTerminal;  // and when they are typed, all arriving together
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesTheKeysOfBothKeyboards) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode(c.bytes, false), c.fromFile);
  EXPECT_EQ(decode(c.bytes, true), c.fromTerminal);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Decoding,
    testing::Values(
        DecodeCase{"EscThenDigit",
                   bytesOf("12\x1b"
                           "3\n"),
                   "12<clear>3<enter>", "12<clear>3<enter>"},
        DecodeCase{"EscThenLetters",
                   bytesOf("99 wrong\x1b"
                           "ab\b\bok"),
                   "99 wrong<clear>ab<bs><bs>ok", "99 wrong<clear>ab<bs><bs>ok"},
        DecodeCase{"EscEscIsTwoEsc",
                   bytesOf("1\x1b\x1b"
                           "2"),
                   "1<clear><clear>2", "1<clear><clear>2"},
        DecodeCase{"EscThenLetterOfTwoBytes", bytesOf("\x1bЖ"), "<clear>Ж", "<clear>Ж"},
        // Together on a terminal, Esc and Enter are Alt+Enter.
        DecodeCase{"EscThenEnter", bytesOf("1\x1b\n"), "1<clear><enter>", "1<ignored>"},
        DecodeCase{"EscThenCarriageReturnLineFeed", bytesOf("\x1b\r\n"), "<clear><enter>",
                   "<ignored>"},
        DecodeCase{"CursorKey", bytesOf("1\x1b[A2"), "1<ignored>2", "1<ignored>2"},
        DecodeCase{"KeyWithParameters", bytesOf("\x1b[1;5C"), "<ignored>", "<ignored>"},
        DecodeCase{"SingleShift", bytesOf("\x1bOP"), "<ignored>", "<ignored>"},
        DecodeCase{"LinuxConsoleFunctionKey", bytesOf("\x1b[[A5"), "<ignored>5", "<ignored>5"},
        // A byte that cannot belong ends a sequence and counts again.
        DecodeCase{"EnterEndsASequence", bytesOf("\x1b[12\n"), "<ignored><enter>",
                   "<ignored><enter>"},
        DecodeCase{"DeleteEndsASequence", bytesOf("\x1bO\x7f"), "<ignored><bs>", "<ignored><bs>"},
        DecodeCase{"EscAtTheEnd", bytesOf("7\x1b"), "7<clear>", "7<clear>"},
        DecodeCase{"SequenceCutByTheEnd", bytesOf("\x1b[1"), "<ignored>", "<ignored>"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// On a terminal: what arrives apart from the Esc, nothing being there at once.
struct TimedCase {
  const char* name;
  std::vector<int> bytes;
  const char* keys;
};

void PrintTo(const TimedCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalTiming : public testing::TestWithParam<TimedCase> {};

TEST_P(TerminalTiming, GivesTheKeys) {
  EXPECT_EQ(decode(GetParam().bytes, true), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TerminalTiming,
    testing::Values(
        // "5", Esc, and "100" typed 20 ms later: 100, no key swallowed.
        TimedCase{"DigitsSoonAfterEsc", bytesOf("100", {'5', 0x1b, kNothing}), "5<clear>100"},
        TimedCase{"EnterSoonAfterEsc", bytesOf("\n", {0x1b, kNothing}), "<clear><enter>"},
        // A sequence a slow link splits, within the wait, and after it.
        TimedCase{"BracketWithinTheWait", bytesOf("[A", {0x1b, kNothing}), "<ignored>"},
        TimedCase{"BracketAfterTheWait", bytesOf("[A", {0x1b, kNothing, kNothing}), "<clear>[A"},
        TimedCase{"SequenceCutShort", bytesOf("2", {'1', 0x1b, '[', kNothing}), "1<ignored>2"},
        TimedCase{"EscAlone", {0x1b, kNothing, kNothing}, "<clear>"}),
    [](const testing::TestParamInfo<TimedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace meldrok
