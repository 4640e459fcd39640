// The rules a report's name is shown and followed by, without a file.
#include <gtest/gtest.h>

#include <string>

#include "console/terminal/quoted_name.h"
#include "console/terminal/report_target.h"

namespace meldrok {
namespace {

// One row of the table: the folder's mode and owner, the link's owner, the user following it, and
// the expected answer.
struct LinkCase {
  const char* name;
  unsigned folderMode;
  unsigned folderOwner;
  unsigned linkOwner;
  unsigned user;
  bool followed;
};

// The sticky bit (01000) plus write permission for everybody (0777).
constexpr unsigned kShared = 01777;  // /tmp
constexpr unsigned kRoot = 0;
constexpr unsigned kAlice = 1000;
constexpr unsigned kBob = 1001;

// A link is refused only if its folder is both sticky and writable by everybody, and its owner is
// neither the user nor the folder's owner. Bob's link in root's 01777 folder is refused to Alice,
// but followed under 0777 or 01775, each of which lacks one of the two bits.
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

// Control bytes and malformed UTF-8 become three-digit octal, byte by byte: ESC, 0x1b, is shown as
// \033. Well-formed Cyrillic passes unchanged.
TEST(QuotedName, EscapesWhatCouldActOnTheTerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"report.html", "'report.html'"},
      {"отчет.txt", "'отчет.txt'"},
      {"x\x1b[31mred.html", "'x\\033[31mred.html'"},
      {"a\nb\tc\x7f", "'a\\012b\\011c\\177'"},
      {"it's", "'it\\'s'"},
      {"back\\slash", "'back\\\\slash'"},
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

}  // namespace
}  // namespace meldrok
