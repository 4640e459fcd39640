#!/usr/bin/env python3
"""The HTML report of `meldrok --report FILE.html` as a document: well-formed
XML with nothing from elsewhere; its blocks in order (title block, result,
design basis, loads, figures, protocol, signatures); the title block's
fields; the result's checks and the path to the choice; the basis of the
method's own points; the drawings to the scale of the catalogue, their
values those of the screens, their leader lines apart; the protocol the
transcript's screens; an early end said as such, with the loads accepted.

usage: report_page_test.py PROGRAM WORKDIR"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from report_check import Checks, make_report, run

PROGRAM, WORK = os.path.abspath(sys.argv[1]), sys.argv[2]
os.makedirs(WORK, exist_ok=True)
X = "{http://www.w3.org/1999/xhtml}"
S = "{http://www.w3.org/2000/svg}"

# The catalogue: designation -> h (cm), b (cm), bz (mm), t (mm).
CATALOGUE = {
    "10": (10, 5.5, 4.5, 7.2), "12": (12, 6.4, 4.8, 7.3), "14": (14, 7.3, 4.9, 7.5),
    "16": (16, 8.1, 5, 7.8), "18": (18, 9, 5.1, 8.1), "18a": (18, 10, 5.1, 8.3),
    "20": (20, 10, 5.2, 8.4), "20a": (20, 11, 5.2, 8.6), "22": (22, 11, 5.4, 8.7),
    "22a": (22, 12, 5.4, 8.9), "24": (24, 11.5, 5.6, 9.5), "24a": (24, 12.5, 5.6, 9.8),
    "27": (27, 12.5, 6, 9.8), "27a": (27, 13.5, 6, 10.2), "30": (30, 13.5, 6.5, 10.2),
    "30a": (30, 14.5, 6.5, 10.7), "33": (33, 14, 7, 11.2), "36": (36, 14.5, 7.5, 12.3),
    "40": (40, 15.5, 8.3, 13), "45": (45, 16, 9, 14.2), "50": (50, 17, 10, 15.2),
    "55": (55, 18, 11, 16.5), "60": (60, 19, 12, 17.8),
}
PROMPTS = ("Жмите <ENTER>", "Для продолжения нажмите <ENTER>")
HEADINGS = ["Итог", "Расчетные положения", "Нагрузки", "Сечения и эпюры напряжений",
            "Протокол расчета"]


def expected_screens(transcript):
    """The screens of a transcript as the report shows them: not the title
    and closing screens, not the prompts to press Enter and what ended them."""
    screens = transcript.split("\f")[1:]
    if screens and "ВСЕ!!!" in screens[-1]:
        screens = screens[:-1]
    kept = []
    for screen in screens:
        out, skip = [], False
        for line in screen.split("\n"):
            if skip:
                skip = False
                continue
            if line in PROMPTS:
                skip = True
                continue
            out.append(line)
        text = "\n".join(out)
        if not text.endswith("\n"):
            text += "\n"
        if text.strip(" \n"):
            kept.append(text)
    return kept


def expected_labels(transcript):
    """What the screens computed with each profile announced, in order, as the
    drawings label it."""
    profiles, section, passed_over = [], None, False
    value = lambda line: re.search(r"= *(-?[\d.]+) МПа", line[line.rfind("="):]).group(1)
    for line in transcript.replace("\f", "\n").split("\n"):
        if "не выполнено условие прочности" in line:
            passed_over = True  # a candidate passed over: not a profile announced
        elif "Подобран двутавр N=" in line or line.startswith("Выбираем"):
            profiles.append([])
            passed_over = False
        elif passed_over:
            pass
        elif line.startswith("Smax="):
            profiles[-1].append("Smax = %s МПа" % value(line))
        elif line.startswith("t2="):
            profiles[-1].append("t2 = %s МПа" % value(line))
        elif line.startswith("Sp=Корень(4*"):
            profiles[-1].append("Sp = %s МПа" % re.search(r"\)= *([\d.]+) МПа", line).group(1))
        elif line.startswith("Нормальное напряжение в точке 3 сечения"):
            section = int(line.split("сечения")[1])
        elif line.startswith("Sp=Корень("):
            s3, t3, sp = re.match(r"Sp=Корень\( *([\d.]+)\^2 \+ 4 \* *([\d.]+)\^2 \)= *([\d.]+)",
                                  line).groups()
            profiles[-1] += ["сеч. %d: S3 = %s МПа" % (section, s3),
                             "сеч. %d: t3 = %s МПа" % (section, t3), "Sp = %s МПа" % sp]
    return profiles


check = Checks()


def text_of(element):
    return "".join(element.itertext())


def report(name, keys, *options):
    piped = run(PROGRAM, keys)
    path, reported = make_report(PROGRAM, WORK, name, keys, *options)
    name = name.decode() if isinstance(name, bytes) else name
    check(reported.stdout == piped.stdout, name + ": the screen changed with --report")
    check(reported.returncode == piped.returncode, name + ": another status with --report")
    check(reported.stderr.decode().endswith("meldrok: отчет записан: '%s'\n" % path),
          name + ": no word of the report on stderr: %r" % reported.stderr)
    with open(path, "rb") as f:
        data = f.read()
    root = ET.fromstring(data)  # strict: raises on anything not well-formed
    if shutil.which("xmllint"):
        lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
        check(lint.returncode == 0 and not lint.stderr, name + ": xmllint: " + lint.stderr)
    source = data.decode("utf-8")
    check(root.tag == X + "html" and root.get("lang") == "ru", name + ": html lang=ru")
    check(source.startswith("<!DOCTYPE html>"), name + ": doctype")
    head = root.find(X + "head")
    check(head.find(X + "meta[@charset='utf-8']") is not None, name + ": charset")
    check(head.find(X + "meta[@name='viewport']") is not None, name + ": viewport")
    # Self-contained: no scripts, nothing fetched from elsewhere.
    check(all(e.tag != X + "script" for e in root.iter()), name + ": a script")
    for element in root.iter():
        for attribute in ("src", "href"):
            value = element.get(attribute)
            check(value is None or value.startswith("#"), name + ": external " + str(value))
    return root.find(X + "body"), piped.stdout.decode("utf-8")


def title_block(body):
    table = body.find(".//" + X + "table[@class='title-block']")
    fields = {}
    for tr in table.iter(X + "tr"):
        cell = tr.find(X + "td")
        blank = cell.find(X + "span[@class='line']") is not None
        fields[text_of(tr.find(X + "th"))] = None if blank else text_of(cell)
    return fields


def check_order(name, body):
    """Title block, result, basis, loads, figures, protocol, signatures."""
    children = list(body)
    check(children[0].tag == X + "header", name + ": the title block first")
    headings = [text_of(h) for h in body.iter(X + "h2")]
    want = [h for h in HEADINGS if h != "Сечения и эпюры напряжений" or h in headings]
    check(headings == want, name + ": blocks %r" % headings)
    check(children[-1].tag == X + "table" and children[-1].get("class") == "signatures",
          name + ": the signature lines last")
    roles = [text_of(tr.find(X + "td")) for tr in children[-1].iter(X + "tr")]
    check(roles == ["Разработал", "Проверил", "Дата"], name + ": signatures %r" % roles)


def check_protocol(name, body, transcript):
    blocks = [text_of(pre) for pre in body.iter(X + "pre")]
    # What XML cannot hold stands as U+FFFD.
    want = [re.sub("[\x00-\x08\x0b-\x1f\ufffe\uffff]", "\ufffd", screen)
            for screen in expected_screens(transcript)]
    check(blocks == want, name + ": the protocol differs from the transcript's screens:\n%r\n%r"
          % (blocks[:2], want[:2]))


def check_scale(name, svg, axis_value_name):
    """Each marker on its diagram's scale: the px per МПа of the shape."""
    polygon = svg.find(S + "polygon")
    texts = [text_of(t) for t in svg.iter(S + "text")]
    axis = [t for t in texts if t.startswith(axis_value_name + " = ")]
    if polygon is None or not axis:
        return
    points = [tuple(map(float, p.split(","))) for p in polygon.get("points").split()]
    x0 = points[0][0]
    span = max(x for x, _ in points) - x0
    per = span / float(re.search(r"= (-?[\d.]+)", axis[0]).group(1))
    dot = None
    for element in svg.iter():
        if element.tag == S + "circle":
            dot = float(element.get("cx"))
        elif element.tag == S + "text" and dot is not None:
            found = re.search(r"(S3|t3) = (-?[\d.]+) МПа", text_of(element))
            if found:
                want = x0 + float(found.group(2)) * per
                check(abs(dot - want) <= 0.06 * per + 0.11,
                      "%s: %r drawn at %.1f, the shape's scale puts it at %.1f"
                      % (name, text_of(element), dot, want))
                dot = None


