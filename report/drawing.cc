#include "report/drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/stresses.h"
#include "console/number_format.h"

namespace meldrok {
namespace {

// Colours of the drawings (a test looks for them in the rendered page).
constexpr std::string_view kSteel = "#4f79a8";
constexpr std::string_view kNormal = "#e07a5f";
constexpr std::string_view kShear = "#3d9a62";
constexpr std::string_view kInk = "#1d2733";
constexpr std::string_view kOver = "#b00020";  // a stress above the allowable one

// The vertical scale every drawing of a figure shares: the height of the
// profile from kTop down; the largest stress drawn is kSpan wide.
constexpr double kTop = 40;
constexpr double kHeight = 220;
constexpr double kSpan = 70;
constexpr double kLine = 15;        // a label's line
constexpr double kLabelRoom = 150;  // the longest label, "сеч. 10: S3 = 999.9 МПа"

std::string at(double value) {
  return formatReal(value, 0, 1);
}

std::string megapascals(std::string_view name, Real value) {
  return std::string(name) + " = " + formatReal(value.value(), 0, 1) + " МПа";
}

// A drawing of its own within the figure, from (0, 0) to (width, height).
class Svg {
 public:
  Svg(HtmlWriter& html, std::string_view kind, std::string_view title, double width, double height)
      : html_(html) {
    const std::string box = "0 0 " + at(width) + " " + at(height);
    const std::string size = at(width);
    html_.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                       {"class", kind},
                       {"viewBox", box},
                       {"width", size},
                       {"role", "img"},
                       {"font-family", "DejaVu Sans, sans-serif"},
                       {"font-size", "12"}});
    html_.element("title", title);
  }
  Svg(const Svg&) = delete;
  Svg& operator=(const Svg&) = delete;
  ~Svg() { html_.close("svg"); }

  // `ends`: a marker at both ends, or "none".
  void line(double x1, double y1, double x2, double y2, std::string_view dash = "none",
            std::string_view width = "1", std::string_view ends = "none") {
    html_.empty("line", {{"x1", at(x1)},
                         {"y1", at(y1)},
                         {"x2", at(x2)},
                         {"y2", at(y2)},
                         {"stroke", kInk},
                         {"stroke-width", width},
                         {"stroke-dasharray", dash},
                         {"marker-start", ends},
                         {"marker-end", ends}});
  }
  void rect(std::string_view part, double x, double y, double width, double height) {
    html_.empty("rect", {{"class", part},
                         {"x", at(x)},
                         {"y", at(y)},
                         {"width", at(width)},
                         {"height", at(height)},
                         {"fill", kSteel},
                         {"stroke", "#1d3557"}});
  }
  void shape(std::string_view kind, const std::vector<std::pair<double, double>>& corners,
             std::string_view fill) {
    std::string points;
    for (const auto& [x, y] : corners) {
      points += (points.empty() ? "" : " ") + at(x) + "," + at(y);
    }
    html_.empty("polygon", {{"class", kind},
                            {"points", points},
                            {"fill", fill},
                            {"fill-opacity", "0.75"},
                            {"stroke", kInk},
                            {"stroke-width", "0.8"}});
  }
  void dot(double x, double y, std::string_view colour) {
    html_.empty("circle", {{"cx", at(x)}, {"cy", at(y)}, {"r", "3"}, {"fill", colour}});
  }
  void text(double x, double y, std::string_view text, std::string_view anchor = "start",
            std::string_view fill = kInk) {
    html_.element("text", text,
                  {{"x", at(x)}, {"y", at(y)}, {"text-anchor", anchor}, {"fill", fill}});
  }
  HtmlWriter& html() { return html_; }

 private:
  HtmlWriter& html_;
};

// One line of a label.
struct LabelLine {
  std::string text;
  bool over = false;  // above the allowable stress
};

// The values written beside the point they belong to, a line each, with a
// leader from the point to the first.
struct Label {
  double pointX = 0;
  double pointY = 0;
  std::vector<LabelLine> lines;
  bool dot = false;  // the point is marked on the diagram
  double y = 0;      // the first line's baseline
};

struct Point {
  double x, y;
};

