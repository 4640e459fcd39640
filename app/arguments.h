#pragma once

#include <span>
#include <string>

namespace meldrok {

// What the command line asks for: the dialogue (with a report, or not), or
// one of the answers every user tries.
enum class Request { dialogue, help, version, unknownArgument };

struct Invocation {
  Request request = Request::dialogue;
  std::string report;   // --report FILE: where the calculation is recorded
  std::string problem;  // for unknownArgument: the report line
};

// `arguments` without the program name.
Invocation readArguments(std::span<const char* const> arguments);

// Texts of the answers, UTF-8, each line ending in "\n".
inline constexpr char kUsageText[] =
    "MELDROK 1.0 - подбор сечения стальной балки из прокатных двутавров\n"
    "\n"
    "Чтобы начать расчет, запустите meldrok без аргументов и отвечайте на\n"
    "вопросы программы. Подробное описание: man meldrok.\n"
    "\n"
    "Использование:\n"
    "  meldrok                              диалог в терминале\n"
    "  meldrok --report отчет.html          то же, и отчет о расчете в файл\n"
    "  meldrok < answers.txt > report.txt   ответы из файла, отчет в файл\n"
    "  meldrok -h, --help                   эта справка\n"
    "  meldrok --version                    версия программы\n"
    "\n"
    "Программа спрашивает способ подбора (1, 2 или 3), максимальный изгибающий\n"
    "момент, максимальную поперечную силу и сечения с неблагоприятными\n"
    "сочетаниями, показывает каждую формулу с числами и ждет <Enter> после\n"
    "каждого экрана. Дробная часть числа отделяется точкой, не запятой.\n"
    "Ответы из файла идут по одному в строке.\n"
    "\n"
    "Отчет (--report ФАЙЛ или --report=ФАЙЛ): для имени на .html или .htm -\n"
    "страница с экранами расчета, чертежами сечений и итогом, для любого\n"
    "другого - текст экранов, как при выводе не в терминал.\n";
inline constexpr char kVersionText[] = "MELDROK 1.0\n";

}  // namespace meldrok