def crosses(a, b):
    """Two segments share a point, other than a start they share."""
    (p, q), (r, s) = a, b
    if p == r:
        return False
    side = lambda o, u, v: (u[0] - o[0]) * (v[1] - o[1]) - (u[1] - o[1]) * (v[0] - o[0])
    d1, d2, d3, d4 = side(r, s, p), side(r, s, q), side(p, q, r), side(p, q, s)
    if d1 * d2 < 0 and d3 * d4 < 0:
        return True
    on = lambda o, u, v: (min(o[0], u[0]) <= v[0] <= max(o[0], u[0])
                          and min(o[1], u[1]) <= v[1] <= max(o[1], u[1]))
    return any(d == 0 and on(*ends) for d, ends in
               ((d1, (r, s, p)), (d2, (r, s, q)), (d3, (p, q, r)), (d4, (p, q, s))))


def check_leaders(name, svg):
    """No two labels' leader lines meet."""
    leaders = [((float(l.get("x1")), float(l.get("y1"))), (float(l.get("x2")), float(l.get("y2"))))
               for l in svg.iter(S + "line") if l.get("stroke-width") == "0.6"]
    crossing = [(a, b) for i, a in enumerate(leaders) for b in leaders[i + 1:] if crosses(a, b)]
    check(not crossing, "%s: %d pairs of leader lines cross in %s, the first %r"
          % (name, len(crossing), svg.get("class"), crossing[:1]))


