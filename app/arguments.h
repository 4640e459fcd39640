#pragma once

#include <span>
#include <string>

namespace meldrok {

// What the command line asks for: the dialogue (with a report, or not), or
// one of the answers every user tries.
enum class Request { dialogue, help, version, unknownArgument };

// Every text as the command line gave it, in the locale's character set.
struct Invocation {
  Request request = Request::dialogue;
  std::string report;  // --report FILE: where the calculation is recorded
  // The report's title block: --object, --author, --checker.
  std::string object;
  std::string author;
  std::string checker;
  bool again = false;   // --again: the answers kept when the last run slipped, first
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
    "  meldrok --report отчет.html --object ТЕКСТ --author ТЕКСТ --checker ТЕКСТ\n"
    "                                       то же, с объектом, разработчиком и\n"
    "                                       проверяющим в заголовке отчета\n"
    "  meldrok --again                      продолжить с ответа, на котором\n"
    "                                       прошлый расчет прервала ошибка или Ctrl+C\n"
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
    "документ с итогом, расчетными положениями, чертежами сечений, эпюрами\n"
    "напряжений и протоколом расчета, для любого другого - текст экранов, как\n"
    "при выводе не в терминал. --object, --author и --checker (или\n"
    "--object=ТЕКСТ и т. д.) заполняют заголовок страницы; не заданное поле\n"
    "остается строкой для записи от руки.\n";
inline constexpr char kVersionText[] = "MELDROK 1.0\n";

}  // namespace meldrok
