#include "app/arguments.h"

#include <string_view>

namespace meldrok {
namespace {

Invocation refused(const std::string& problem) {
  Invocation invocation;
  invocation.request = Request::unknownArgument;
  invocation.problem = "meldrok: " + problem + "; справка: meldrok --help";
  return invocation;
}

}  // namespace

Invocation readArguments(std::span<const char* const> arguments) {
  Invocation invocation;
  bool report = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view text(arguments[i]);
    Request request = Request::dialogue;
    if (text == "--help" || text == "-h") {
      request = Request::help;
    } else if (text == "--version") {
      request = Request::version;
    } else if (text == "--report" || text.starts_with("--report=")) {
      std::string_view path = text.substr(std::string_view("--report").size());
      if (path.empty()) {
        if (i + 1 == arguments.size()) {
          return refused("после --report нужно имя файла отчета");
        }
        path = arguments[++i];
      } else {
        path.remove_prefix(1);  // the '='
      }
      if (path.empty()) {
        return refused("после --report нужно имя файла отчета");
      }
      if (path == "-") {
        return refused("экраны и так идут в стандартный вывод; отчету нужно имя файла");
      }
      if (report) {
        return refused("--report можно задать только один раз");
      }
      report = true;
      invocation.report = std::string(path);
      continue;
    } else {
      return refused("неизвестный аргумент '" + std::string(text) + "'");
    }
    if (invocation.request == Request::dialogue) {
      invocation.request = request;
    }
  }
  return invocation;
}

}  // namespace meldrok