def check_drawings(name, body, transcript):
    # A run that ended early may have values past the range: no diagram.
    shear_given = "Введите максимальную поперечную силу" in transcript and "ВСЕ!!!" in transcript
    figures = list(body.iter(X + "figure"))
    labels = expected_labels(transcript)
    check(len(figures) == len(labels), name + ": %d figures for %d profiles announced"
          % (len(figures), len(labels)))
    for figure, want in zip(figures, labels):
        caption = text_of(figure.find(X + "figcaption"))
        designation = re.search(r"двутавр № (\d+a?)", caption).group(1)
        h, b, bz, t = CATALOGUE[designation]
        section = figure.find(".//" + S + "svg[@class='section']")
        rects = {}
        for rect in section.iter(S + "rect"):
            rects.setdefault(rect.get("class"), []).append(
                (float(rect.get("width")), float(rect.get("height"))))
        (flange_w, flange_h), _ = rects["flange"]
        (web_w, web_h), = rects["web"]
        height = web_h + 2 * flange_h
        for what, got, expected in (("b/h", flange_w / height, b / h),
                                    ("t/h", flange_h / height, t / 10 / h),
                                    ("bz/h", web_w / height, bz / 10 / h)):
            check(abs(got - expected) < 0.002, "%s: %s drawn %.4f, catalogue %.4f (%s)" %
                  (name, what, got, expected, designation))
        texts = [text_of(t) for t in section.iter(S + "text")]
        several = re.search(r"(\d+) × двутавр", caption)
        if several:
            check(several.group(1) + " ×" in texts, name + ": no 'n ×' in the drawing")
        for point in ("1", "2", "3"):
            check(point in texts, name + ": point %s not marked" % point)
        got = [text_of(t) for kind in ("normal-stress", "shear-stress")
               for svg in figure.iter(S + "svg") if svg.get("class") == kind
               for t in svg.iter(S + "text") if text_of(t) not in ("S", "t", "0")]
        # The screens' values, and those the screens did not compute for
        # this profile: Smax, and with a shear force t2 and its Sp.
        extra = list(got)
        for label in want:
            check(label in extra, "%s: the drawing says %r, the screens %r" % (name, got, want))
            if label in extra:
                extra.remove(label)
        names = sorted(label.split(" = ")[0] for label in extra)
        check(all(n in ("Smax", "t2", "Sp") for n in names) and len(set(names)) == len(names),
              "%s: values no screen computed %r" % (name, extra))
        check(any(label.startswith("Smax = ") for label in got), name + ": a figure without Smax")
        if shear_given:
            check(any(label.startswith("t2 = ") for label in got), name + ": a figure without t2")
        for svg in figure.iter(S + "svg"):
            if svg.get("class") == "normal-stress":
                check_scale(name, svg, "Smax")
            elif svg.get("class") == "shear-stress":
                check_scale(name, svg, "t2")
            check_leaders(name, svg)
        for svg in figure.iter(S + "svg"):
            for t in svg.iter(S + "text"):
                value = re.search(r"= (-?[\d.]+) МПа", text_of(t))
                red = t.get("fill") == "#b00020"
                if value:
                    check(red == (float(value.group(1)) > 160),
                          name + ": %r red %s" % (text_of(t), red))
    return figures