// Where c lies from the line through a and b: one side, the other, or on it.
double side(Point a, Point b, Point c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// c, on the line through a and b, lies between them.
bool between(Point a, Point b, Point c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

// A label's leader, to 0.1 as the drawing writes it.
std::pair<Point, Point> leaderOf(const Label& label, double x) {
  const auto written = [](double value) { return std::round(value * 10) / 10; };
  return {{written(label.pointX), written(label.pointY)}, {written(x - 3), written(label.y - 4)}};
}

// Two leaders meet, anywhere but at a point they both start from.
bool leadersMeet(const Label& a, const Label& b, double x) {
  const auto [p, q] = leaderOf(a, x);
  const auto [r, s] = leaderOf(b, x);
  if (p.x == r.x && p.y == r.y) {
    return false;
  }
  const double d1 = side(r, s, p);
  const double d2 = side(r, s, q);
  const double d3 = side(p, q, r);
  const double d4 = side(p, q, s);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    return true;
  }
  return (d1 == 0 && between(r, s, p)) || (d2 == 0 && between(r, s, q)) ||
         (d3 == 0 && between(p, q, r)) || (d4 == 0 && between(p, q, s));
}

// The labels at `x`: their places down the drawing, each on the line of its
// point where it can and moved down only as far as the one above needs;
// then the labels are matched to those places so that no two leaders meet.
// A pair that meets swaps places, which shortens the leaders together, so
// the swapping ends (every label of a drawing has as many lines). Gives the
// lowest line used.
double placeLabels(std::vector<Label>& labels, double x) {
  // Of points at one height the rightmost first, its leader above the rest.
  std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
    return a.pointY != b.pointY ? a.pointY < b.pointY : a.pointX > b.pointX;
  });
  double next = 0;
  for (Label& label : labels) {
    label.y = std::max(label.pointY + 4, next);
    next = label.y + kLine * static_cast<double>(label.lines.size());
  }
  // A bound all the same, against a rounding that could make a pair meet
  // both ways.
  for (std::size_t pass = 0; pass <= labels.size() * labels.size(); ++pass) {
    bool swapped = false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        if (labels[i].lines.size() == labels[j].lines.size() &&
            leadersMeet(labels[i], labels[j], x)) {
          std::swap(labels[i].y, labels[j].y);
          swapped = true;
        }
      }
    }
    if (!swapped) {
      break;
    }
  }
  return next;
}

// The labels at `x`, each with a leader from its point, and the points
// marked that are not a diagram's corner.
void writeLabels(Svg& svg, const std::vector<Label>& labels, double x) {
  for (const Label& label : labels) {
    const bool over = !label.lines.empty() && label.lines.front().over;
    if (label.dot) {
      svg.dot(label.pointX, label.pointY, over ? kOver : kInk);
    }
    svg.line(label.pointX, label.pointY, x - 3, label.y - 4, "none", "0.6");
    double y = label.y;
    for (const LabelLine& line : label.lines) {
      svg.text(x, y, line.text, "start", line.over ? kOver : kInk);
      y += kLine;
    }
  }
}

// The rows of a profile's drawing, in the units of the drawing.
struct Levels {
  double scale;   // units a centimetre
  double axis;    // the neutral axis
  double flange;  // the junction of the upper flange and the web
};

Levels levelsOf(const BeamProfile& p) {
  const double scale = kHeight / p.h.value();
  return {scale, kTop + kHeight / 2, kTop + p.t.value() / 10 * scale};
}

void drawSection(HtmlWriter& html, const std::string& id, const BeamProfile& p, Real beamCount,
                 const std::string& title) {
  const Levels level = levelsOf(p);
  const double width = p.b.value() * level.scale;
  const double thick = p.t.value() / 10 * level.scale;
  const double web = p.bz.value() / 10 * level.scale;
  const double x0 = 62;
  const double right = x0 + width;
  Svg svg(html, "section", title, right + 110, kTop + kHeight + 24);
  svg.html().raw("<defs><marker id=\"" + id +
                 "-arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" "
                 "markerHeight=\"7\" orient=\"auto-start-reverse\"><path d=\"M0,0 L10,5 L0,10 "
                 "z\" fill=\"#1d2733\"/></marker></defs>");
  const std::string arrow = "url(#" + id + "-arrow)";
  const auto dimension = [&](double x1, double y1, double x2, double y2) {
    svg.line(x1, y1, x2, y2, "none", "1", arrow);
  };

  svg.rect("flange", x0, kTop, width, thick);
  svg.rect("web", x0 + (width - web) / 2, kTop + thick, web, kHeight - 2 * thick);
  svg.rect("flange", x0, kTop + kHeight - thick, width, thick);
  if (beamCount != 1) {
    svg.html().element("text", formatReal(beamCount.value(), 0, 0) + " ×",
                       {{"x", "4"}, {"y", "20"}, {"font-size", "16"}, {"font-weight", "bold"}});
  }
  dimension(x0 - 20, kTop, x0 - 20, kTop + kHeight);
  svg.html().element("text", "h = " + formatReal(p.h.value(), 0, 1) + " см",
                     {{"x", at(x0 - 26)},
                      {"y", at(level.axis)},
                      {"text-anchor", "middle"},
                      {"transform", "rotate(-90 " + at(x0 - 26) + " " + at(level.axis) + ")"}});
  dimension(x0, kTop - 14, right, kTop - 14);
  svg.text(x0 + width / 2, kTop - 20, "b = " + formatReal(p.b.value(), 0, 1) + " см", "middle");
  svg.line(right + 6, kTop, right + 6, kTop + thick);
  svg.text(right + 10, kTop + thick / 2 + 4, "t = " + formatReal(p.t.value(), 0, 1) + " мм");
  const double webY = level.axis + kHeight / 4;
  svg.line(x0 + (width - web) / 2, webY, x0 + (width + web) / 2, webY);
  svg.text(x0 + (width + web) / 2 + 6, webY + 4, "bz = " + formatReal(p.bz.value(), 0, 1) + " мм");
  svg.line(x0 - 8, level.axis, right + 8, level.axis, "6 4");
  const auto point = [&](double x, double y, std::string_view name, double dx, double dy) {
    svg.dot(x, y, "#c1121f");
    svg.html().element(
        "text", name,
        {{"x", at(x + dx)}, {"y", at(y + dy)}, {"font-weight", "bold"}, {"fill", "#c1121f"}});
  };
  point(x0 + width / 2, kTop, "1", 6, -4);
  point(x0 + width / 2, level.axis, "2", 6, -5);
  point(x0 + (width + web) / 2, kTop + thick, "3", 5, 14);
}

