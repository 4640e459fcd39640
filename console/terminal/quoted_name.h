#pragma once

#include <string>
#include <string_view>

namespace meldrok {

// A name as it may be shown on a screen or in a message: in single quotes,
// control characters, invalid UTF-8, the backslash and the quote written as
// C escapes ('x\033[31mred.html'), so that no name can move the cursor,
// colour the terminal or pass for another.
std::string quotedName(std::string_view utf8);

}  // namespace meldrok