def block(body, heading):
    """The elements under a heading, up to the next one."""
    children = list(body)
    start = [i for i, e in enumerate(children) if e.tag == X + "h2" and text_of(e) == heading][0]
    end = next((i for i in range(start + 1, len(children)) if children[i].tag == X + "h2"),
               len(children))
    return children[start + 1:end]


def result_rows(body):
    table = body.find(".//" + X + "table[@class='checks']")
    if table is None:
        return None
    return [(tr.get("class"), [text_of(td) for td in tr.iter(X + "td")])
            for tr in table.iter(X + "tr") if tr.get("class") != "head"]


def document(name, keys, *options):
    body, transcript = report(name, keys, *options)
    name = name.decode() if isinstance(name, bytes) else name
    check_order(name, body)
    check_protocol(name, body, transcript)
    figures = check_drawings(name, body, transcript)
    return body, transcript, figures


# The title block, filled in and not.
body, _, figures = document("method1", "\n1\n100\n\n\n\n")
fields = title_block(body)
check(fields["Программа"] == "MELDROK 1.0", "method1: program %r" % fields)
check(re.fullmatch(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}", fields["Дата и время"] or ""),
      "method1: date %r" % fields)
check(fields["Объект"] is None and fields["Разработал"] is None and fields["Проверил"] is None,
      "method1: fields to fill in by hand %r" % fields)
check(text_of(body.find(".//" + X + "p[@class='state']")) == "Расчет выполнен.", "method1: state")
check(text_of(body.find(".//" + X + "p[@class='choice']")) == "Окончательный выбор: двутавр № 36.",
      "method1: the choice")
rows = result_rows(body)
check([r[1][0] for r in rows] == ["Изгиб, точка 1"], "method1: checks %r" % (rows,))
check(rows[0][0] == "passes" and rows[0][1][1] == "Smax = Mmax·10³/Wy = 100.0·10³/743 = 134.6 МПа"
      and rows[0][1][2] == "134.6" and rows[0][1][4] == "84.1" and rows[0][1][5] == "выполнено",
      "method1: the bending row %r" % (rows,))
check(not any(svg.get("class") == "shear-stress" for f in figures for svg in f.iter(S + "svg")),
      "method1: a shear diagram without a shear force")

body, _, _ = document("filled", "\n1\n100\n\n\n\n", "--object", "Склад <2> & навес",
                      "--author=Иванов И. И.", "--checker", "Петров П. П.")
fields = title_block(body)
check(fields["Объект"] == "Склад <2> & навес" and fields["Разработал"] == "Иванов И. И."
      and fields["Проверил"] == "Петров П. П.", "filled: %r" % fields)
signed = [text_of(tr) for tr in body.find(".//" + X + "table[@class='signatures']")]
check("Иванов И. И." in signed[0] and "Петров П. П." in signed[1], "filled: signatures %r" % signed)
# The tab names the object; a text report has the title block at its head.
check(text_of(ET.parse(os.path.join(WORK, "filled.html")).getroot().find(X + "head/" + X + "title"))
      == "MELDROK 1.0: Склад <2> & навес", "filled: <title>")
