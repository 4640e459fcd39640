// The HTML report as a browser lays it out: headless Chromium, driven by
// playwright-core, opens pages of several sessions at a phone's and a
// desk's width and prints them to A4. Nothing may be wider than the
// window, no text smaller than 11 px (SVG text as its drawing is scaled),
// the result table stacks on a phone; the PDF keeps to its pages, "Итог"
// and the loads' line on the first, no page but the last less than half
// full, no heading at the foot of a page; and no request leaves file://.
//
// usage: node report_layout_test.mjs PROGRAM WORKDIR
//        (exit 77: playwright-core, chromium or poppler-utils missing)
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Checks, launchBrowser } from '../support/browser_check.mjs';

const [program, work] = process.argv.slice(2).map((p) => path.resolve(p));
const browser = await launchBrowser(['pdftotext', 'pdfinfo']);
mkdirSync(work, { recursive: true });

const checks = new Checks();
const check = (condition, message) => checks.check(condition, message);

// Runs a session with `--report NAME.html`; the page's path.
function report(name, keys) {
  const file = path.join(work, `${name}.html`);
  try {
    execFileSync(program, ['--report', file, '--object', 'Склад, балка Б-1'], {
      input: keys,
      env: { LC_ALL: 'C.UTF-8' },
      stdio: ['pipe', 'ignore', 'ignore'],
    });
  } catch {
    // an early end is a session like any other here
  }
  return file;
}

const sessions = [
  { name: 'method1', keys: '\n1\n100\n\n\n\n', mostPages: 2 },
  { name: 'method3', keys: `\n3\n200\n300\n3\n60\n100\n200\n300\n10\n5\n${'\n'.repeat(20)}`,
    mostPages: 4 },
  { name: 'method2-reselected', keys: `\n2\n100\n1000\n${'\n'.repeat(10)}` },
  { name: 'interrupted', keys: '\n2\n1\n1e38\n', interrupted: true },
  { name: 'method3-example',
    keys: readFileSync(new URL('../../examples/method3.txt', import.meta.url), 'utf8') },
];


// The smallest text on the page, in CSS pixels as it is drawn.
function smallestText() {
  let smallest = Infinity;
  let where = '';
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.textContent.trim() || element.closest('title, style')) {
      continue;
    }
    let size = parseFloat(getComputedStyle(element).fontSize);
    if (element instanceof SVGGraphicsElement) {
      const scale = element.getScreenCTM();
      size *= Math.hypot(scale.a, scale.b);
    }
    if (size < smallest) {
      smallest = size;
      where = `${element.tagName}: ${node.textContent.trim().slice(0, 40)}`;
    }
  }
  return { smallest, where };
}

const pdfText = (pdf, page) =>
  execFileSync('pdftotext', ['-layout', '-f', `${page}`, '-l', `${page}`, pdf, '-']).toString();

