/*
 * Asks for the method number and the loads that method needs, storing each answer in DesignLoads
 * as it comes. Method 1 ends after Mmax and method 2 after Qmax; method 3 goes on to the section
 * count and to M and Q of each section, which are held against those two maxima. The log is told
 * what is being asked before each question, and gets Value::none once the input is complete. A
 * user who does not repeat a rejected answer leaves by a plain return, not by an exception.
 */
#include "app/dialogue.h"

namespace meldrok {
namespace {

using Value = DialogueProgress::Value;

// Reports a rejected answer and asks whether to repeat it; true for "repeat".
bool offerRepeat(ScreenFormat<> messages, DesignLoads& loads, CalculationLog& log,
                 Console& console) {
  log.recordRejected();
  console.print("\n");
  console.print(messages);
  console.print("Чтобы повторить ввод - введите 1, выход из программы -  введите 0\n");
  loads.continueFlag = console.readInteger();
  console.skipRestOfLine();
  console.clearScreen();
  return loads.continueFlag == 1;
}

Real readAbsoluteReal(ScreenFormat<> prompt, Console& console) {
  console.print(prompt);
  // The sign is dropped: -120 is stored as 120. That is why the section checks test an upper limit
  // only.
  const Real value = abs(console.readReal());
  console.skipRestOfLine();
  return value;
}

// Method 3's sections, until all are typed or the user does not repeat.
void askSections(DesignLoads& loads, CalculationLog& log, Console& console) {
  // Sections count from 1. With a count of 0 the loop is passed over and the input is complete at
  // once.
  for (int i = 1; i <= loads.sectionCount; ++i) {
    for (;;) {
      log.recordAsking(Value::sectionM, i);
      console.print("\n\nДля сечения{2}", i);
      loads.sectionM(i) = readAbsoluteReal(" введите изгибающий момент (кНм) M= ", console);
      // A value equal to the maximum is accepted; the same holds for Q below.
      if (loads.sectionM(i) <= loads.Mmax) {
        break;
      }
      if (!offerRepeat("Неправильно введено значение изгибающего момента.\n"
                       "Момент не может быть > Mmax.\n",
                       loads, log, console)) {
        return;
      }
    }
    // A loop of its own, so that a rejected Q does not cost the accepted M. With Qmax 80, an
    // answer of 95 and then 1 asks for Q of the same section again.
    for (;;) {
      log.recordAsking(Value::sectionQ, i);
      loads.sectionQ(i) = readAbsoluteReal("введите значение поперечной силы (кН) Q= ", console);
      if (loads.sectionQ(i) <= loads.Qmax) {
        break;
      }
      if (!offerRepeat("Неправильно введено значение поперечной силы.\n"
                       "Поперечная сила не может быть > Qmax.\n",
                       loads, log, console)) {
        return;
      }
    }
  }
  // Reached only when every section was accepted; the returns above leave the log at the value
  // that was rejected.
  log.recordAsking(Value::none);
}

}  // namespace

void askDesignLoads(DesignLoads& loads, CalculationLog& log, Console& console) {
  // Set beforehand because offerRepeat writes the flag only after a rejection, while runProgram
  // tests it after every dialogue.
  loads.continueFlag = 1;
  for (;;) {
    log.recordAsking(Value::method);
    console.print(
        "Укажите номер способа, по которому будет подбираться двутавр.\n"
        "\n"
        "1) Двутавр выбирается по максимальному изгибающему моменту.\n"
        "\n"
        "2) Двутавр выбирается по максимальному изгибающему моменту и\n"
        "максимальной поперечной силе.\n"
        "\n"
        "3) Двутавр выбирается по максимальному изгибающему моменту,\n"
        "максимальной поперечной силе и их неблагоприятных сочетаний.\n"
        "\n"
        "\n"
        "Введите номер выбранного способа - ");
    loads.method = console.readInteger();
    console.skipRestOfLine();
    console.print("\n");
    if (loads.method >= 1 && loads.method <= 3) {
      break;
    }
    if (!offerRepeat("Неправильно указан способ.\n", loads, log, console)) {
      return;
    }
  }
  console.clearScreen();

  log.recordAsking(Value::Mmax);
  // Mmax and Qmax have to be read before askSections, which compares against them.
  loads.Mmax = readAbsoluteReal("\nВведите максимальный изгибающий момент, в кНм: ", console);
  if (loads.method == 1) {
    log.recordAsking(Value::none);
    return;
  }
  log.recordAsking(Value::Qmax);
  loads.Qmax = readAbsoluteReal("\nВведите максимальную поперечную силу, в кН: ", console);
  if (loads.method == 2) {
    log.recordAsking(Value::none);
    return;
  }
  for (;;) {
    log.recordAsking(Value::sectionCount);
    console.print(
        "\nВведите число сечений на балке с неблагоприятными\n"
        "сочетаниями Мизг и Q: ");
    loads.sectionCount = console.readInteger();
    console.skipRestOfLine();
    // Zero is a valid count. The upper limit keeps the section index in askSections from passing
    // kMaxSections.
    if (loads.sectionCount >= 0 && loads.sectionCount <= kMaxSections) {
      break;
    }
    if (!offerRepeat("Неправильно указано число сечений.\n", loads, log, console)) {
      return;
    }
  }
  askSections(loads, log, console);
}

}  // namespace meldrok
