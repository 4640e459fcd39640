#!/usr/bin/env python3
"""The HTML report of `meldrok --report FILE.html`: well-formed XML, its
screens the screens of the transcript, its drawings to the scale of the
catalogue, its summary's verdicts.

usage: report_page_test.py PROGRAM WORKDIR"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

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


def expected_screens(transcript):
    """The screens of a transcript as the report shows them: not the title
    and closing screens, not the prompts to press Enter and what ended them."""
    screens = transcript.split("\f")[1:]
    if screens and "ВСЕ!!!" in screens[-1]:
        screens = screens[:-1]
    kept = []
    for screen in screens:
        lines = screen.split("\n")
        out, skip = [], False
        for line in lines:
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


check = Checks()


def report(name, keys):
    piped = run(PROGRAM, keys)
    path, reported = make_report(PROGRAM, WORK, name, keys)
    check(reported.stdout == piped.stdout, name + ": the screen changed with --report")
    check(reported.returncode == piped.returncode, name + ": another status with --report")
    with open(path, "rb") as f:
        data = f.read()
    check(data.decode("utf-8") is not None, name + ": not UTF-8")
    root = ET.fromstring(data)  # strict: raises on anything not well-formed
    if shutil.which("xmllint"):
        lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
        check(lint.returncode == 0 and not lint.stderr, name + ": xmllint: " + lint.stderr)
    return root, piped.stdout.decode("utf-8"), data.decode("utf-8")


def text_of(element):
    return "".join(element.itertext())


def check_page(name, keys):
    root, transcript, source = report(name, keys)
    check(root.tag == X + "html" and root.get("lang") == "ru", name + ": html lang=ru")
    check(source.startswith("<!DOCTYPE html>"), name + ": doctype")
    head = root.find(X + "head")
    check(head.find(X + "meta[@charset='utf-8']") is not None, name + ": charset")
    check(head.find(X + "meta[@name='viewport']") is not None, name + ": viewport")
    check(head.find(X + "style") is not None, name + ": inline style")
    # Self-contained: no scripts, nothing fetched from elsewhere.
    check(all(e.tag != X + "script" for e in root.iter()), name + ": a script")
    for element in root.iter():
        for attribute in ("src", "href"):
            value = element.get(attribute)
            check(value is None or value.startswith("#"), name + ": external " + str(value))
    body = root.find(X + "body")
    check(text_of(body.find(".//" + X + "h1")) == "MELDROK 1.0: подбор сечения двутавровой балки",
          name + ": heading")
    check(re.search(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}", text_of(body.find(".//" + X + "p"))),
          name + ": date and time")
    blocks = [text_of(pre) for pre in body.iter(X + "pre")]
    want = expected_screens(transcript)
    check(blocks == want, name + ": the screens differ from the transcript's:\n%r\n%r" %
          (blocks[:3], want[:3]))
    # The answers typed are marked.
    answers = [text_of(k) for k in body.iter(X + "kbd")]
    check(len(answers) > 0 or not want, name + ": no answer marked")
    return body


def check_drawings(name, body):
    figures = list(body.iter(X + "figure"))
    for figure in figures:
        caption = text_of(figure.find(X + "figcaption"))
        designation = re.search(r"двутавр N (\d+a?)", caption).group(1)
        h, b, bz, t = CATALOGUE[designation]
        rects = {}
        for rect in figure.iter(S + "rect"):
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
        several = re.search(r"(\d+) × двутавр", caption)
        texts = [text_of(t) for t in figure.iter(S + "text")]
        if several:
            check(several.group(1) + " ×" in texts, name + ": no 'n ×' in the drawing")
        for point in ("1", "2", "3"):
            check(point in texts, name + ": point %s not marked" % point)
    return figures


def summary_rows(body):
    table = body.find(".//" + X + "table[@class='summary']")
    rows = []
    for tr in table.iter(X + "tr"):
        cells = [text_of(td) for td in tr.iter(X + "td")]
        if cells:
            rows.append((tr.get("class"), cells))
    return rows


# One session a method, the re-selections among them, and early ends.
sessions = {
    "method1": "\n1\n100\n\n\n\n",
    "method2": "\n2\n100\n1000\n\n\n\n\n\n\n\n",
    "method3": "\n3\n200\n300\n3\n60\n100\n200\n300\n10\n5\n" + "\n" * 20,
    "keeps-bending": "\n2\n2016.3\n2495.5\n" + "\n" * 10,
    "left": "\n7\n0\n",
    "unreadable": "\n1\n1,5\n",
}
for name, keys in sessions.items():
    body = check_page(name, keys)
    figures = check_drawings(name, body)
    if name == "method1":
        check(len(figures) == 1, "method1: one profile announced, %d drawn" % len(figures))
        rows = summary_rows(body)
        check([r[1][0] for r in rows] == ["Изгиб, точка 1: Smax"], "method1: summary rows")
        check(rows[0][0] == "passes" and rows[0][1][1] == "134.6", "method1: Smax 134.6")
    if name == "method2":
        check(len(figures) == 2, "method2: a first choice and a re-selection")
    if name == "method3":
        rows = summary_rows(body)
        check(len(rows) == 5, "method3: bending, shear and three sections")
    if name == "keeps-bending":
        # The shear re-selection also keeps the bending check: 7 beams of
        # profile 55, not the 6 that shear alone would take.
        rows = summary_rows(body)
        check([r[0] for r in rows] == ["passes", "passes"] and rows[0][1][1] == "141.5",
              "keeps-bending: the summary rows: %r" % rows)
        check(not any(p.get("class") == "fails" for p in body.iter(X + "p")),
              "keeps-bending: a failure marked")
    if name in ("left", "unreadable"):
        endings = [text_of(p) for p in body.iter(X + "p") if p.get("class") == "ending"]
        check(len(endings) == 1, name + ": how the run ended")
        check(body.find(".//" + X + "table[@class='summary']") is None, name + ": a summary")

print("report pages: %d failures" % check.failures)
sys.exit(1 if check.failures else 0)
