#!/usr/bin/env python3
"""The HTML report in a real browser: headless Chromium renders it to a
picture and prints it to PDF. The drawings must show (their colours are in
the picture), the PDF must be A4 pages, and no screen block may be split
across two pages.

usage: report_browser_test.py PROGRAM WORKDIR   (exit 77: no chromium or poppler, skipped)"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

from report_check import Checks, make_report

PROGRAM, WORK = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
BROWSER = os.environ.get("CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
missing = [tool for tool, found in (("chromium", BROWSER), ("pdfinfo", shutil.which("pdfinfo")),
                                    ("pdftotext", shutil.which("pdftotext"))) if not found]
if missing:
    print("skipped: %s not installed" % ", ".join(missing))
    sys.exit(77)
os.makedirs(WORK, exist_ok=True)
X = "{http://www.w3.org/1999/xhtml}"

# The fills of the drawings: the section, and the normal and shear stress
# diagrams (drawn at 0.75 opacity on white).
STEEL = (0x4F, 0x79, 0xA8)
NORMAL = tuple(round(0.75 * c + 0.25 * 255) for c in (0xE0, 0x7A, 0x5F))
SHEAR = tuple(round(0.75 * c + 0.25 * 255) for c in (0x3D, 0x9A, 0x62))


def chromium(*arguments):
    profile = tempfile.mkdtemp(dir=WORK)
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--hide-scrollbars", "--user-data-dir=" + profile]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium will not start as root without it
    subprocess.run([BROWSER, *flags, *arguments], capture_output=True, timeout=120, check=True)
    shutil.rmtree(profile, ignore_errors=True)


def png_pixels(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
        at += 12 + length
    assert depth == 8 and colour in (2, 6)
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, step, rows


def count_near(rows, step, colour, tolerance=12):
    count = 0
    for line in rows:
        for i in range(0, len(line), step):
            if all(abs(line[i + k] - colour[k]) <= tolerance for k in range(3)):
                count += 1
    return count


check = Checks()


def page_of(name, keys):
    path, result = make_report(PROGRAM, WORK, name, keys)
    assert result.returncode == 0, result.stderr
    return path


# The drawing of a short report, at a phone's width (the page fits it) and
# at a desk's; pictures at half scale, which is plenty to see them.
short = "file://" + page_of("browser-method1", "\n1\n100\n\n\n\n")
for width, height in ((390, 2600), (1000, 1600)):
    picture = os.path.join(WORK, "browser-%d.png" % width)
    chromium("--screenshot=" + picture, "--window-size=%d,%d" % (width, height),
             "--force-device-scale-factor=0.5", short)
    w, h, step, rows = png_pixels(picture)
    steel, normal, shear = (count_near(rows, step, c) for c in (STEEL, NORMAL, SHEAR))
    check(steel > 40, "%d px wide: the section is not drawn (%d pixels)" % (width, steel))
    check(normal > 150, "%d px wide: no normal stress diagram (%d pixels)" % (width, normal))
    check(shear > 150, "%d px wide: no shear stress diagram (%d pixels)" % (width, shear))
    # Nothing drawn past the right edge: the last column is the page's white.
    right = [tuple(line[len(line) - step:len(line) - step + 3]) for line in rows[::50]]
    check(all(p == (255, 255, 255) for p in right), "%d px wide: wider than the window" % width)

# A4, and every screen block on one page, for a long report.
page = page_of("browser-method3", "\n3\n200\n300\n3\n60\n100\n200\n300\n10\n5\n" + "\n" * 20)
url = "file://" + page
pdf = os.path.join(WORK, "browser.pdf")
chromium("--no-pdf-header-footer", "--print-to-pdf=" + pdf, url)
info = subprocess.run(["pdfinfo", "-f", "1", "-l", "999", pdf], capture_output=True,
                      text=True).stdout
pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
sizes = re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)", info, re.M)
check(2 <= pages <= 12, "%d pages" % pages)
check(len(sizes) == pages and all(abs(float(a) - 595) < 2 and abs(float(b) - 842) < 2
                                  for a, b in sizes), "not A4 pages: %r" % sizes)
texts = []
for number in range(1, pages + 1):
    texts.append(subprocess.run(["pdftotext", "-layout", "-f", str(number), "-l", str(number),
                                 pdf, "-"], capture_output=True, text=True).stdout)
squeeze = lambda s: re.sub(r"\s+", " ", s).strip()
flat = [squeeze(t) for t in texts]
root = ET.parse(page).getroot()
position = (0, 0)  # page and place in it: the blocks come in order
for pre in root.iter(X + "pre"):
    lines = [squeeze(l) for l in "".join(pre.itertext()).split("\n") if l.strip()]
    first, last = lines[0], lines[-1]
    page_number, at = position
    while page_number < pages and flat[page_number].find(first, at) < 0:
        page_number, at = page_number + 1, 0
    if page_number == pages:
        check(False, "block not found in the PDF: %r" % first)
        continue
    start = flat[page_number].find(first, at)
    end = flat[page_number].find(last, start)
    check(end >= 0, "block split across pages: %r ... %r" % (first, last))
    position = (page_number, max(end, start) + 1)

print("browser: %d pages, %d failures" % (pages, check.failures))
sys.exit(1 if check.failures else 0)
