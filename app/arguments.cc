/*
 * Reads the command line from left to right into an Invocation, then checks the options against
 * each other. Options with a value come from one table that pairs a name with the field it fills,
 * so a new one needs a row and no branch of its own. The first problem ends the reading with a
 * fresh Invocation that carries only the request and the message.
 */
#include "app/arguments.h"

#include <array>
#include <string_view>

namespace meldrok {
namespace {

Invocation refused(const std::string& problem) {
  Invocation invocation;
  invocation.request = Request::unknownArgument;
  invocation.problem = "meldrok: " + problem + "; справка: meldrok --help";
  return invocation;
}

// The options that take a value, as `--name VALUE` or `--name=VALUE`.
struct ValueOption {
  std::string_view name;
  std::string Invocation::*value;
  std::string_view what;  // what the value is, for a refusal
};

const std::array<ValueOption, 4> kValueOptions{{
    {"--report", &Invocation::report, "имя файла отчета"},
    {"--object", &Invocation::object, "название объекта"},
    {"--author", &Invocation::author, "имя разработчика"},
    {"--checker", &Invocation::checker, "имя проверяющего"},
}};

}  // namespace

Invocation readArguments(std::span<const char* const> arguments) {
  Invocation invocation;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view text(arguments[i]);
    if (text == "--again") {
      invocation.again = true;
      continue;
    }
    if (text == "--help" || text == "-h" || text == "--version") {
      // The first of help and version wins, but reading goes on, so a wrong argument after --help
      // is still refused.
      if (invocation.request == Request::dialogue) {
        invocation.request = text == "--version" ? Request::version : Request::help;
      }
      continue;
    }
    const ValueOption* option = nullptr;
    std::string_view value;
    for (const ValueOption& candidate : kValueOptions) {
      if (text == candidate.name) {
        option = &candidate;
        if (i + 1 < arguments.size()) {
          // The next word is taken whatever it looks like: in `--report --again` the file name is
          // "--again".
          value = arguments[++i];
        }
      } else if (text.starts_with(candidate.name) && text[candidate.name.size()] == '=') {
        // The '=' has to follow the name directly, so "--reporter" does not pass for --report.
        // Indexing is within the text, as an exact match was handled above.
        option = &candidate;
        value = text.substr(candidate.name.size() + 1);
      }
    }
    if (option == nullptr) {
      return refused("неизвестный аргумент '" + std::string(text) + "'");
    }
    // Covers a missing word, an empty one and `--report=` alike. As no empty value is stored, a
    // non-empty field below means that the option was already given.
    if (value.empty()) {
      return refused("после " + std::string(option->name) + " нужно " + std::string(option->what));
    }
    std::string& field = invocation.*(option->value);
    if (!field.empty()) {
      return refused(std::string(option->name) + " можно задать только один раз");
    }
    field = std::string(value);
  }
  if (invocation.report == "-") {
    return refused("экраны и так идут в стандартный вывод; отчету нужно имя файла");
  }
  // Tested after the loop, so --object may stand before --report.
  if (invocation.report.empty() &&
      !(invocation.object.empty() && invocation.author.empty() && invocation.checker.empty())) {
    return refused("--object, --author и --checker заполняют отчет и нужны вместе с --report");
  }
  return invocation;
}

}  // namespace meldrok