text_path = os.path.join(WORK, "filled.txt")
texted = run(PROGRAM, "\n1\n100\n\n\n\n", "--report", text_path, "--object", "Склад",
             "--checker=Петров")
with open(text_path, encoding="utf-8") as f:
    check(f.read() == "Объект: Склад\nПроверил: Петров\n\n" + texted.stdout.decode(),
          "filled.txt: the head and the transcript")

# Re-selections, several beams, sections: the drawings' values are the screens'.
body, _, figures = document("method2", "\n2\n100\n1000\n\n\n\n\n\n\n\n")
check(len(figures) == 2, "method2: a first choice and a re-selection")
check(text_of(body.find(".//" + X + "p[@class='choice']")) ==
      "Окончательный выбор: 3 × двутавр № 50.", "method2: the choice")
rows = result_rows(body)
check(rows[1][1][1] == "t2 = Qmax·Sy0/(n·bz·Iy)·10² = 1000.0·919.0/(3·10.0·39727)·10² = 77.1 МПа"
      "Sp = √(4·t2²) = √(4·77.1²) = 154.2 МПа", "method2: the shear row %r" % (rows[1],))
document("method3", "\n3\n200\n300\n3\n60\n100\n200\n300\n10\n5\n" + "\n" * 20)
for case in ("method3-ten-sections", "method3-row14-section", "method3-two-beams-of-60",
             "method3-exactly-160-then-last-fails", "method2-row2-qmax-100",
             "method3-section-after-shear-reselection"):
    document(case, open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e",
                                      case + ".in")).read())
body, _, figures = document("keeps-bending", "\n2\n2016.3\n2495.5\n" + "\n" * 10)
rows = result_rows(body)
check([r[0] for r in rows] == ["passes", "passes"] and rows[0][1][2] == "141.5",
      "keeps-bending: the result rows %r" % (rows,))
# Beside the choice: the section modulus required, the loads, and every
# candidate taken or passed over on the way, with the check it failed.
# By hand: 5 × № 60 gives t2 = 2495.5·1491/(5·12·76806)·10² = 80.74, Sp =
# 161.48; 6 × № 55 gives Smax = 2016.3·10³/(6·2035) = 165.14.
summary = [text_of(p) for p in block(body, "Итог") if p.tag == X + "p"]
check("Требуемый момент сопротивления: Wy ≥ Mmax·10³/160 = 2016.3·10³/160 = 12601.9 см³; "
      "одного двутавра недостаточно: у № 60 Wy = 2560 см³." in summary,
      "keeps-bending: the required modulus in %r" % summary)
check("Нагрузки: Mmax = 2016.3 кН·м, Qmax = 2495.5 кН." in summary,
      "keeps-bending: the loads in %r" % summary)
path = [text_of(li) for li in body.iter(X + "li") if li.get("class") == "candidate"]
check(path == ["5 × № 60: сдвиг, точка 2, Sp = 161.5 > 160 МПа — первый выбор по изгибу, не "
               "принят.",
               "6 × № 55: изгиб, точка 1, Smax = 165.1 > 160 МПа — пропущен при новом подборе.",
               "7 × № 55 — новый подбор по сдвигу, окончательный выбор."],
      "keeps-bending: the path to the choice %r" % path)
# A figure of a candidate not taken says so; the last one is the choice.
captions = [text_of(f.find(X + "figcaption")) for f in figures]
check(captions[0].startswith("Рис. 1. 5 × двутавр № 60 — не принят: сдвиг, точка 2, Sp = 161.5 "
                             "> 160 МПа. h = 60.0 см,"), "keeps-bending: %r" % captions[0])
check(captions[1].startswith("Рис. 2. 7 × двутавр № 55 — окончательный выбор. h = 55.0 см,"),
      "keeps-bending: %r" % captions[1])