// A stress diagram's frame: its axis over the height of the profile, named,
// and the neutral axis across it.
void drawAxes(Svg& svg, double x, std::string_view name, double left, double right, double axis) {
  svg.line(x, kTop - 8, x, kTop + kHeight + 8);
  svg.text(x, kTop - 14, name, "middle");
  svg.line(left, axis, right, axis, "6 4");
}

// Normal stress: linear over the height, zero at the neutral axis, the
// largest at the outer fibres; Smax at point 1, S3 of each section at
// point 3.
void drawNormalStress(HtmlWriter& html, const BeamProfile& p, const CheckedProfile& c) {
  const Levels level = levelsOf(p);
  // The shape is Smax's, and every value sits on its scale.
  const double outer = c.Smax.value();
  const double perMegapascal = outer > 0 ? kSpan / outer : 0;
  const double x = 16 + kSpan;
  std::vector<Label> labels;
  labels.push_back(
      {x + outer * perMegapascal, kTop, {{megapascals("Smax", c.Smax), c.Smax > allowableStress}}});
  for (std::size_t i = 0; i < c.sectionCount; ++i) {
    const SectionStress& s = c.sections.at(i);
    const double dotX = x + s.S3.value() * perMegapascal;
    labels.push_back({dotX,
                      level.flange,
                      {{"сеч. " + std::to_string(s.section) + ": " + megapascals("S3", s.S3),
                        s.S3 > allowableStress}},
                      true});
  }
  const double labelX = x + kSpan + 10;
  const double lowest = placeLabels(labels, labelX);
  Svg svg(html, "normal-stress", "Нормальные напряжения, МПа", labelX + kLabelRoom,
          std::max(kTop + kHeight + 24, lowest + 8));
  drawAxes(svg, x, "S", x - kSpan - 6, x + kSpan + 6, level.axis);
  if (outer > 0) {
    svg.shape("normal-stress",
              {{x, kTop},
               {x + kSpan, kTop},
               {x, level.axis},
               {x - kSpan, kTop + kHeight},
               {x, kTop + kHeight}},
              kNormal);
  } else {
    svg.text(x + 6, level.axis - 4, "0");  // no stress: the axis alone
  }
  writeLabels(svg, labels, labelX);
}

// Shear stress as textbooks draw it for a unit load, y from the neutral
// axis in cm: the static moment of the part beyond y over the width at y.
double shearShape(double y, const BeamProfile& p) {
  const double half = p.h.value() / 2;
  const double flange = p.t.value() / 10;
  const double web = p.bz.value() / 10;
  const double inner = half - flange;
  y = std::fabs(y);
  if (y >= inner) {
    return (half * half - y * y) / 2;  // in the flange: over the width b
  }
  const double flangeMoment = p.b.value() * flange * (half - flange / 2);
  return (flangeMoment + web * (inner * inner - y * y) / 2) / web;
}

