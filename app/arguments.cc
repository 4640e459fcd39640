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

std::string usageText() {
  return "MELDROK 1.0 - подбор сечения стальной балки из прокатных двутавров\n"
         "\n"
         "Использование:\n"
         "  meldrok                              диалог в терминале\n"
         "  meldrok < answers.txt > report.txt   ответы из файла, отчет в файл\n"
         "  meldrok --help                       эта справка\n"
         "  meldrok --version                    версия программы\n"
         "\n"
         "Программа диалоговая: она спрашивает способ подбора (1, 2 или 3),\n"
         "максимальный изгибающий момент, максимальную поперечную силу и сечения\n"
         "с неблагоприятными сочетаниями, показывает каждую формулу с числами и\n"
         "ждет <Enter> после каждого экрана. Ответы из файла идут по одному в строке.\n"
         "\n"
         "Подробнее: man meldrok\n";
}

std::string versionText() {
  return "MELDROK 1.0\n";
}

std::string unknownArgumentText(const std::string& argument) {
  return "meldrok: неизвестный аргумент '" + argument + "'; справка: meldrok --help";
}

}  // namespace meldrok
