#include "app/arguments.h"

#include <string_view>

namespace meldrok {

Invocation readArguments(std::span<const char* const> arguments) {
  Invocation invocation;
  for (const char* argument : arguments) {
    const std::string_view text(argument);
    Request request = Request::unknownArgument;
    if (text == "--help") {
      request = Request::help;
    } else if (text == "--version") {
      request = Request::version;
    }
    if (request == Request::unknownArgument) {
      return {Request::unknownArgument, std::string(text)};
    }
    if (invocation.request == Request::dialogue) {
      invocation.request = request;
    }
  }
  return invocation;
}

std::string unknownArgumentText(const std::string& argument) {
  return "meldrok: неизвестный аргумент '" + argument + "'; справка: meldrok --help";
}

}  // namespace meldrok