# No shear force: a zero line, no shape.
body, _, figures = document("qmax-0", "\n2\n100\n0\n\n\n\n\n\n")
shear = [svg for f in figures for svg in f.iter(S + "svg") if svg.get("class") == "shear-stress"]
check(len(shear) == 1 and shear[0].find(S + "polygon") is None
      and "0" in [text_of(t) for t in shear[0].iter(S + "text")], "qmax-0: no zero line")

# Early ends: said as such, no choice claimed, what was computed kept.
for name, keys, reason in (
        ("unreadable", "\n1\n1,5\n", "ошибка выполнения 106"),
        ("left", "\n7\n0\n", "выход из программы"),
        ("unreadable-section", "\n3\n100\n100\n1\n1,5\n", "ошибка выполнения 106")):
    body, _, _ = document(name, keys)
    state = text_of(body.find(".//" + X + "p[@class='state interrupted']"))
    check(state.startswith("Расчет прерван: ") and reason in state, name + ": %r" % state)
    check(body.find(".//" + X + "p[@class='choice']") is None, name + ": a choice claimed")
    check(body.find(".//" + X + "table[@class='checks']") is None, name + ": a result table")
body, _, figures = document("interrupted-after-choice", "\n2\n1\n1e38\n" + "\n" * 20)
check(len(figures) == 1, "interrupted-after-choice: the profile announced is drawn")

# A run that computed nothing, and loads the dialogue rejected: said as such.
body, _, figures = document("no-method", "\n4\n2\n\n")
check(text_of(body.find(".//" + X + "header/" + X + "p")) ==
      "Расчет не выполнялся: способ не выбран.", "no-method: the state")
check(body.find(".//" + X + "table[@class='loads']") is None and not figures,
      "no-method: loads or figures of a run that asked for none")
check(any("4 (не принято)" in text_of(p) for p in body.iter(X + "p")),
      "no-method: the rejected method not marked")


def loads_rows(body):
    table = body.find(".//" + X + "table[@class='loads']")
    return [] if table is None else [[text_of(cell) for cell in tr] for tr in table.iter(X + "tr")]


for name, keys, rows in (
        ("method1", "\n1\n100\n\n\n\n", [["Нагрузка", "M, кН·м"], ["Максимальная", "100"]]),
        ("section-rejected-then-2", "\n3\n10\n10\n2\n20\n2\n" + "\n" * 20,
         [["Нагрузка", "M, кН·м", "Q, кН"], ["Максимальная", "10", "10"],
          ["Сечение 1", "20 (не принято)", "—"]]),
        ("shear-rejected-left", "\n3\n100\n100\n2\n50\n50\n60\n500\n0\n",
         [["Нагрузка", "M, кН·м", "Q, кН"], ["Максимальная", "100", "100"],
          ["Сечение 1", "50", "50"], ["Сечение 2", "60", "500 (не принято)"]])):
    body, _, _ = document(name, keys)
    check(loads_rows(body) == rows, name + ": loads %r" % loads_rows(body))
    if "не принято" in str(rows):
        check(body.find(".//" + X + "td[@class='number rejected']") is not None,
              name + ": the rejected value not marked")

# The design basis: the standard the table is, and what is not checked.
basis = text_of(body.find(".//" + X + "ul[@class='basis']"))
check("ГОСТ 8239-72" in basis and "Не проверяются" in basis and "прогибы" in basis,
      "basis: %r" % basis)
# It names the points the method checked, and no other.
for name, keys, checked, theory in (
        ("method1", "\n1\n100\n\n\n\n", "в точке 1 сечения", None),
        ("method2", "\n2\n100\n1000\n\n\n\n\n\n\n\n", "в точках 1 и 2 сечения", "В точке 2 "),
        ("method3", "\n3\n20\n10\n1\n20\n10\n" + "\n" * 10, "в точках 1 - 3 сечения",
         "В точках 2 и 3 ")):
    body, _, _ = document(name, keys)
    items = [text_of(li) for li in body.find(".//" + X + "ul[@class='basis']")]
    strength = [item for item in items if item.startswith("Проверяется прочность")]
    check(len(strength) == 1 and strength[0].startswith("Проверяется прочность " + checked),
          name + ": the points checked %r" % strength)
    check([item for item in items if "третьей теории" in item and item.startswith("В точк")] ==
          ([] if theory is None else
           [theory + "расчетное напряжение по третьей теории прочности: Sp = √(S² + 4t²)."]),
          name + ": the strength theory %r" % items)

