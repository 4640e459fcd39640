#pragma once

#include <string>
#include <string_view>

namespace meldrok {

// A name as it may be shown on a screen or in a message: in single quotes,
// control characters, marks of direction and invisible ones, and invalid
// UTF-8 written as octal escapes of their bytes ('x\033[31mred.html'), the
// quote as \', so that no name can move the cursor, colour the terminal,
// reorder its line or pass for another. A backslash stays one, as a
// Windows path has it.
std::string quotedName(std::string_view utf8);

}  // namespace meldrok