for (const session of sessions) {
  const file = report(session.name, session.keys);
  const url = pathToFileURL(file).href;
  for (const width of [390, 1000]) {
    const what = `${session.name} at ${width} px`;
    const page = await browser.newPage({ viewport: { width, height: 844 } });
    await page.route('**/*', (route) => {
      const request = route.request().url();
      check(request.startsWith('file:'), `${what}: a request for ${request}`);
      return request.startsWith('file:') ? route.continue() : route.abort();
    });
    await page.goto(url);
    const wide = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
    check(wide[0] <= wide[1], `${what}: the page is ${wide[0]} px wide`);
    const text = await page.evaluate(smallestText);
    check(text.smallest >= 11, `${what}: text of ${text.smallest.toFixed(1)} px (${text.where})`);
    const rows = await page.evaluate(() =>
      [...document.querySelectorAll('table.checks tr:not(.head)')].map(
        (row) => getComputedStyle(row).display));
    if (width === 390) {
      check(rows.every((display) => display === 'block'), `${what}: the result table not stacked`);
    }
    const drawn = await page.evaluate(() =>
      [...document.querySelectorAll('svg polygon, svg rect')].every((shape) => {
        const box = shape.getBoundingClientRect();
        return box.width > 0 && box.height > 0;
      }));
    check(drawn, `${what}: a drawing's shape not drawn`);
    if (width === 1000) {
      const pdf = path.join(work, `${session.name}.pdf`);
      await page.pdf({ path: pdf, preferCSSPageSize: true });
      const info = execFileSync('pdfinfo', [pdf]).toString();
      const pages = Number(/^Pages:\s+(\d+)/m.exec(info)[1]);
      const pageHeight = Number(/^Page size:\s+[\d.]+ x ([\d.]+)/m.exec(info)[1]);
      check(Math.abs(pageHeight - 842) < 2, `${session.name}: not A4 (${pageHeight} pt high)`);
      if (session.mostPages) {
        check(pages <= session.mostPages, `${session.name}: ${pages} pages`);
      }
      check(pdfText(pdf, 1).includes('Итог'), `${session.name}: "Итог" not on page 1`);
      // The loads stand beside the result, on the first sheet.
      const loads = await page.evaluate(() =>
        [...document.querySelectorAll('p')].map((p) => p.textContent)
          .find((text) => text.startsWith('Нагрузки: ')));
      if (!session.interrupted) {
        const spaced = (text) => text.replace(/\s+/g, ' ');
        check(loads && spaced(pdfText(pdf, 1)).includes(spaced(loads)),
          `${session.name}: the loads' line "${loads}" not whole on page 1`);
      }
      // Every sheet numbered; the signature lines on one sheet.
      const sheets = [];
      for (let number = 1; number <= pages; number += 1) {
        sheets.push(pdfText(pdf, number));
        check(sheets[number - 1].includes(`Лист ${number} из ${pages}`),
          `${session.name}: page ${number} without "Лист ${number} из ${pages}"`);
      }
      // The title block has "Разработал" too; the signatures are the last.
      const lastWith = (pattern) => sheets.findLastIndex((text) => pattern.test(text));
      const roles = [/Разработал/, /Проверил/, /^\s*Дата\s*$/m].map(lastWith);
      check(roles.every((sheet) => sheet === roles[0] && sheet >= 0),
        `${session.name}: the signature lines on sheets ${roles.map((sheet) => sheet + 1)}`);
      // How far down each page its text reaches, and what it ends with.
      const boxes = execFileSync('pdftotext', ['-bbox-layout', pdf, '-']).toString();
      const bottoms = [...boxes.matchAll(/<page width="[\d.]+" height="([\d.]+)">([\s\S]*?)<\/page>/g)]
        .map(([, height, body]) => {
          // The sheet's number in its margin is no text of the page.
          const lows = [...body.matchAll(/<line xMin="[\d.]+" yMin="[\d.]+" xMax="[\d.]+" yMax="([\d.]+)">([\s\S]*?)<\/line>/g)]
            .filter(([, , words]) => !words.includes('>Лист<'))
            .map(([, yMax]) => Number(yMax));
          return Math.max(0, ...lows) / Number(height);
        });
      bottoms.slice(0, -1).forEach((reach, index) => {
        check(reach >= 0.5, `${session.name}: page ${index + 1} only ${Math.round(reach * 100)}% full`);
      });
      for (let number = 1; number < pages; number += 1) {
        const lines = pdfText(pdf, number).split('\n').map((line) => line.trim())
          .filter((line) => line && !/^Лист \d+ из \d+$/.test(line));
        const last = lines[lines.length - 1];
        check(!['Итог', 'Расчетные положения', 'Нагрузки', 'Сечения и эпюры напряжений',
          'Протокол расчета'].includes(last), `${session.name}: page ${number} ends with "${last}"`);
      }
      console.log(`${session.name}: ${pages} pages`);
    }
    await page.close();
  }
}
await browser.close();
console.log(`report layout: ${checks.failures} failures`);
process.exit(checks.failures ? 1 : 0);