# Any text becomes well-formed XML: control characters, invalid UTF-8, U+FFFE.
body, _, _ = document(b"bytes", "\n1\n100\ufffe\x01\n\n\n\n", b"--object=a\x01b",
                      b"--author=x\xffy")
fields = title_block(body)
check(fields["Объект"] == "a\ufffdb" and fields["Разработал"] == "x\ufffdy",
      "bytes: title fields %r" % fields)

# The re-selection's bending test is strict: 5 beams at exactly 160 МПа are
# passed over, and the screen says why.
body, transcript, _ = document("strict-bending", "\n2\n1628\n2000\n" + "\n" * 10)
check(text_of(body.find(".//" + X + "p[@class='choice']")) ==
      "Окончательный выбор: 6 × двутавр № 55.", "strict-bending: the choice")
check("Для  5 двутавров N 55 не выполнено условие прочности в точке 1:\n"
      "Smax=1628.0*10^3/ 2035*10^-6/  5 = 160.0 МПа\n\nВыбираем  6 двутавра N 55" in transcript,
      "strict-bending: the lines of the candidate passed over")
# Past 2^53 beams the count steps on until the screen's Smax is below 160.
body, _, _ = document("past-2-53", "\n1\n3.6901691454039286e18\n" + "\n" * 5)
check([r[0] for r in result_rows(body)] == ["passes"], "past-2-53: %r" % (result_rows(body),))

# t is in mm wherever it is written.
body, _, _ = document("units", "\n3\n20\n10\n1\n20\n10\n" + "\n" * 10)
s3 = [r[1][1] for r in result_rows(body) if r[1][0] == "Сечение 1, точка 3"]
check(s3 and s3[0].startswith("S3 = M·(h/2 − t/10)/Iy·10³ = 20.0·(18/2 − 8.1/10)/1290·10³"),
      "units: %r" % s3)

# An interrupted dialogue: every load it accepted, the one it rejected
# marked, the rest of the method's loads not entered.
for name, keys, count, rows in (
        ("stopped-at-q1", "\n3\n100\n300\n2\n80\n", "2",
         [["Максимальная", "100", "300"], ["Сечение 1", "80", "не введено"],
          ["Сечение 2", "не введено", "не введено"]]),
        ("stopped-at-repeat", "\n3\n100\n300\n2\n150\n", "2",
         [["Максимальная", "100", "300"], ["Сечение 1", "150 (не принято)", "не введено"],
          ["Сечение 2", "не введено", "не введено"]]),
        ("stopped-at-count", "\n3\n100\n300\n12\n", "12 (не принято)",
         [["Максимальная", "100", "300"]]),
        ("stopped-at-count-prompt", "\n3\n100\n300\n", "не введено",
         [["Максимальная", "100", "300"]]),
        ("stopped-at-qmax", "\n2\n50\n", None, [["Максимальная", "50", "не введено"]]),
        ("stopped-at-mmax", "\n1\n", None, [["Максимальная", "не введено"]])):
    body, _, _ = document(name, keys)
    said = [text_of(p) for p in block(body, "Нагрузки") if p.tag == X + "p"]
    check(said[0] == "Нагрузки введены не полностью.", name + ": %r" % said)
    check(("Число сечений с неблагоприятными сочетаниями: %s." % count in said) == (count is not None),
          name + ": the number of sections in %r" % said)
    check(loads_rows(body)[1:] == rows, name + ": loads %r" % loads_rows(body))
for name, keys, method in (("stopped-at-menu", "\n", "Способ подбора: не введен."),
                           ("stopped-after-method-5", "\n5\n", "Способ подбора: 5 (не принято).")):
    body, _, _ = document(name, keys)
    said = [text_of(p) for p in block(body, "Нагрузки") if p.tag == X + "p"]
    check(said == ["Нагрузки введены не полностью.", method], name + ": %r" % said)

print("report pages: %d failures" % check.failures)
sys.exit(1 if check.failures else 0)
