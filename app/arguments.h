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

// Texts of the answers, UTF-8, each line ending in "\n".
inline constexpr char kUsageText[] =
    "MELDROK 1.0 - подбор сечения стальной балки из прокатных двутавров\n"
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
inline constexpr char kVersionText[] = "MELDROK 1.0\n";

// The report line for an argument not understood.
std::string unknownArgumentText(const std::string& argument);

// Exit status for an argument that is not understood.
inline constexpr int kUsageStatus = 2;

}  // namespace meldrok
