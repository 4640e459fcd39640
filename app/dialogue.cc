#include "app/dialogue.h"

#include <cstddef>
#include <initializer_list>

namespace meldrok {
namespace {

// Reports a rejected answer and asks whether to repeat it; true for "repeat".
bool offerRepeat(std::initializer_list<const char*> messages, DesignLoads& loads,
                 Console& console) {
  console.endLine();
  for (const char* message : messages) {
    console.writeText(message);
    console.endLine();
  }
  console.writeText("Чтобы повторить ввод - введите 1, выход из программы -  введите 0");
  console.endLine();
  loads.continueFlag = console.readInteger();
  console.skipRestOfLine();
  console.clearScreen();
  return loads.continueFlag == 1;
}

Real readAbsoluteReal(const char* prompt, Console& console) {
  console.writeText(prompt);
  const Real value = abs(console.readReal());
  console.skipRestOfLine();
  return value;
}

void writeMenu(Console& console) {
  for (const char* line : {
           "Укажите номер способа, по которому будет подбираться двутавр.",
           "",
           "1) Двутавр выбирается по максимальному изгибающему моменту.",
           "",
           "2) Двутавр выбирается по максимальному изгибающему моменту и",
           "максимальной поперечной силе.",
           "",
           "3) Двутавр выбирается по максимальному изгибающему моменту,",
           "максимальной поперечной силе и их неблагоприятных сочетаний.",
           "",
           "",
       }) {
    console.writeText(line);
    console.endLine();
  }
  console.writeText("Введите номер выбранного способа - ");
}

// Method 3's sections, until all are typed or the user does not repeat.
void askSections(DesignLoads& loads, Console& console) {
  for (int i = 1; i <= loads.sectionCount; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    for (;;) {
      console.endLine();
      console.endLine();
      console.writeText("Для сечения");
      console.writeInteger(i, 2);
      loads.M.at(at) = readAbsoluteReal(" введите изгибающий момент (кНм) M= ", console);
      if (loads.M.at(at) <= loads.Mmax) {
        break;
      }
      if (!offerRepeat(
              {"Неправильно введено значение изгибающего момента.", "Момент не может быть > Mmax."},
              loads, console)) {
        return;
      }
    }
    for (;;) {
      loads.Q.at(at) = readAbsoluteReal("введите значение поперечной силы (кН) Q= ", console);
      if (loads.Q.at(at) <= loads.Qmax) {
        break;
      }
      if (!offerRepeat({"Неправильно введено значение поперечной силы.",
                        "Поперечная сила не может быть > Qmax."},
                       loads, console)) {
        return;
      }
    }
  }
}

}  // namespace

void askDesignLoads(DesignLoads& loads, Console& console) {
  loads.continueFlag = 1;
  for (;;) {
    writeMenu(console);
    loads.method = console.readInteger();
    console.skipRestOfLine();
    console.endLine();
    if (loads.method >= 1 && loads.method <= 3) {
      break;
    }
    if (!offerRepeat({"Неправильно указан способ."}, loads, console)) {
      return;
    }
  }
  console.clearScreen();

  console.endLine();
  loads.Mmax = readAbsoluteReal("Введите максимальный изгибающий момент, в кНм: ", console);
  if (loads.method == 1) {
    return;
  }
  console.endLine();
  loads.Qmax = readAbsoluteReal("Введите максимальную поперечную силу, в кН: ", console);
  if (loads.method == 2) {
    return;
  }
  for (;;) {
    console.endLine();
    console.writeText("Введите число сечений на балке с неблагоприятными");
    console.endLine();
    console.writeText("сочетаниями Мизг и Q: ");
    loads.sectionCount = console.readInteger();
    console.skipRestOfLine();
    if (loads.sectionCount >= 0 && loads.sectionCount <= kMaxSections) {
      break;
    }
    if (!offerRepeat({"Неправильно указано число сечений."}, loads, console)) {
      return;
    }
  }
  askSections(loads, console);
}

}  // namespace meldrok
