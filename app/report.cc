#include "app/report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "app/html_writer.h"
#include "checks/moment.h"
#include "checks/sections.h"
#include "checks/shear.h"
#include "checks/stresses.h"
#include "console/number_format.h"
#include "console/run_time_error.h"

namespace meldrok {

namespace {

// The most lines of screens the page keeps: a session that never ends its
// dialogue (a loop of rejected answers, endless empty lines) costs no more.
constexpr std::size_t kMostScreenLines = 2000;
constexpr std::size_t kTranscriptChunk = 16384;

// Colours of the drawings (a test looks for them in the rendered page).
constexpr std::string_view kSteel = "#4f79a8";
constexpr std::string_view kNormal = "#e07a5f";
constexpr std::string_view kShear = "#3d9a62";

constexpr std::string_view kStyle = R"(
body { font-family: system-ui, "DejaVu Sans", sans-serif; color: #1d2733; line-height: 1.4;
  margin: 0 auto; padding: 1rem; max-width: 60rem; }
h1 { font-size: 1.4rem; margin: 0 0 .3rem; }
h2 { font-size: 1.15rem; margin-top: 2rem; border-bottom: 1px solid #ccd3dc; break-after: avoid;
  page-break-after: avoid; }
div.table { overflow-x: auto; }
table { border-collapse: collapse; margin: .5rem 0; }
th, td { border: 1px solid #b8c2cc; padding: .2rem .5rem; text-align: right; }
th:first-child, td:first-child { text-align: left; }
pre.screen { font-family: "DejaVu Sans Mono", Consolas, "Courier New", monospace;
  font-size: clamp(7px, 1.75vw, 14px); white-space: pre; overflow-x: auto; background: #f4f6f8;
  border: 1px solid #d0d7de; padding: .5rem; break-inside: avoid; page-break-inside: avoid; }
kbd { font: inherit; font-weight: bold; background: #fff1b8; }
figure { margin: 1rem 0; break-inside: avoid; page-break-inside: avoid; overflow-x: auto; }
figure svg { display: block; width: 100%; min-width: 34rem; max-width: 45rem; height: auto; }
figcaption { font-size: .95rem; }
tr.fails td { color: #b00020; font-weight: bold; }
p.fails { color: #b00020; }
p.ending { font-weight: bold; }
@page { size: A4; margin: 14mm; }
@media print { body { max-width: none; padding: 0; } pre.screen { font-size: 8.5pt; overflow: visible; } }
)";

std::string number(Real value, int decimals) {
  return formatReal(value.value(), 0, decimals);
}

// A load as the dialogue stored it: up to four decimals, no trailing zeros.
std::string loadText(Real value) {
  std::string text = number(value, 4);
  while (text.back() == '0') {
    text.pop_back();
  }
  if (text.back() == '.') {
    text.pop_back();
  }
  return text;
}

std::string designation(const BeamProfile& profile) {
  std::string text = number(profile.number, 0);
  if (isVariantA(profile)) {
    text += 'a';
  }
  return text;
}

std::string choiceText(const ProfileCatalogue& catalogue, std::int16_t row, Real beamCount) {
  std::string profile = "двутавр N " + designation(catalogue.row(row));
  if (beamCount == 1) {
    return profile;
  }
  return number(beamCount, 0) + " × " + profile;
}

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

std::string localTime(std::time_t when) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

void writeLoads(HtmlWriter& html, const DesignLoads& loads) {
  html.open("div", {{"class", "table"}}).open("table", {{"class", "loads"}});
  html.raw("<tr><th>Нагрузка</th><th>M, кН·м</th><th>Q, кН</th></tr>");
  const bool shear = loads.method >= 2;
  html.open("tr").element("td", "Максимальная").element("td", loadText(loads.Mmax));
  html.element("td", shear ? loadText(loads.Qmax) : "—").close("tr");
  if (loads.method == 3) {
    const int sections = std::clamp<int>(loads.sectionCount, 0, kMaxSections);
    for (int i = 1; i <= sections; ++i) {
      html.open("tr").element("td", "Сечение " + std::to_string(i));
      html.element("td", loadText(loads.sectionM(i))).element("td", loadText(loads.sectionQ(i)));
      html.close("tr");
    }
  }
  html.close("table").close("div");
}

// The screens, their first kMostScreenLines lines (a run of empty answers
// counts every line), and a line saying how many more there were.
void writeScreens(HtmlWriter& html, const std::vector<Report::Screen>& screens,
                  std::size_t leftOut) {
  html.element("h2", "Расчет");
  std::size_t written = 0;
  for (const Report::Screen& lines : screens) {
    const bool blank = std::all_of(lines.begin(), lines.end(), [](const Report::ScreenLine& line) {
      return !line.answered && line.text.find_first_not_of(' ') == std::string::npos;
    });
    if (blank) {
      continue;
    }
    html.open("pre", {{"class", "screen"}});
    for (const Report::ScreenLine& line : lines) {
      const std::size_t shown =
          std::min(line.repeats + 1, kMostScreenLines - std::min(written, kMostScreenLines));
      leftOut += line.repeats + 1 - shown;
      written += shown;
      for (std::size_t i = 0; i < shown; ++i) {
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

// The shear stress over the height of the section as textbooks draw it,
// for a unit load: the static moment of the part beyond y over the width at
// y, in the flange and in the web; y from the neutral axis, in cm.
double shearShape(double y, double h, double b, double web, double flange) {
  const double half = h / 2;
  const double inner = half - flange;
  y = std::fabs(y);
  if (y >= inner) {
    return (half * half - y * y) / 2;  // flange: S/b over the width b
  }
  const double flangeMoment = b * flange * (half - flange / 2);
  return (flangeMoment + web * (inner * inner - y * y) / 2) / web;
}

std::string at(double v) {
  return formatReal(v, 0, 1);
}

// Appends "x,y" to a list of points.
void addPoint(std::string& points, double x, double y) {
  if (!points.empty()) {
    points += ' ';
  }
  points += at(x);
  points += ',';
  points += at(y);
}

// The cross-section of one profile to scale, its dimensions, points 1, 2
// and 3, and beside it on the same vertical scale the normal and shear
// stress diagrams with the values the screens computed.
void drawProfile(HtmlWriter& html, const ProfileCatalogue& catalogue, const CheckedProfile& checked,
                 std::size_t index) {
  const BeamProfile& p = catalogue.row(checked.row);
  const double h = p.h.value();
  const double b = p.b.value();
  const double web = p.bz.value() / 10;    // cm
  const double flange = p.t.value() / 10;  // cm
  const double height = 240;               // px for h
  const double scale = height / h;
  const double width = b * scale;
  const double thick = flange * scale;
  const double webWidth = web * scale;
  const double x0 = 100;
  const double y0 = 60;
  const double axis = y0 + height / 2;
  const double xs = x0 + width + 125;  // axis of the normal stress diagram
  const double xt = xs + 190;          // and of the shear stress diagram
  const double labels = xt + 95;
  const double span = 80;  // px of the largest stress in either diagram

  // The labels of the points, in a column on the right.
  std::vector<std::pair<double, std::string>> values;
  if (checked.bending) {
    values.emplace_back(y0, "1: σ = " + number(checked.Smax, 1) + " МПа");
  }
  for (std::size_t i = 0; i < checked.sectionCount; ++i) {
    const SectionStress& s = checked.sections.at(i);
    values.emplace_back(y0 + thick, "3, сеч. " + std::to_string(s.section) +
                                        ": σ = " + number(s.S3, 1) + ", τ = " + number(s.t3, 1) +
                                        ", Sp = " + number(s.Sp, 1));
  }
  if (checked.shear) {
    values.emplace_back(
        axis, "2: τ = " + number(checked.t2, 1) + ", Sp = " + number(checked.Sp, 1) + " МПа");
  }
  double next = 0;
  std::vector<double> rows;
  for (const auto& value : values) {
    next = std::max(value.first + 4, next + 14);
    rows.push_back(next);
  }
  const double bottom = std::max(y0 + height + 45, next + 20);
  const std::string viewBox = "0 0 " + at(labels + 290) + " " + at(bottom);
  const std::string id = "profile-" + std::to_string(index + 1);

  html.open("figure", {{"id", id}});
  html.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                    {"viewBox", viewBox},
                    {"role", "img"},
                    {"font-family", "DejaVu Sans, sans-serif"},
                    {"font-size", "12"}});
  html.element("title", "Сечение: " + choiceText(catalogue, checked.row, checked.beamCount));
  html.raw(
      "<defs><marker id=\"" + id +
      "-arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" markerHeight=\"7\" "
      "orient=\"auto-start-reverse\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"#1d2733\"/></marker>"
      "</defs>");
  const std::string arrow = "url(#" + id + "-arrow)";
  const auto line = [&](double x1, double y1, double x2, double y2, bool arrows, bool dashed) {
    html.empty("line", {{"x1", at(x1)},
                        {"y1", at(y1)},
                        {"x2", at(x2)},
                        {"y2", at(y2)},
                        {"stroke", "#1d2733"},
                        {"stroke-width", "1"},
                        {"stroke-dasharray", dashed ? "6 4" : "none"},
                        {"marker-start", arrows ? arrow : "none"},
                        {"marker-end", arrows ? arrow : "none"}});
  };
  const auto label = [&](double x, double y, std::string_view text, std::string_view anchor) {
    html.element("text", text, {{"x", at(x)}, {"y", at(y)}, {"text-anchor", anchor}});
  };

  // The section: two flanges and the web.
  const auto rect = [&](std::string_view part, double x, double y, double w, double hh) {
    html.empty("rect", {{"class", part},
                        {"x", at(x)},
                        {"y", at(y)},
                        {"width", at(w)},
                        {"height", at(hh)},
                        {"fill", kSteel},
                        {"stroke", "#1d3557"}});
  };
  rect("flange", x0, y0, width, thick);
  rect("web", x0 + (width - webWidth) / 2, y0 + thick, webWidth, height - 2 * thick);
  rect("flange", x0, y0 + height - thick, width, thick);
  if (checked.beamCount != 1) {
    html.element("text", number(checked.beamCount, 0) + " ×",
                 {{"x", "8"}, {"y", at(axis + 6)}, {"font-size", "18"}, {"font-weight", "bold"}});
  }

  // Dimension lines.
  line(x0 - 22, y0, x0 - 22, y0 + height, true, false);
  html.element("text", "h = " + number(p.h, 1) + " см",
               {{"x", at(x0 - 28)},
                {"y", at(axis)},
                {"text-anchor", "middle"},
                {"transform", "rotate(-90 " + at(x0 - 28) + " " + at(axis) + ")"}});
  line(x0, y0 - 18, x0 + width, y0 - 18, true, false);
  label(x0 + width / 2, y0 - 24, "b = " + number(p.b, 1) + " см", "middle");
  line(x0 + width + 12, y0, x0 + width + 12, y0 + thick, false, false);
  label(x0 + width + 16, y0 + thick / 2 + 4, "t = " + number(p.t, 1) + " мм", "start");
  const double webY = axis + height / 4;
  line(x0 + (width - webWidth) / 2, webY, x0 + (width + webWidth) / 2, webY, false, false);
  label(x0 + (width + webWidth) / 2 + 4, webY + 4, "bz = " + number(p.bz, 1) + " мм", "start");

  // The neutral axis across the section and the diagrams, and points 1, 2, 3.
  line(x0 - 8, axis, xt + span + 10, axis, false, true);
  const double pointX = x0 + width / 2;
  const auto point = [&](double x, double y, std::string_view name, double dx, double dy) {
    html.empty("circle", {{"cx", at(x)}, {"cy", at(y)}, {"r", "3.5"}, {"fill", "#c1121f"}});
    html.element(
        "text", name,
        {{"x", at(x + dx)}, {"y", at(y + dy)}, {"font-weight", "bold"}, {"fill", "#c1121f"}});
  };
  point(pointX, y0, "1", 6, -4);
  point(pointX, axis, "2", 6, -5);
  point(x0 + (width + webWidth) / 2, y0 + thick, "3", 5, 14);

  // A stress diagram: its shape over the height and its axis, named.
  const auto diagram = [&](std::string_view kind, const std::string& points, std::string_view fill,
                           std::string_view stroke, double x, std::string_view symbol) {
    html.empty("polygon", {{"class", kind},
                           {"points", points},
                           {"fill", fill},
                           {"fill-opacity", "0.75"},
                           {"stroke", stroke}});
    line(x, y0 - 10, x, y0 + height + 10, false, false);
    label(x, y0 - 16, symbol, "middle");
  };

  // Normal stress: linear over the height, the largest at the outer fibres.
  std::string normal;
  for (const auto& [x, y] : {std::pair{xs, y0},
                             {xs + span, y0},
                             {xs, axis},
                             {xs - span, y0 + height},
                             {xs, y0 + height}}) {
    addPoint(normal, x, y);
  }
  diagram("normal-stress", normal, kNormal, "#8c2f1b", xs, "σ");

  // Shear stress: small in the flanges, a jump where the web begins, a
  // parabola in the web with its top at the neutral axis.
  // From the top down: the upper flange, the jump into the web, the web,
  // the jump back, the lower flange.
  const double half = h / 2;
  const double inner = half - flange;
  const double top = shearShape(0, h, b, web, flange);
  std::string shape;
  addPoint(shape, xt, y0);
  const auto add = [&](double y, double tau) {
    addPoint(shape, xt + span * tau / top, axis - y * scale);
  };
  // Each part sampled from its upper edge down to its lower one, edges
  // included: the two points at a junction make the jump.
  const auto part = [&](double upper, double lower, int steps, auto tau) {
    for (int i = 0; i <= steps; ++i) {
      const double y = upper - (upper - lower) * i / steps;
      add(y, tau(y));
    }
  };
  const auto inFlange = [half](double y) { return (half * half - y * y) / 2; };
  const auto inWeb = [&](double y) { return shearShape(y * (1 - 1e-12), h, b, web, flange); };
  part(half, inner, 8, inFlange);
  part(inner, -inner, 40, inWeb);
  part(-inner, -half, 8, inFlange);
  addPoint(shape, xt, y0 + height);
  diagram("shear-stress", shape, kShear, "#1f5e3a", xt, "τ");

  // The values computed, each with a leader to its point's level.
  for (std::size_t i = 0; i < values.size(); ++i) {
    html.empty("line", {{"x1", at(xt + span + 4)},
                        {"y1", at(values[i].first)},
                        {"x2", at(labels - 4)},
                        {"y2", at(rows[i] - 4)},
                        {"stroke", "#8a94a0"},
                        {"stroke-width", "0.8"}});
    label(labels, rows[i], values[i].second, "start");
  }
  html.close("svg");
  html.open("figcaption");
  html.text("Рис. " + std::to_string(index + 1) + ". " +
            choiceText(catalogue, checked.row, checked.beamCount) + ": h = " + number(p.h, 1) +
            " см, b = " + number(p.b, 1) + " см, bz = " + number(p.bz, 1) +
            " мм, t = " + number(p.t, 1) +
            " мм. Точки: 1 - крайнее волокно, 2 - нейтральная ось, 3 - "
            "переход полки в стенку.");
  html.close("figcaption");
  html.close("figure");
}

struct SummaryRow {
  std::string check;
  bool computed = false;
  Real stress;
};

// Every check the method ran, recomputed for the final choice with the
// formulas of the screens.
std::vector<SummaryRow> summaryRows(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                                    const CheckedProfile& last) {
  const BeamProfile& p = catalogue.row(last.row);
  const Real n = last.beamCount;
  std::vector<SummaryRow> rows;
  const auto add = [&rows](std::string check, auto compute) {
    SummaryRow row;
    row.check = std::move(check);
    try {
      row.stress = compute();
      row.computed = true;
    } catch (const RunTimeError&) {
      // beyond the range of the arithmetic: shown as not computed
    }
    rows.push_back(std::move(row));
  };
  add("Изгиб, точка 1: Smax", [&] { return maxNormalStress(loads.Mmax, p.Wy, n); });
  if (loads.method >= 2) {
    add("Сдвиг, точка 2: Sp",
        [&] { return shearStressAtAxis(loads.Qmax, p.Sy0, p.bz, p.Iy, n).Sp; });
  }
  if (loads.method == 3) {
    const int sections = std::clamp<int>(loads.sectionCount, 0, kMaxSections);
    for (int i = 1; i <= sections; ++i) {
      add("Сечение " + std::to_string(i) + ", точка 3: Sp",
          [&] { return junctionStressOf(loads.sectionM(i), loads.sectionQ(i), p, n).Sp; });
    }
  }
  return rows;
}

void writeSummary(HtmlWriter& html, const DesignLoads& loads, const ProfileCatalogue& catalogue,
                  const CalculationLog& log) {
  const CheckedProfile& last = log.profiles.at(log.profileCount - 1);
  html.element("h2", "Итог");
  html.element("p",
               "Окончательный выбор: " + choiceText(catalogue, last.row, last.beamCount) + ".");
  html.open("div", {{"class", "table"}}).open("table", {{"class", "summary"}});
  html.raw(
      "<tr><th>Проверка</th><th>Напряжение, МПа</th><th>Допускаемое, МПа</th>"
      "<th>Использование, %</th><th>Вывод</th></tr>");
  bool failed = false;
  for (const SummaryRow& row : summaryRows(loads, catalogue, last)) {
    const bool passes = row.computed && row.stress <= allowableStress;
    failed = failed || !passes;
    html.open("tr", {{"class", passes ? "passes" : "fails"}});
    html.element("td", row.check);
    html.element("td", row.computed ? number(row.stress, 1) : "—");
    html.element("td", number(allowableStress, 0));
    html.element("td",
                 row.computed ? formatReal(row.stress.value() / allowableStress * 100, 0, 1) : "—");
    html.element("td", passes ? "выполнено" : "НЕ ВЫПОЛНЕНО");
    html.close("tr");
  }
  html.close("table").close("div");
  if (failed) {
    html.element("p", "Окончательный выбор не удовлетворяет отмеченной проверке.",
                 {{"class", "fails"}});
  }
}

std::string endingText(const DesignLoads& loads, const RunEnding& ending) {
  if (ending.status == 0) {
    return loads.continueFlag == 0 ? "Расчет прерван: выход из программы по ответу 0." : "";
  }
  if (ending.status == kInterrupted) {
    return "Расчет прерван клавишами Ctrl+C.";
  }
  if (ending.signalNumber != 0) {
    return "Расчет прерван сигналом " + std::to_string(ending.signalNumber) + ".";
  }
  return "Расчет прерван ошибкой выполнения: " + ending.message;
}

std::string page(const std::vector<Report::Screen>& screens, std::size_t leftOut,
                 const DesignLoads& loads, const ProfileCatalogue& catalogue,
                 const CalculationLog& log, const RunEnding& ending, std::time_t started) {
  HtmlWriter html;
  html.raw("<!DOCTYPE html>\n");
  html.open("html",
            {{"xmlns", "http://www.w3.org/1999/xhtml"}, {"lang", "ru"}, {"xml:lang", "ru"}});
  html.open("head");
  html.empty("meta", {{"charset", "utf-8"}});
  html.empty("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}});
  html.element("title", "MELDROK 1.0: подбор сечения двутавровой балки");
  html.open("style").raw(kStyle).close("style");
  html.close("head");
  html.open("body");
  html.open("header");
  html.element("h1", "MELDROK 1.0: подбор сечения двутавровой балки");
  html.element("p", "Расчет выполнен " + localTime(started) + ".", {{"class", "when"}});
  if (log.dialogueCompleted) {
    html.element("p", std::string("Способ подбора: ") + methodName(loads.method) + ".");
    writeLoads(html, loads);
  }
  html.close("header");
  writeScreens(html, screens, leftOut);
  if (log.profileCount > 0) {
    html.element("h2", "Сечения");
    for (std::size_t i = 0; i < log.profileCount; ++i) {
      drawProfile(html, catalogue, log.profiles.at(i), i);
    }
  }
  if (log.closingScreen && log.profileCount > 0) {
    writeSummary(html, loads, catalogue, log);
  }
  if (const std::string text = endingText(loads, ending); !text.empty()) {
    html.element("p", text, {{"class", "ending"}});
  }
  html.close("body").close("html").raw("\n");
  return html.str();
}

// A FILE name that asks for the page.
bool wantsPage(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.find_first_of("/\\", dot) != std::string::npos) {
    return false;
  }
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return extension == "html" || extension == "htm";
}

}  // namespace

bool Report::open(const std::string& name, const Terminal& terminal, std::string& problem) {
  if (!file_.open(name, terminal, problem)) {
    return false;
  }
  page_ = wantsPage(name);
  screens_.emplace_back();  // the title screen, before the first clearing
  started_ = std::time(nullptr);
  return true;
}

void Report::write(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= kTranscriptChunk) {
    file_.write(pending_);
    pending_.clear();
  }
}

void Report::text(std::string_view utf8) {
  if (!page_) {
    write(utf8);
    return;
  }
  for (;;) {
    const std::size_t end = utf8.find('\n');
    partial_ += utf8.substr(0, end);
    if (end == std::string_view::npos) {
      return;
    }
    endPartial();
    utf8.remove_prefix(end + 1);
  }
}

void Report::cleared() {
  if (!page_) {
    write("\f");
    return;
  }
  if (!partial_.empty()) {
    endPartial();
  }
  if (kept_ < kMostScreenLines) {
    screens_.emplace_back();
  }
}

void Report::lineRead(std::string_view line, bool pause) {
  if (!page_) {
    write(line);
    write("\n");
    return;
  }
  if (!pause) {
    add({std::exchange(partial_, std::string()), std::string(line), true});
  } else if (!partial_.empty()) {
    partial_.clear();  // "Жмите <ENTER>" and the like are left out,
  } else if (kept_ < kMostScreenLines && !screens_.back().empty()) {
    screens_.back().pop_back();  // and so is what ended them
    --kept_;
  }
}

void Report::endPartial() {
  add({std::exchange(partial_, std::string()), {}, false});
}

// An empty answer after an empty answer is counted, not kept again.
void Report::add(ScreenLine line) {
  if (kept_ >= kMostScreenLines) {
    ++leftOut_;
    return;
  }
  Screen& screen = screens_.back();
  if (line.answered && line.text.empty() && line.answer.empty() && !screen.empty() &&
      screen.back().answered && screen.back().text.empty() && screen.back().answer.empty()) {
    ++screen.back().repeats;
    return;
  }
  screen.push_back(std::move(line));
  ++kept_;
}

void Report::finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                    const CalculationLog& log, const RunEnding& ending) {
  if (page_) {
    if (!partial_.empty()) {
      endPartial();
    }
    // The title screen and the closing screen are not part of the calculation.
    std::vector<Screen> shown(screens_.begin() + 1, screens_.end());
    if (log.closingScreen && leftOut_ == 0 && !shown.empty()) {
      shown.pop_back();
    }
    file_.write(page(shown, leftOut_, loads, catalogue, log, ending, started_));
  } else {
    file_.write(pending_);
    pending_.clear();
  }
  file_.keep();
}

}  // namespace meldrok