// Shear stress: small in the flanges, a jump where the web begins, a
// parabola in the web with its top at the neutral axis; t2 and its Sp at
// point 2, t3 and Sp of each section at point 3 (in the web).
void drawShearStress(HtmlWriter& html, const BeamProfile& p, const CheckedProfile& c) {
  const Levels level = levelsOf(p);
  const double inner = p.h.value() / 2 - p.t.value() / 10;
  const double top = shearShape(0, p);
  // The shape is t2's, and every value sits on its scale.
  const double axisValue = c.t2.value();
  const double perMegapascal = axisValue > 0 ? kSpan / axisValue : 0;
  const double x = 16;
  std::vector<Label> labels;
  labels.push_back({x + axisValue * perMegapascal,
                    level.axis,
                    {{megapascals("t2", c.t2), c.t2 > allowableStress},
                     {megapascals("Sp", c.Sp), c.Sp > allowableStress}}});
  for (std::size_t i = 0; i < c.sectionCount; ++i) {
    const SectionStress& s = c.sections.at(i);
    const double dotX = x + s.t3.value() * perMegapascal;
    labels.push_back({dotX,
                      level.flange,
                      {{"сеч. " + std::to_string(s.section) + ": " + megapascals("t3", s.t3),
                        s.t3 > allowableStress},
                       {megapascals("Sp", s.Sp), s.Sp > allowableStress}},
                      true});
  }
  const double labelX = x + kSpan + 10;
  const double lowest = placeLabels(labels, labelX);
  Svg svg(html, "shear-stress", "Касательные напряжения, МПа", labelX + kLabelRoom,
          std::max(kTop + kHeight + 24, lowest + 8));
  drawAxes(svg, x, "t", x - 6, x + kSpan + 6, level.axis);
  if (axisValue > 0) {
    // Each part from its upper edge down, edges included: the two points at
    // a junction make the jump.
    std::vector<std::pair<double, double>> corners{{x, kTop}};
    const auto part = [&](double upper, double lower, int steps, bool inWeb) {
      for (int i = 0; i <= steps; ++i) {
        const double y = upper - (upper - lower) * i / steps;
        const double shape = inWeb ? shearShape(y * (1 - 1e-12), p) : shearShape(y, p);
        corners.emplace_back(x + kSpan * shape / top, level.axis - y * level.scale);
      }
    };
    const double half = p.h.value() / 2;
    part(half, inner, 8, false);
    part(inner, -inner, 40, true);
    part(-inner, -half, 8, false);
    corners.emplace_back(x, kTop + kHeight);
    svg.shape("shear-stress", corners, kShear);
  } else {
    svg.text(x + 6, level.axis - 4, "0");  // no shear force: the axis alone
  }
  writeLabels(svg, labels, labelX);
}

}  // namespace

std::string choiceName(const BeamProfile& profile, Real beamCount) {
  return (beamCount == 1 ? "" : formatReal(beamCount.value(), 0, 0) + " × ") + "двутавр " +
         candidateName(profile, 1);
}

std::string candidateName(const BeamProfile& profile, Real beamCount) {
  return (beamCount == 1 ? "" : formatReal(beamCount.value(), 0, 0) + " × ") + "№ " +
         formatReal(profile.number.value(), 0, 0) + (isVariantA(profile) ? "a" : "");
}

void drawProfile(HtmlWriter& html, const ProfileCatalogue& catalogue, const DesignLoads& loads,
                 const CheckedProfile& checked, std::size_t figure, std::string_view status) {
  const BeamProfile& p = catalogue.row(checked.row);
  const std::string id = "profile-" + std::to_string(figure);
  const std::string choice = choiceName(p, checked.beamCount);
  html.open("figure", {{"id", id}, {"class", "profile"}});
  html.open("div", {{"class", "drawings"}});
  drawSection(html, id, p, checked.beamCount, "Сечение: " + choice);
  // Every profile with its Smax and, where a shear force was given, t2 and
  // Sp: those the screens computed, the others with the same formulas.
  CheckedProfile values = checked;
  const TrialReal n = checked.beamCount;
  if (!values.bending) {
    values.Smax = maxNormalStress<TrialReal>(loads.Mmax, p.Wy, n).value();
  }
  if (!values.shear && loads.method >= 2) {
    const ShearStress<TrialReal> axis =
        shearStressAtAxis<TrialReal>(loads.Qmax, p.Sy0, p.bz, p.Iy, n);
    values.t2 = axis.t2.value();
    values.Sp = axis.Sp.value();
  }
  if (std::isfinite(values.Smax.value())) {
    drawNormalStress(html, p, values);
  }
  if (loads.method >= 2 && std::isfinite(values.Sp.value())) {
    drawShearStress(html, p, values);
  }
  html.close("div");
  html.element("figcaption", "Рис. " + std::to_string(figure) + ". " + choice +
                                 (status.empty() ? ": " : " — " + std::string(status) + ". ") +
                                 "h = " + formatReal(p.h.value(), 0, 1) +
                                 " см, b = " + formatReal(p.b.value(), 0, 1) +
                                 " см, bz = " + formatReal(p.bz.value(), 0, 1) +
                                 " мм, t = " + formatReal(p.t.value(), 0, 1) +
                                 " мм. Точки: 1 - крайнее волокно, 2 - нейтральная ось, 3 - "
                                 "переход полки в стенку.");
  html.close("figure");
}

}  // namespace meldrok
