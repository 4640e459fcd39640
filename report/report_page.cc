/*
 * Builds the whole calculation report as one HTML page in a string, from the loads, the
 * calculation log, the catalogue, the run's ending and the recorded screens. calculationPage first
 * turns the ending into a text that is empty for a run that finished, then passes one HtmlWriter
 * through the section writers in page order. The stresses of the final choice are recomputed here,
 * while the path to it is read back from the log. The loads are shown by how far the dialogue got,
 * so a value never entered isn't printed as a number.
 */
#include "report/report_page.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "base/run_time_error.h"
#include "checks/stresses.h"
#include "console/number_format.h"
#include "report/drawing.h"
#include "report/html_writer.h"

namespace meldrok {
namespace {

// The class names here are the ones the writers below put on their elements, so rename both
// together. On narrow screens the checks table becomes blocks: its head row is hidden and each
// cell shows its data-label instead. In print the drawings stay on one row at 32% width each,
// which leaves room for three, and figures and signatures are kept from splitting across pages.
constexpr std::string_view kStyle = R"(
body { font-family: "DejaVu Sans", system-ui, sans-serif; font-size: 15px; color: #1d2733;
  line-height: 1.4; margin: 0 auto; padding: 1rem; max-width: 62rem; }
h1 { font-size: 1.35rem; margin: 0 0 .25rem; }
h2 { font-size: 1.1rem; margin: 1.4rem 0 .5rem; border-bottom: 1px solid #ccd3dc;
  break-after: avoid; page-break-after: avoid; }
p.state { font-weight: bold; margin: 0 0 .6rem; }
p.interrupted, tr.fails td, td.rejected { color: #b00020; }
tr.fails td { font-weight: bold; }
table { border-collapse: collapse; margin: .3rem 0; }
th, td { border: 1px solid #b8c2cc; padding: .2rem .45rem; text-align: left; vertical-align: top; }
th { font-size: .85rem; }
td.number { text-align: right; overflow-wrap: anywhere; }
table.title-block td { overflow-wrap: anywhere; }
table.title-block th { font-weight: normal; color: #4a5866; }
table.checks { width: 100%; }
table.checks td.formula { width: 58%; }
div.formula span { white-space: nowrap; }
span.line { display: inline-block; min-width: 12rem; border-bottom: 1px solid #1d2733; }
ul.basis { margin: .2rem 0; padding-left: 1.3rem; }
ol.path { margin: .2rem 0 .5rem; padding-left: 1.6rem; }
pre.screen { font-family: "DejaVu Sans Mono", Consolas, "Courier New", monospace; font-size: 13px;
  line-height: 1.25; white-space: pre; overflow-x: auto; background: #f4f6f8;
  border: 1px solid #d0d7de; padding: .4rem .5rem; margin: .4rem 0; }
kbd { font: inherit; font-weight: bold; background: #fff1b8; }
figure { margin: .8rem 0; break-inside: avoid; page-break-inside: avoid; }
div.drawings { display: flex; flex-wrap: wrap; gap: .4rem 1rem; align-items: flex-start; }
div.drawings svg { max-width: 100%; height: auto; }
figcaption { font-size: .9rem; }
table.signatures td { border: none; padding: .9rem .6rem 0 0; }
table.signatures { break-inside: avoid; page-break-inside: avoid; }
@media (max-width: 40rem) {
  body { padding: .6rem; font-size: 14px; }
  table.checks, table.checks tbody, table.checks tr, table.checks td { display: block; }
  table.checks tr.head { display: none; }
  table.checks tr { border: 1px solid #b8c2cc; margin: .5rem 0; }
  table.checks td { border: none; border-top: 1px solid #e2e6ea; text-align: left; }
  table.checks td::before { content: attr(data-label) ": "; font-weight: bold; }
  pre.screen { font-size: 11px; }
  span.line { min-width: 8rem; }
}
@page { size: A4; margin: 12mm 12mm 14mm 14mm;
  @bottom-right { content: "Лист " counter(page) " из " counter(pages);
    font-family: "DejaVu Sans", sans-serif; font-size: 8pt; color: #4a5866; } }
@media print {
  body { font-size: 9.5pt; max-width: none; padding: 0; }
  h2 { margin: .9rem 0 .3rem; }
  pre.screen { font-size: 7.6pt; line-height: 1.15; background: none; border: none;
    border-left: 2px solid #d0d7de; padding: 0 0 0 .4rem; margin: .3rem 0; overflow: visible;
    orphans: 2; widows: 2; }
  figure { margin: .4rem 0; }
  div.drawings { flex-wrap: nowrap; gap: .5rem; }
  div.drawings svg { width: 32%; max-width: none; }
}
)";

// Writes a fixed number of decimals and keeps trailing zeros; loadText is the one that trims them.
std::string number(Real value, int decimals) {
  return formatReal(value.value(), 0, decimals);
}

// A load as the dialogue stored it: up to four decimals, no trailing zeros.
std::string loadText(Real value) {
  // With four decimals the text has a point, and that point stops the loop before it can reach the
  // zeros of the whole part: "300.0000" becomes "300." and then "300", and "12.5000" becomes
  // "12.5".
  std::string text = number(value, 4);
  while (text.back() == '0') {
    text.pop_back();
  }
  if (text.back() == '.') {
    text.pop_back();
  }
  return text;
}

// The leading number is the answer that chooses the method. Any value outside 1 to 3 reads as not
// chosen, in step with methodChosen.
const char* methodName(int method) {
  switch (method) {
    case 1:
      return "1) по максимальному изгибающему моменту";
    case 2:
      return "2) по максимальному изгибающему моменту и максимальной поперечной силе";
    case 3:
      return "3) по максимальному изгибающему моменту, максимальной поперечной силе и их "
             "неблагоприятным сочетаниям";
    default:
      return "не выбран";
  }
}

// One thread only: the C library's shared result is safe here.
std::string localTime(std::time_t when) {
  // localtime gives null for a time it can't represent, and strftime gives 0 when the text doesn't
  // fit the buffer. Both end in an empty string, which writeFillable turns into a blank line to
  // fill in by hand.
  const std::tm* local = std::localtime(&when);  // NOLINT(concurrency-mt-unsafe)
  char text[32];
  if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0) {
    return {};
  }
  return text;
}

// The Russian explanation that interruption puts after the error number. A code not listed gives
// an empty string, so the number and the error's own message then carry the meaning.
const char* errorMeaning(int code) {
  switch (code) {
    case kWriteFailed:
      return "экран или отчет не удалось записать";
    case kInvalidNumber:
      return "введено не число (дробная часть отделяется точкой, а не запятой)";
    case kDivisionByZero:
      return "деление на ноль";
    case kFloatOverflow:
      return "переполнение: значение больше 1.7e38";
    case kInvalidFloatOperation:
      return "недопустимая операция: корень из отрицательного числа";
    default:
      return "";
  }
}

// Why the run ended before its last screen; empty when it did not.
std::string interruption(const PageContent& c) {
  // The order of the tests decides the wording: a clean status first, then Ctrl+C, then any other
  // signal, and only then a run-time error. With status 0 the run still counts as interrupted if
  // the repeat question was answered 0, since no calculation followed.
  const RunEnding& ending = *c.ending;
  if (ending.status == 0) {
    return c.loads->continueFlag == 0 ? "выход из программы ответом 0 на вопрос о повторе ввода"
                                      : "";
  }
  if (ending.status == kInterrupted) {
    return "нажаты клавиши Ctrl+C";
  }
  if (ending.signalNumber != 0) {
    return "программу остановил сигнал " + std::to_string(ending.signalNumber);
  }
  // An unreadable number says what its prompt expected.
  const std::string meaning =
      ending.status == kInvalidNumber && !ending.hint.empty()
          ? "введено не число. " + ending.hint.substr(0, ending.hint.size() - 1)
          : errorMeaning(ending.status);
  // The hint loses its last character before it is joined into this sentence; the test for an
  // empty hint above keeps size() - 1 from wrapping around.
  return "ошибка выполнения " + std::to_string(ending.status) + ", " + meaning + " (" +
         ending.message + ")";
}

// An empty value becomes a ruled blank, drawn by the span.line style, so that a printed page can
// be completed by hand.
void writeFillable(HtmlWriter& html, const std::string& value) {
  if (value.empty()) {
    html.open("span", {{"class", "line"}}).close("span");
  } else {
    html.element("bdi", value);  // a mark of direction in it reorders nothing around it
  }
}

// A method was chosen: one of the three.
bool methodChosen(const DesignLoads& loads) {
  return loads.method >= 1 && loads.method <= 3;
}

// Writes the heading, one line on the state of the run, and the title block.
void writeTitle(HtmlWriter& html, const PageContent& c, const std::string& interrupted) {
  html.open("header");
  html.element("h1", "Подбор сечения стальной балки из прокатных двутавров");
  // Interruption is tested before the method because a run can stop before any method was chosen,
  // and the reason for the stop is then what the reader needs.
  if (!interrupted.empty()) {
    html.element("p", "Расчет прерван: " + interrupted + ".", {{"class", "state interrupted"}});
  } else if (!methodChosen(*c.loads)) {
    html.element("p", "Расчет не выполнялся: способ не выбран.", {{"class", "state interrupted"}});
  } else {
    html.element("p", "Расчет выполнен.", {{"class", "state"}});
  }
  html.open("table", {{"class", "title-block"}});
  // Each value goes through writeFillable, so an empty object, author, checker or time leaves a
  // ruled blank in its row.
  const auto row = [&html](std::string_view name, const std::string& value) {
    html.open("tr").element("th", name).open("td");
    writeFillable(html, value);
    html.close("td").close("tr");
  };
  row("Программа", "MELDROK 1.0");
  row("Дата и время", localTime(c.started));
  row("Объект", c.title.object);
  row("Разработал", c.title.author);
  row("Проверил", c.title.checker);
  html.close("table");
  html.close("header");
}

// One check of the final choice, with the screens' formula and numbers.
struct Check {
  // When computed is false the formula is empty and stress must not be read: the step that threw
  // may have come before or after stress was set.
  std::string name;
  std::vector<std::string> formula;  // a line a stress
  Real stress;
  bool computed = false;
};

// Each check of the method, recomputed for the final choice by the
// methods' own formulas; values written as the screens write them.
std::vector<Check> checksOf(const DesignLoads& loads, const BeamProfile& p, Real n) {
  // For a single beam the formulas leave n out altogether; for two or more, n appears both in the
  // symbols and in the numbers.
  const bool several = n != 1;
  const std::string count = number(n, 0);
  std::vector<Check> checks;
  // Runs compute at once, so the lambdas' references to locals of this function are still valid. A
  // RunTimeError is caught for one check alone: that check is still added, with computed false,
  // and the ones after it are computed as usual.
  const auto add = [&checks](std::string name,
                             const std::function<std::vector<std::string>(Real&)>& compute) {
    Check check{std::move(name), {}, {}, false};
    try {
      check.formula = compute(check.stress);
      check.computed = true;
    } catch (const RunTimeError&) {
      // beyond the range of the arithmetic: shown as not computed
    }
    checks.push_back(std::move(check));
  };
  // Every method has this check. With Mmax = 100 and Wy = 700 for one beam, the line ends "=
  // 100.0·10³/700 = 142.9 МПа".
  add("Изгиб, точка 1", [&](Real& stress) {
    stress = maxNormalStress(loads.Mmax, p.Wy, n);
    return std::vector<std::string>{
        (several ? "Smax = Mmax·10³/(n·Wy) = " + number(loads.Mmax, 1) + "·10³/(" + count + "·" +
                       number(p.Wy, 0) + ")"
                 : "Smax = Mmax·10³/Wy = " + number(loads.Mmax, 1) + "·10³/" + number(p.Wy, 0)) +
        " = " + number(stress, 1) + " МПа"};
  });
  // The methods build on each other: 1 has bending only, 2 adds shear, and 3 adds a check for each
  // section.
  if (loads.method >= 2) {
    add("Сдвиг, точка 2", [&](Real& stress) {
      const ShearStress<> s = shearStressAtAxis(loads.Qmax, p.Sy0, p.bz, p.Iy, n);
      // The stress held against the limit is Sp, not t2. For example, t2 = 50 gives Sp = √(4·50²)
      // = 100, and 100 goes into the stress column while both lines are shown as formulas.
      stress = s.Sp;
      return std::vector<std::string>{
          std::string(several ? "t2 = Qmax·Sy0/(n·bz·Iy)·10² = " : "t2 = Qmax·Sy0/(bz·Iy)·10² = ") +
              number(loads.Qmax, 1) + "·" + number(p.Sy0, 1) + "/(" + (several ? count + "·" : "") +
              number(p.bz, 1) + "·" + number(p.Iy, 0) + ")·10² = " + number(s.t2, 1) + " МПа",
          "Sp = √(4·t2²) = √(4·" + number(s.t2, 1) + "²) = " + number(s.Sp, 1) + " МПа"};
    });
  }
  if (loads.method == 3) {
    // The checks also run when the dialogue was left with a value it had not accepted, so the
    // count may lie outside the range. Clamping keeps i within the sections the loads can hold; a
    // negative count gives no section checks.
    const int sections = std::clamp<int>(loads.sectionCount, 0, kMaxSections);
    for (int i = 1; i <= sections; ++i) {
      add("Сечение " + std::to_string(i) + ", точка 3", [&, i](Real& stress) {
        const JunctionStress<> s = junctionStressOf(loads.sectionM(i), loads.sectionQ(i), p, n);
        // Needed only for the printed t3 line. It sits inside the lambda, so an arithmetic error
        // here also marks just this section as not computed.
        const Real Sy1 = flangeStaticMoment(p.b, p.h, p.t);
        // As in the shear check, Sp is what the limit applies to. S3 = 120 and t3 = 25 give
        // √(14400 + 4·625) = √16900 = 130.
        stress = s.Sp;
        // Opens a bracket that the S3 line closes after Iy under the same condition; change the
        // two together.
        const std::string divisor = several ? "(" + count + "·" : "";
        return std::vector<std::string>{
            std::string(several ? "S3 = M·(h/2 − t/10)/(n·Iy)·10³ = "
                                : "S3 = M·(h/2 − t/10)/Iy·10³ = ") +
                number(loads.sectionM(i), 1) + "·(" + number(p.h, 0) + "/2 − " + number(p.t, 1) +
                "/10)/" + divisor + number(p.Iy, 0) + (several ? ")" : "") +
                "·10³ = " + number(s.S3, 1) + " МПа",
            std::string(several ? "t3 = Q·Sy1/(n·bz·Iy)·10² = " : "t3 = Q·Sy1/(bz·Iy)·10² = ") +
                number(loads.sectionQ(i), 1) + "·" + number(Sy1, 1) + "/(" +
                (several ? count + "·" : "") + number(p.bz, 1) + "·" + number(p.Iy, 0) +
                ")·10² = " + number(s.t3, 1) + " МПа",
            "Sp = √(S3² + 4·t3²) = √(" + number(s.S3, 1) + "² + 4·" + number(s.t3, 1) +
                "²) = " + number(s.Sp, 1) + " МПа"};
      });
    }
  }
  return checks;
}

// A formula line that breaks only before its " = ", never inside a
// bracket, and never leaves an "=" alone at a line's end.
void writeFormula(HtmlWriter& html, std::string_view line) {
  html.open("div", {{"class", "formula"}});
  // Cuts the line in front of each " = ". "Smax = a = b" gives the spans "Smax", "= a" and "= b".
  // The style forbids wrapping inside a span, so the plain space written between spans is the only
  // place to break.
  std::size_t from = 0;
  while (from < line.size()) {
    // The search starts one past from because from itself stands on the last " = " found; starting
    // there would find it again and the loop would never advance.
    const std::size_t next = line.find(" = ", from + 1);
    const std::size_t end = next == std::string_view::npos ? line.size() : next;
    if (from > 0) {
      html.text(" ");
    }
    // Past the first piece, from points at the space before "=", which was already written as the
    // separator, so the span starts one character later.
    html.element("span", line.substr(from == 0 ? 0 : from + 1, end - (from == 0 ? 0 : from + 1)));
    from = end;
  }
  html.close("div");
}

// One value the dialogue asks for, as it stood when the dialogue ended or
// stopped.
struct Asked {
  // value means something only for accepted and rejected; in the other two states it is left at
  // its default and askedText doesn't read it.
  enum class State { accepted, rejected, notEntered, notAsked } state = State::notAsked;
  Real value;
};

// The place of a value in the order the dialogue asks for them: the method,
// Mmax, Qmax, the number of sections, then M and Q of each section.
int placeOf(DialogueProgress::Value value, int section) {
  // Section numbers start at 1, so section 1 has places 4 and 5, section 2 has 6 and 7, and so on
  // without gaps after sectionCount at 3. With none, the result is above every real place, so
  // every value compares as asked before it and counts as accepted.
  switch (value) {
    case DialogueProgress::Value::method:
      return 0;
    case DialogueProgress::Value::Mmax:
      return 1;
    case DialogueProgress::Value::Qmax:
      return 2;
    case DialogueProgress::Value::sectionCount:
      return 3;
    case DialogueProgress::Value::sectionM:
      return 2 + 2 * section;
    case DialogueProgress::Value::sectionQ:
      return 3 + 2 * section;
    case DialogueProgress::Value::none:
      break;
  }
  return std::numeric_limits<int>::max();
}

// The loads as the dialogue took them: each value before the one it was
// asking for accepted, that one rejected where the repeat question stood.
// A dialogue that stopped lists the rest of the method's loads as not
// entered; one left at a repeat question lists nothing past the row it
// left, the rest of that row never asked.
struct AskedLoads {
  // Members that the method has no use for keep the default state notAsked; sections stays empty
  // unless the method is 3 and the section count was accepted.
  Asked Mmax, Qmax, sectionCount;
  std::vector<std::pair<Asked, Asked>> sections;  // M and Q of sections 1, 2, ...
};

// Works out each value's state by comparing its place in the dialogue's order with the place where
// the dialogue stood, so this order and placeOf must follow the dialogue's own questions.
AskedLoads askedLoads(const DesignLoads& loads, const CalculationLog& log) {
  const DialogueProgress& progress = log.dialogue;
  const int asking = placeOf(progress.asking, progress.section);
  // The state of whatever comes after the question at hand: a dialogue that ended didn't mean to
  // ask it, one that was cut short did.
  const Asked::State rest = log.dialogueEnded ? Asked::State::notAsked : Asked::State::notEntered;
  // Suppose the dialogue stopped at M of section 2, place 6. Q of section 1 has place 5 and is
  // accepted. M of section 2 is rejected if the repeat question stood there, otherwise not
  // entered. Q of section 2 has place 7 and takes the state in rest.
  const auto asked = [&](DialogueProgress::Value value, Real stored, int section = 0) {
    const int place = placeOf(value, section);
    if (place < asking) {
      return Asked{Asked::State::accepted, stored};
    }
    if (place == asking && progress.rejected) {
      return Asked{Asked::State::rejected, stored};
    }
    return Asked{place == asking ? Asked::State::notEntered : rest, {}};
  };
  AskedLoads taken;
  taken.Mmax = asked(DialogueProgress::Value::Mmax, loads.Mmax);
  if (loads.method >= 2) {
    taken.Qmax = asked(DialogueProgress::Value::Qmax, loads.Qmax);
  }
  if (loads.method != 3) {
    return taken;
  }
  taken.sectionCount = asked(DialogueProgress::Value::sectionCount, loads.sectionCount);
  // The count bounds the loop below, so a rejected or missing one must not get that far.
  if (taken.sectionCount.state != Asked::State::accepted) {
    return taken;
  }
  for (int i = 1; i <= loads.sectionCount; ++i) {
    taken.sections.emplace_back(asked(DialogueProgress::Value::sectionM, loads.sectionM(i), i),
                                asked(DialogueProgress::Value::sectionQ, loads.sectionQ(i), i));
    // Stops after the row that holds the question the dialogue was left at. Left at M of section
    // 2, place 6: row 1 has Q at 5 and the loop goes on, row 2 has Q at 7 and is the last. With
    // none as the question the break is never reached and all rows are listed.
    if (log.dialogueEnded && placeOf(DialogueProgress::Value::sectionQ, i) >= asking) {
      break;
    }
  }
  return taken;
}

// A value as the loads table and the summary write it, its unit after it.
std::string askedText(const Asked& value, std::string_view unit = "") {
  // The section count comes through here as well, as a Real; loadText trims it back to a whole
  // number, so 3 reads "3".
  switch (value.state) {
    case Asked::State::accepted:
      return loadText(value.value) + std::string(unit);
    case Asked::State::rejected:
      return loadText(value.value) + std::string(unit) + " (не принято)";
    case Asked::State::notEntered:
      return "не введено";
    case Asked::State::notAsked:
      break;
  }
  return "—";
}

// The loads in one line: "Нагрузки: Mmax = 100 кН·м, Qmax = 300 кН; ...".
std::string loadsLine(const DesignLoads& loads, const AskedLoads& asked) {
  // Only accepted and rejected values have a number to show. Not entered and not asked read the
  // same in this line, while the loads table keeps them apart.
  const auto value = [](std::string_view name, const Asked& a, std::string_view unit) {
    return std::string(name) +
           (a.state == Asked::State::accepted || a.state == Asked::State::rejected
                ? " = " + askedText(a, unit)
                : " — не введено");
  };
  std::string line = "Нагрузки: " + value("Mmax", asked.Mmax, " кН·м");
  if (loads.method >= 2) {
    line += ", " + value("Qmax", asked.Qmax, " кН");
  }
  if (loads.method == 3) {
    // An accepted count of 0 has to be told from a count that was never accepted: both leave
    // sections empty, but only the first means that there are no such sections.
    if (asked.sectionCount.state != Asked::State::accepted) {
      line += "; число сечений " + askedText(asked.sectionCount);
    } else if (asked.sections.empty()) {
      line += "; сечений с неблагоприятными сочетаниями нет";
    }
    for (std::size_t i = 0; i < asked.sections.size(); ++i) {
      line += "; сечение " + std::to_string(i + 1) + ": " +
              value("M", asked.sections[i].first, " кН·м") + ", " +
              value("Q", asked.sections[i].second, " кН");
    }
  }
  return line + ".";
}

// A stress that failed its check, at or above the allowable one, with the
// decimals it takes not to read as 160: "Sp = 161.5 > 160 МПа".
std::string overLimit(std::string_view name, double stress) {
  // A stress that isn't finite has no digits to compare, so it is reported as not computed before
  // the loop.
  if (!std::isfinite(stress)) {
    return std::string(name) + " не вычислено: вне диапазона чисел";
  }
  // Adds decimals until the stress no longer prints the same as the limit. 160.04 prints as
  // "160.0" with one decimal, just like the limit, and as "160.04" against "160.00" with two, so
  // two are used. A stress equal to the limit, or too close to tell apart within kMaxDecimals,
  // falls through to the "≥" wording.
  for (int decimals = 1; decimals <= kMaxDecimals; ++decimals) {
    const std::string text = formatReal(stress, 0, decimals);
    if (stress > allowableStress && text != formatReal(allowableStress, 0, decimals)) {
      return std::string(name) + " = " + text + " > 160 МПа";
    }
  }
  return std::string(name) + " = " + formatReal(stress, 0, 1) + " ≥ 160 МПа";
}

// A check that failed, with its point and its stress.
std::string failedCheckOf(const FailedCheck& failed) {
  // The kind decides which stress is quoted: Smax for bending, Sp for the other two. Kind none
  // gives an empty string, so callers test for it or know that a check failed.
  switch (failed.kind) {
    case FailedCheck::Kind::bending:
      return "изгиб, точка 1, " + overLimit("Smax", failed.Smax.value());
    case FailedCheck::Kind::shear:
      return "сдвиг, точка 2, " + overLimit("Sp", failed.Sp.value());
    case FailedCheck::Kind::section:
      return "сечение " + std::to_string(failed.section) + ", точка 3, " +
             overLimit("Sp", failed.Sp.value());
    case FailedCheck::Kind::none:
      break;
  }
  return {};
}

// The check an announced profile failed, so that the next was announced:
// the last one computed with it.
std::string failedCheckOf(const CheckedProfile& p) {
  // Shear is assumed first and replaced when any section was computed, because sections come after
  // shear; the last one logged is where the method gave this profile up. Valid only for a profile
  // that was left, not for the final choice.
  FailedCheck failed;
  failed.kind = FailedCheck::Kind::shear;
  failed.Sp = p.Sp;
  if (p.sectionCount > 0) {
    const SectionStress& s = p.sections.at(p.sectionCount - 1);
    failed.kind = FailedCheck::Kind::section;
    failed.section = s.section;
    failed.Sp = s.Sp;
  }
  return failedCheckOf(failed);
}

// How profile `i` of the log came to be announced.
std::string howChosen(const CalculationLog& log, std::size_t i) {
  // The first profile has no predecessor, so this return must come before the access to i - 1.
  // Later ones take their reason from the profile before them, by the same test on sectionCount
  // that failedCheckOf uses, which keeps the two texts of the path in agreement.
  if (i == 0) {
    return "первый выбор по изгибу";
  }
  const CheckedProfile& before = log.profiles.at(i - 1);
  return before.sectionCount > 0
             ? "новый подбор по сечению " +
                   std::to_string(before.sections.at(before.sectionCount - 1).section)
             : "новый подбор по сдвигу";
}

// Each candidate the methods announced and left or passed over, with the
// check it failed, and the final choice.
std::vector<std::string> pathToChoice(const CalculationLog& log,
                                      const ProfileCatalogue& catalogue) {
  std::vector<std::string> path;
  for (std::size_t i = 0; i < log.profileCount; ++i) {
    const CheckedProfile& p = log.profiles.at(i);
    // The candidate passed over is listed ahead of the profile that was taken instead. Two logged
    // profiles, the second with a candidate passed over, give three steps: the first profile, the
    // passed-over one, the final choice.
    if (p.passedOverFails.kind != FailedCheck::Kind::none) {
      path.push_back(candidateName(catalogue.row(p.passedOver.row), p.passedOver.beamCount) + ": " +
                     failedCheckOf(p.passedOverFails) + " — пропущен при новом подборе.");
    }
    const std::string name = candidateName(catalogue.row(p.row), p.beamCount);
    // Only the last logged profile is the final choice; every earlier one was left after a failed
    // check. This holds for a run that finished, and writeResult asks for the path only then.
    path.push_back(i + 1 < log.profileCount
                       ? name + ": " + failedCheckOf(p) + " — " + howChosen(log, i) + ", не принят."
                       : name + " — " + howChosen(log, i) + ", окончательный выбор.");
  }
  return path;
}

// Writes the final choice with its reasoning and checks, or a single sentence when there is no
// choice to show. The early returns also guard what follows: past them at least one profile is
// logged, so profileCount - 1 can't wrap around.
void writeResult(HtmlWriter& html, const PageContent& c, const std::string& interrupted) {
  const CalculationLog& log = *c.log;
  html.element("h2", "Итог");
  if (!interrupted.empty()) {
    html.element("p", "Окончательный выбор не сделан: расчет прерван.", {{"class", "interrupted"}});
    return;
  }
  if (log.profileCount == 0) {
    html.element("p", "Расчет не выполнялся: способ не выбран.", {{"class", "interrupted"}});
    return;
  }
  // An answer of 0 was already handled as an interruption, so this is for other answers that left
  // the loads as they stood. The result is still shown, with a warning and a pointer to the loads
  // section.
  if (c.loads->continueFlag != 1) {
    html.element("p",
                 "Ввод нагрузок оставлен ответом " + std::to_string(c.loads->continueFlag) +
                     " на вопрос о повторе ввода: проверки выполнены и с непринятыми или не "
                     "введенными значениями (см. «Нагрузки»).",
                 {{"class", "interrupted"}});
  }
  const CheckedProfile& last = log.profiles.at(log.profileCount - 1);
  html.open("p", {{"class", "choice"}}).text("Окончательный выбор: ");
  html.element("strong", choiceName(c.catalogue->row(last.row), last.beamCount)).text(".");
  html.close("p");
  const BeamProfile& largest = c.catalogue->row(c.catalogue->profileCount);
  // With Mmax = 100 the sentence reads 100.0·10³/160 = 625.0. The 160 is plain text here, as it is
  // elsewhere on the page, and has to agree with allowableStress. The first profile's beam count
  // is tested, not the last one's, because the sentence is about the choice by bending, which
  // later re-selections may have changed.
  html.element("p",
               "Требуемый момент сопротивления: Wy ≥ Mmax·10³/160 = " + number(c.loads->Mmax, 1) +
                   "·10³/160 = " + number(log.requiredWy, 1) + " см³" +
                   (log.profiles.at(0).beamCount == 1
                        ? "."
                        : "; одного двутавра недостаточно: у " + candidateName(largest, 1) +
                              " Wy = " + number(largest.Wy, 0) + " см³."));
  html.element("p", loadsLine(*c.loads, askedLoads(*c.loads, log)));
  if (log.profileCount > 1) {
    html.element("p", "Путь к выбору:");
    html.open("ol", {{"class", "path"}});
    for (const std::string& step : pathToChoice(log, *c.catalogue)) {
      html.element("li", step, {{"class", "candidate"}});
    }
    html.close("ol");
  }
  html.open("table", {{"class", "checks"}});
  // The data-label of each cell below repeats its heading here, because the narrow layout hides
  // this row and shows the labels instead.
  html.raw(
      "<tr class=\"head\"><th>Проверка</th><th>Формула</th><th>Напряжение, МПа</th>"
      "<th>Допускаемое, МПа</th><th>Использование, %</th><th>Вывод</th></tr>");
  bool failed = false;
  for (const Check& check : checksOf(*c.loads, c.catalogue->row(last.row), last.beamCount)) {
    // A check that couldn't be computed counts as failed, so the table never reports it as
    // fulfilled.
    const bool passes = check.computed && check.stress <= allowableStress;
    failed = failed || !passes;
    html.open("tr", {{"class", passes ? "passes" : "fails"}});
    html.element("td", check.name, {{"data-label", "Проверка"}});
    html.open("td", {{"class", "formula"}, {"data-label", "Формула"}});
    if (!check.computed) {
      html.text("не вычислено");
    }
    for (const std::string& line : check.formula) {
      writeFormula(html, line);
    }
    html.close("td");
    html.element("td", check.computed ? number(check.stress, 1) : "—",
                 {{"class", "number"}, {"data-label", "Напряжение, МПа"}});
    html.element("td", number(allowableStress, 0),
                 {{"class", "number"}, {"data-label", "Допускаемое, МПа"}});
    // The share of the allowable stress in use: 120 against 160 gives 75.0.
    html.element(
        "td", check.computed ? formatReal(check.stress.value() / allowableStress * 100, 0, 1) : "—",
        {{"class", "number"}, {"data-label", "Использование, %"}});
    html.element("td", passes ? "выполнено" : "НЕ ВЫПОЛНЕНО", {{"data-label", "Вывод"}});
    html.close("tr");
  }
  html.close("table");
  if (failed) {
    // A guard: every re-selection keeps the checks before it.
    html.element("p", "Окончательный выбор не удовлетворяет отмеченной проверке.",
                 {{"class", "interrupted"}});
  }
}

// States the assumptions behind the result, worded for the chosen method so that the page claims
// no check that wasn't made.
void writeBasis(HtmlWriter& html, const DesignLoads& loads) {
  html.element("h2", "Расчетные положения");
  html.open("ul", {{"class", "basis"}});
  // The points the method checks, and no more.
  const int method = methodChosen(loads) ? loads.method : 0;
  const char* const theory[] = {
      nullptr, nullptr,
      "В точке 2 расчетное напряжение по третьей теории прочности: Sp = √(S² + 4t²).",
      "В точках 2 и 3 расчетное напряжение по третьей теории прочности: Sp = √(S² + 4t²)."};
  // Each text stops in the middle of a list of what isn't checked and is completed by the common
  // ending added below, so it must end with its colon or comma and a space.
  const char* const strength[] = {
      "Способ не выбран: прочность не проверяется. Не проверяются также: ",
      "Проверяется прочность в точке 1 сечения при допускаемом напряжении 160 МПа. Не "
      "проверяются: прочность в точках 2 и 3 (касательные напряжения), ",
      "Проверяется прочность в точках 1 и 2 сечения при допускаемом напряжении 160 МПа. Не "
      "проверяются: прочность в точке 3 (сечения с неблагоприятными сочетаниями M и Q), ",
      "Проверяется прочность в точках 1 - 3 сечения при допускаемом напряжении 160 МПа. Не "
      "проверяются: "};
  html.element("li", "Допускаемое напряжение для каждой проверки: 160 МПа.");
  // Methods 0 and 1 have no combined stress to explain, hence no list item.
  if (theory[method] != nullptr) {
    html.element("li", theory[method]);
  }
  for (const std::string& item : {
           std::string("Сортамент: двутавры стальные горячекатаные по ГОСТ 8239-72, номера 10 - "
                       "60, в том числе 18a - 30a (18a, 20a, 22a, 24a, 27a, 30a); 17 номеров без "
                       "«a» совпадают с ГОСТ 8239-89 (значения таблицы программы)."),
           std::string(strength[method]) +
               "общая и местная устойчивость, прогибы, собственный вес балки, схема опирания и "
               "пролет.",
           std::string("Единицы: силы - кН, моменты - кН·м, размеры сечения h и b - см, толщины "
                       "стенки bz и полки t - мм (t/10 в формуле S3 - в см), моменты "
                       "сопротивления и статические моменты - см³, моменты инерции - см⁴, "
                       "напряжения - МПа."),
           std::string("Точки сечения: 1 - крайнее волокно, 2 - нейтральная ось, 3 - переход "
                       "полки в стенку."),
       }) {
    html.element("li", item);
  }
  html.close("ul");
}

// The rejected class colours the cell red through the style sheet; the words added by askedText
// say the same where colour is lost.
void writeAsked(HtmlWriter& html, const Asked& value) {
  html.element("td", askedText(value),
               {{"class", value.state == Asked::State::rejected ? "number rejected" : "number"}});
}

// Shows the loads as the dialogue left them, also for interrupted runs, with missing and rejected
// values marked.
void writeLoads(HtmlWriter& html, const PageContent& c) {
  const DesignLoads& loads = *c.loads;
  const bool stopped = !c.log->dialogueEnded;
  html.element("h2", "Нагрузки");
  if (stopped) {
    html.element("p", "Нагрузки введены не полностью.");
  }
  // While the method is still in question it isn't known which loads apply, so the section ends
  // here, before the table.
  if (c.log->dialogue.asking == DialogueProgress::Value::method) {
    html.element("p", "Способ подбора: " +
                          (c.log->dialogue.rejected ? std::to_string(loads.method) + " (не принято)"
                                                    : std::string("не введен")) +
                          (stopped ? "." : ". Нагрузки не вводились."));
    return;
  }
  html.element("p", std::string("Способ подбора: ") + methodName(loads.method) + ".");
  const AskedLoads asked = askedLoads(loads, *c.log);
  if (loads.method == 3) {
    html.element("p", "Число сечений с неблагоприятными сочетаниями: " +
                          askedText(asked.sectionCount) + ".");
  }
  // Decides both the Q heading and the Q cell of the first row. Section rows always write two
  // values, which fits because only method 3 has sections.
  const bool shear = loads.method >= 2;
  html.open("table", {{"class", "loads"}});
  html.raw(shear ? "<tr><th>Нагрузка</th><th>M, кН·м</th><th>Q, кН</th></tr>"
                 : "<tr><th>Нагрузка</th><th>M, кН·м</th></tr>");
  html.open("tr").element("td", "Максимальная");
  writeAsked(html, asked.Mmax);
  if (shear) {
    writeAsked(html, asked.Qmax);
  }
  html.close("tr");
  for (std::size_t i = 0; i < asked.sections.size(); ++i) {
    html.open("tr").element("td", "Сечение " + std::to_string(i + 1));
    writeAsked(html, asked.sections[i].first);
    writeAsked(html, asked.sections[i].second);
    html.close("tr");
  }
  html.close("table");
}

// Each figure's caption says whether its profile was left, and why, or is
// the final choice.
void writeFigures(HtmlWriter& html, const PageContent& c, const std::string& interrupted) {
  const CalculationLog& log = *c.log;
  // Unlike the result section, an interrupted run still gets its figures, as long as at least one
  // profile was logged.
  if (log.profileCount == 0) {
    return;
  }
  html.element("h2", "Сечения и эпюры напряжений");
  for (std::size_t i = 0; i < log.profileCount; ++i) {
    const CheckedProfile& profile = log.profiles.at(i);
    const bool last = i + 1 == log.profileCount;
    // In an interrupted run the last profile was neither left nor chosen, so its status stays
    // empty.
    const std::string status = !last ? "не принят: " + failedCheckOf(profile)
                               : interrupted.empty() ? "окончательный выбор"
                                                     : "";
    drawProfile(html, *c.catalogue, *c.loads, profile, i + 1, status);
  }
}

// The screens, their first kMostScreenLines lines (a run of empty answers
// counts every line), and a line saying how many more there were.
void writeProtocol(HtmlWriter& html, const PageContent& c) {
  html.element("h2", "Протокол расчета");
  std::size_t written = 0;
  // Starts from the lines already dropped before the page was built, so the closing note gives the
  // total.
  std::size_t leftOut = c.leftOut;
  for (const Screen& lines : c.screens) {
    // A screen is skipped only if it has no answer and nothing but spaces; an answered line keeps
    // it even if its text is empty. A screen with no lines counts as blank too.
    const bool blank = std::all_of(lines.begin(), lines.end(), [](const ScreenLine& line) {
      return !line.answered && line.text.find_first_not_of(' ') == std::string::npos;
    });
    if (blank) {
      continue;
    }
    html.open("pre", {{"class", "screen"}});
    for (const ScreenLine& line : lines) {
      // Taking the smaller of the two first keeps the unsigned subtraction from wrapping around
      // once the limit is reached.
      const std::size_t room = kMostScreenLines - std::min(written, kMostScreenLines);
      // A line stands for itself and its repeats. With 2 lines of room and 4 repeats there are 5
      // lines: 2 are shown and 3 are added to leftOut.
      const std::size_t shown = std::min(line.repeats + 1, room);
      leftOut += line.repeats + 1 - shown;
      written += shown;
      for (std::size_t i = 0; i < shown; ++i) {
        // Repeats are printed as empty lines, with an empty answer if the line had one; the text
        // and the answer belong to the first alone.
        html.text(i == 0 ? line.text : "");
        if (line.answered) {
          html.element("kbd", i == 0 ? line.answer : "");
        }
        html.raw("\n");
      }
    }
    html.close("pre");
  }
  if (leftOut > 0) {
    html.element("p", "Дальше не показано строк экрана: " + std::to_string(leftOut) + ".",
                 {{"class", "left-out"}});
  }
}

// Each row has the role, a ruled blank for the signature and the name if one was given. The date
// has no name, so its last cell stays empty.
void writeSignatures(HtmlWriter& html, const PageContent& c) {
  html.open("table", {{"class", "signatures"}});
  const auto row = [&html](std::string_view role, const std::string& name) {
    html.open("tr").element("td", role).open("td");
    html.open("span", {{"class", "line"}}).close("span");
    html.close("td").open("td");
    if (!name.empty()) {
      html.element("bdi", name);
    }
    html.close("td").close("tr");
  };
  row("Разработал", c.title.author);
  row("Проверил", c.title.checker);
  row("Дата", "");
  html.close("table");
}

}  // namespace

// The ending, loads and log must be set, as they are read on every path; the catalogue is read
// only once the log holds a profile.
std::string calculationPage(const PageContent& c) {
  // Worked out once and handed to the title, the result and the figures, so that all three agree
  // on whether the run finished.
  const std::string interrupted = interruption(c);
  HtmlWriter html;
  html.raw("<!DOCTYPE html>\n");
  html.open("html",
            {{"xmlns", "http://www.w3.org/1999/xhtml"}, {"lang", "ru"}, {"xml:lang", "ru"}});
  html.open("head");
  html.empty("meta", {{"charset", "utf-8"}});
  html.empty("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}});
  html.element("title", c.title.object.empty() ? "MELDROK 1.0: расчет сечения двутавровой балки"
                                               : "MELDROK 1.0: " + c.title.object);
  html.open("style").raw(kStyle).close("style");
  html.close("head");
  html.open("body");
  writeTitle(html, c, interrupted);
  writeResult(html, c, interrupted);
  writeBasis(html, *c.loads);
  writeLoads(html, c);
  writeFigures(html, c, interrupted);
  writeProtocol(html, c);
  writeSignatures(html, c);
  html.close("body").close("html").raw("\n");
  return html.str();
}

}  // namespace meldrok
