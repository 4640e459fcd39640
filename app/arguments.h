#pragma once

#include <span>
#include <string>

namespace meldrok {

// What the command line asks for. The dialogue itself takes no arguments;
// only the two every user tries are answered.
enum class Request { dialogue, help, version, unknownArgument };

struct Invocation {
  Request request = Request::dialogue;
  std::string argument;  // the argument not understood
};

// `arguments` without the program name.
Invocation readArguments(std::span<const char* const> arguments);

// Texts of the answers, UTF-8, each line ending in "\n" (the unknown-argument
// message without it, as a report line).
std::string usageText();
std::string versionText();
std::string unknownArgumentText(const std::string& argument);

// Exit status for an argument that is not understood.
inline constexpr int kUsageStatus = 2;

}  // namespace meldrok
