// The rules a report's name is shown and followed by, without a file.
#include <gtest/gtest.h>

#include <string>

#include "report/quoted_name.h"
#include "report/report_target.h"

namespace meldrok {
namespace {

// The four numbers share one type, so a swapped pair in a row still compiles; keep them in the
// order mode, folder owner, link owner, user. `name` only labels a failure.
struct LinkCase {
  const char* name;
  unsigned folderMode;
  unsigned folderOwner;
  unsigned linkOwner;
  unsigned user;
  bool followed;
};

// The sticky bit (01000) plus write permission for everybody; the rule needs both, and the rows
// with 0777 and 01775 each drop one.
constexpr unsigned kShared = 01777;  // /tmp
constexpr unsigned kRoot = 0;
constexpr unsigned kAlice = 1000;
constexpr unsigned kBob = 1001;

// A link is refused only when its folder is sticky and writable by everybody and the link belongs
// to neither the user nor the folder's owner. Root gets no exception as the user.
TEST(LinkRule, FollowsWhereTheKernelWould) {
  const LinkCase cases[] = {
      {"own link in a shared folder", kShared, kRoot, kAlice, kAlice, true},
      {"other user's link in a shared folder", kShared, kRoot, kBob, kAlice, false},
      {"other user's link, even for root", kShared, kRoot, kBob, kRoot, false},
      {"the folder owner's link", kShared, kBob, kBob, kAlice, true},
      {"root's link in root's shared folder", kShared, kRoot, kRoot, kAlice, true},
      {"other user's link, folder not sticky", 0777, kRoot, kBob, kAlice, true},
      {"other user's link, sticky but not everybody's", 01775, kRoot, kBob, kAlice, true},
      {"other user's link in a private folder", 0755, kBob, kBob, kAlice, true},
  };
  for (const LinkCase& c : cases) {
    EXPECT_EQ(linkMayBeFollowed(c.folderMode, c.folderOwner, c.linkOwner, c.user), c.followed)
        << c.name;
  }
}

TEST(QuotedName, EscapesWhatCouldActOnTheTerminal) {
  // Each byte of an escaped character becomes a backslash and three octal digits: U+202E is E2 80
  // AE and shows as \342\200\256. Readable UTF-8 stays as it is. The C1 row splits its literal
  // because \x9b would otherwise take the following 1 as another hex digit.
  const std::pair<std::string, std::string> cases[] = {
      {"report.html", "'report.html'"},
      {"отчет.txt", "'отчет.txt'"},
      {"x\x1b[31mred.html", "'x\\033[31mred.html'"},
      {"a\nb\tc\x7f", "'a\\012b\\011c\\177'"},
      {"it's", "'it\\'s'"},
      {"C:\\Users\\ivan\\r.html", "'C:\\Users\\ivan\\r.html'"},  // one backslash, as Windows has it
      {"\u202Elmth.exe", "'\\342\\200\\256lmth.exe'"},           // a mark that reorders the line
      {"zero\u200Bwidth\uFEFF", "'zero\\342\\200\\213width\\357\\273\\277'"},
      {"tag\U000E0041", "'tag\\363\\240\\201\\201'"},  // an invisible tag character
      {"bad\xff\xfe", "'bad\\377\\376'"},
      {"\xd0", "'\\320'"},  // a character cut short
      {"\xc2\x9b"
       "1m",
       "'\\302\\2331m'"},                     // a C1 control (CSI)
      {"\xed\xa0\x80", "'\\355\\240\\200'"},  // a surrogate
  };
  for (const auto& [name, shown] : cases) {
    EXPECT_EQ(quotedName(name), shown);
  }
}

// What Windows takes as a file's name, refused before the title rather
// than after the whole dialogue.
TEST(WindowsName, RefusesWhatWindowsWould) {
  const std::pair<const char*, bool> cases[] = {
      {"report.html", true},
      {"C:\\Users\\ivan\\отчет.html", true},
      {"..\\out/r.txt", true},
      {"\\\\?\\C:\\long\\r.txt", true},
      {"a?b.html", false},
      {"report 12:30.html", false},
      {"C:\\x\\y:z.txt", false},
      {"say \"hi\".txt", false},
      {"x\x1b[31m.html", false},
      {"pipe|name", false},
      {"NUL", false},
      {"nul.txt", false},
      {"C:\\tmp\\Com3.html", false},
      {"lpt9", false},
      {"CONOUT$", false},
      {"conin$.txt", false},
      {"COM\u00B9.html", false},
      {"COM0.txt", true},
      {"CONSOLE.txt", true},
      {"dots.", false},
      {"blank ", false},
      {"dir.\\r.txt", false},
  };
  for (const auto& [name, taken] : cases) {
    // An empty result means no objection, hence the comparison with `taken`.
    EXPECT_EQ(windowsRefuses(name).empty(), taken) << name;
  }
}

}  // namespace
}  // namespace meldrok
