// The page as a phone and a desk use it, in headless Chromium: the reading
// view ("Лента") with its answer field, answers typed as a phone keyboard
// sends them, its text against the native program's piped output; the
// switch between the views mid-run; the title block in both reports,
// filled at any time without touching the run; the same answers again
// after a slip; the habits of a web terminal (copy, paste, text that comes
// without keys, typing the moment the screen shows, Tab out, the end of a
// run, a question before a run is thrown away, a start that fails); what a
// screen reader reads; the newest line above the answer form; a line of
// any length; the fit at 200% zoom and on a phone held sideways; a page
// that does not grow from run to run; and axe-core's WCAG 2.1 A/AA rules
// in both views on a phone and a desk. No request leaves file://.
//
// usage: node web_page_test.mjs SITE PROGRAM WORKDIR
//        (exit 77: playwright-core or chromium missing)
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { Checks, launchBrowser } from '../support/browser_check.mjs';

const [site, program, work] = process.argv.slice(2).map((p) => path.resolve(p));
const browser = await launchBrowser();
mkdirSync(work, { recursive: true });
const here = path.dirname(fileURLToPath(import.meta.url));
const axePath = path.join(here, '..', '..', 'web', 'node_modules', 'axe-core', 'axe.min.js');

const checks = new Checks();
const check = (condition, message) => checks.check(condition, message);
const index = pathToFileURL(path.join(site, 'index.html')).href;
const PHONES = [{ width: 390, height: 844 }, { width: 360, height: 640 }];
const DESK = { width: 1280, height: 800 };

// The native program's piped output for `keys`, however it ends.
const native = (keys) => spawnSync(program, [], {
  input: keys, env: { LC_ALL: 'C.UTF-8' }, stdio: ['pipe', 'pipe', 'ignore'],
}).stdout.toString();

// `policy`: a Content-Security-Policy the page is served with.
// `scale`: device pixels to a CSS pixel (2 for a desk's 200% zoom).
async function open(viewport, { phone = false, hash = '', init = null, policy = null,
  scale = phone ? 3 : 1 } = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true,
    isMobile: phone, hasTouch: phone, deviceScaleFactor: scale });
  await context.route('**/*', (route) => {
    const url = route.request().url();
    const local = url.startsWith('file:') || url.startsWith('data:') || url.startsWith('blob:');
    check(local, `a request for ${url.slice(0, 80)}`);
    if (policy && url.startsWith(index)) {
      return route.fulfill({ contentType: 'text/html; charset=utf-8',
        body: readFileSync(path.join(site, 'index.html'), 'utf8').replace('<meta charset="utf-8">',
          `<meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="${policy}">`) });
    }
    return local ? route.continue() : route.abort();
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `the page failed: ${error.message}`));
  if (init) {
    await page.addInitScript(init);
  }
  await page.goto(index + hash);
  return { context, page };
}

const feedText = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#feed-log pre')].map((block) => block.textContent).join('\f'));
const waitForFeed = (page, text) => page.waitForFunction((want) =>
  document.querySelector('#feed-log')?.textContent.includes(want), text);
const waitForRows = (page, text) => page.waitForFunction((want) =>
  document.querySelector('.xterm-rows')?.textContent.includes(want), text);

// "Экран" past its title, as a person takes it: Enter once the terminal
// has the focus, then the menu.
async function toTheMenu(page) {
  await waitForRows(page, 'Для начала работы нажмите');
  await page.waitForFunction(() => document.activeElement?.closest('#terminal'));
  await page.keyboard.press('Enter');
  await waitForRows(page, 'Введите номер выбранного способа');
}

// An answer as a phone keyboard sends it: composed, committed, then Enter.
async function answer(page, text) {
  await page.waitForFunction(() => !document.querySelector('#field').disabled);
  await page.focus('#field');
  const cdp = await page.context().newCDPSession(page);
  if (text) {
    await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length,
      selectionEnd: text.length });
    await cdp.send('Input.insertText', { text });
  }
  await cdp.detach();
  await page.keyboard.press('Enter');
  await page.waitForTimeout(60);
}

// Text as a phone keyboard types it into the focused field: composed, then
// committed.
async function compose(page, text) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length,
    selectionEnd: text.length });
  await cdp.send('Input.insertText', { text });
  await cdp.detach();
}

// Text that comes without a key: dictation, a keyboard's suggestion.
async function insertText(page, text) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.insertText', { text });
  await cdp.detach();
}

// The rows of the screen as shown, and whether a screen reader has them
// all: every row that is not blank is in the page's accessibility tree.
async function heard(page) {
  const rows = await page.evaluate(() => [...document.querySelectorAll('.xterm-rows > div')]
    .map((row) => row.textContent.replace(/\s+/g, ' ').trim()).filter(Boolean));
  const tree = (await page.locator('#screen-view').ariaSnapshot()).replace(/\s+/g, ' ');
  const missing = rows.filter((row) => !tree.includes(row));
  return { rows, missing };
}

// Where the newest line of the feed stands: its box, the answer form's top
// and the window's height.
const newestLine = (page) => page.evaluate(() => {
  const newest = document.querySelector('#feed-log').lastElementChild;
  const walker = document.createTreeWalker(newest, NodeFilter.SHOW_TEXT);
  let last = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.textContent.trim()) {
      last = node;
    }
  }
  const at = last.textContent.trimEnd().length - 1;
  const range = document.createRange();
  range.setStart(last, at);
  range.setEnd(last, at + 1);
  const box = range.getBoundingClientRect();
  return { text: last.textContent.trim().split('\n').pop(), top: box.top, bottom: box.bottom,
    form: document.querySelector('#answer').getBoundingClientRect().top, height: innerHeight };
});

// Waits for the end of the run; false, said, when it does not come.
async function ended(page, what) {
  try {
    await page.waitForSelector('#after:not([hidden])', { timeout: 15000 });
    return true;
  } catch {
    check(false, `${what}: the run did not end`);
    return false;
  }
}

// A report the page offers, as saved.
async function saved(page, link, name) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(link)]);
  const file = path.join(work, name);
  await download.saveAs(file);
  return readFileSync(file, 'utf8');
}
const withoutDate = (text) => text.replace(/\d{4}-\d{2}-\d{2} \d{2}:\d{2}/g, 'DATE');
// The native program's report of `keys`, with `args` for its title block.
function nativeReport(keys, name, args) {
  const file = path.join(work, name);
  spawnSync(program, ['--report', file, ...args], {
    input: keys, env: { LC_ALL: 'C.UTF-8' }, stdio: ['pipe', 'ignore', 'ignore'] });
  return readFileSync(file, 'utf8');
}

async function axe(page, what) {
  if (!existsSync(axePath)) {
    check(false, 'axe-core is not installed (npm ci in web/)');
    return;
  }
  await page.addScriptTag({ content: readFileSync(axePath, 'utf8') });
  const result = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } }));
  for (const violation of result.violations) {
    check(false, `${what}: axe ${violation.id}: ${violation.help} ` +
      `(${violation.nodes.map((node) => node.target.join(' ')).join(', ').slice(0, 160)})`);
  }
}

// A phone: a method-3 run with two sections, typed into the field.
const method3 = ['', '3', '200', '300', '2', '60', '100', '250', '1', '200', '300', '', '', '',
  '', '', ''];
const afterTitle = method3.slice(1);
for (const viewport of PHONES) {
  const what = `${viewport.width}x${viewport.height}`;
  const { context, page } = await open(viewport, { phone: true });
  await waitForFeed(page, 'Для начала работы нажмите');
  // A line the screen centres stays whole and centred.
  const centred = await page.evaluate(() => {
    const block = document.querySelector('#feed-log pre');
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.textContent.indexOf('MELDROK версия 1.0');
      if (at >= 0) {
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + 'MELDROK версия 1.0'.length);
        const boxes = [...range.getClientRects()].filter((box) => box.width > 0);
        const frame = block.getBoundingClientRect();
        return { lines: new Set(boxes.map((box) => Math.round(box.top))).size,
          left: boxes[0].left - frame.left, right: frame.right - boxes[boxes.length - 1].right };
      }
    }
    return null;
  });
  check(centred && centred.lines === 1 && Math.abs(centred.left - centred.right) < 30,
    `${what}: "MELDROK версия 1.0" stands as ${JSON.stringify(centred)}`);
  await answer(page, '');
  // The title block, filled in during the run, reaches its reports.
  await page.click('#title-block summary');
  await page.fill('#object', 'Склад, балка Б-1');
  await page.fill('#author', 'Иванов И. И.');
  await page.press('#author', 'Tab');
  await waitForFeed(page, 'Введите номер выбранного способа');
  check(await page.isVisible('#feed-view') && !(await page.isVisible('#screen-view')),
    `${what}: a phone does not open the reading view`);
  check(await page.evaluate(() => typeof Terminal === 'undefined'),
    `${what}: xterm.js loaded for the reading view`);
  check(await page.getAttribute('#field', 'inputmode') === 'decimal' &&
    await page.getAttribute('#field', 'enterkeyhint') === 'send', `${what}: the field's keyboard`);
  for (const [index, line] of afterTitle.entries()) {
    if (line === '2' && afterTitle[index - 1] === '300') {
      // A prompt of two lines is the field's label whole.
      await page.waitForFunction(() => document.querySelector('#prompt').textContent
        .includes('Мизг'), null, { timeout: 5000 }).catch(() => {});
      const label = await page.textContent('#prompt');
      check(label.includes('Введите число сечений на балке с неблагоприятными') &&
        label.includes('сочетаниями Мизг и Q:'), `${what}: the field's label is ${label}`);
    }
    await answer(page, line);
  }
  await page.waitForSelector('#after:not([hidden])');
  // The end: the field and its buttons gone, the final choice named, the
  // focus on the report.
  check(!(await page.isVisible('#answer')), `${what}: the answer field stays after the end`);
  const status = await page.textContent('#status');
  check(status.includes('Итог: двутавр № 50.'), `${what}: the status says ${status}`);
  check(await page.evaluate(() => document.activeElement?.id === 'report-open'),
    `${what}: the focus is not on "Открыть отчет" at the end`);
  const fed = await feedText(page);
  const piped = native(`${method3.join('\n')}\n`);
  if (fed !== piped) {
    let at = 0;
    while (fed[at] === piped[at]) {
      at += 1;
    }
    check(false, `${what}: the feed differs from the piped output at ${at}: ` +
      `${JSON.stringify(fed.slice(at - 20, at + 40))} against ${JSON.stringify(piped.slice(at - 20, at + 40))}`);
  }
  const layout = await page.evaluate(() => {
    let smallest = Infinity;
    for (const block of document.querySelectorAll('#feed-log pre')) {
      smallest = Math.min(smallest, parseFloat(getComputedStyle(block).fontSize));
    }
    return { scroll: document.documentElement.scrollWidth, width: innerWidth, smallest };
  });
  check(layout.scroll <= layout.width, `${what}: the page is ${layout.scroll} px wide`);
  check(layout.smallest >= 14, `${what}: feed text of ${layout.smallest} px`);
  // Both reports carry the title block.
  for (const [link, kind] of [['#report-page', 'html'], ['#report-text', 'txt']]) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(link)]);
    const saved = path.join(work, `${viewport.width}.${kind}`);
    await download.saveAs(saved);
    const text = readFileSync(saved, 'utf8');
    check(text.includes('Склад, балка Б-1') && text.includes('Иванов И. И.'),
      `${what}: the ${kind} report without its title block`);
    check(/^meldrok-\d{4}-\d{2}-\d{2}-\d{6}\.(html|txt)$/.test(download.suggestedFilename()),
      `${what}: the download is named ${download.suggestedFilename()}`);
  }
  const [opened] = await Promise.all([context.waitForEvent('page'), page.click('#report-open')]);
  await opened.waitForLoadState();
  check((await opened.textContent('h1')).includes('Подбор сечения'),
    `${what}: "Открыть отчет" opened no report`);
  await opened.close();
  await context.close();
}

// A comma is sent as a point; after a slip (a 106) the same answers stand
// at that prompt again.
{
  const { context, page } = await open(PHONES[0], { phone: true });
  await waitForFeed(page, 'Для начала работы нажмите');
  await answer(page, '');
  await answer(page, '1');
  await page.focus('#field');
  await page.keyboard.type('12,5');
  check(await page.inputValue('#field') === '12.5', 'the comma stays a comma in the field');
  await page.fill('#field', '');
  await answer(page, 'abc');
  await page.waitForSelector('#after:not([hidden])');
  check((await page.textContent('#status')).includes('(код 106)'), 'abc: no status 106');
  const error = await page.textContent('#feed-log p.error');
  check(/Runtime error 106.*Расчет прерван: /.test(error), `the error line without its words: ${error}`);
  const repeat = await page.textContent('#repeat');
  check(repeat.includes('Введите максимальный изгибающий момент'),
    `"Повторить ответы" does not say where it returns to: ${repeat}`);
  await page.click('#repeat');
  await waitForFeed(page, 'Введите максимальный изгибающий момент');
  check(!(await page.isVisible('#after')), '"Повторить ответы" ended the run again');
  await answer(page, '100');
  await waitForFeed(page, 'Wy =>');
  await context.close();
}

// A result out of range after the screens' pauses: "Повторить ответы"
// goes back, as `meldrok --again` does, to the answer that caused it, not
// to the pause it came at.
{
  const { context, page } = await open(PHONES[0], { phone: true });
  await waitForFeed(page, 'Для начала работы нажмите');
  for (const value of ['', '2', '100', '1e38']) {
    await answer(page, value);
  }
  for (let pauses = 0; !(await page.isVisible('#after')) && pauses < 6; ++pauses) {
    await page.click('#next');
    await page.waitForTimeout(150);
  }
  await page.waitForSelector('#after:not([hidden])');
  check((await page.textContent('#status')).includes('(код 205)'), '1e38: no status 205');
  const label = await page.textContent('#repeat');
  check(label.includes('Введите максимальную поперечную силу'),
    `"Повторить ответы" after 205 does not name where it returns to: ${label}`);
  await page.click('#repeat');
  await waitForFeed(page, 'Введите максимальную поперечную силу, в кН:');
  await page.waitForTimeout(300);
  check(!(await page.isVisible('#after')), '"Повторить ответы" after 205 ended the run again');
  check((await page.textContent('#prompt')).includes('Введите максимальную поперечную силу'),
    `"Повторить ответы" after 205 stands elsewhere: ${await page.textContent('#prompt')}`);
  await context.close();
}

// A slip at a prompt of two lines: "Повторить ответы" names it whole.
{
  const { context, page } = await open(PHONES[0], { phone: true });
  await waitForFeed(page, 'Для начала работы нажмите');
  for (const value of ['', '3', '100', '100', '2.5']) {
    await answer(page, value);
  }
  await page.waitForSelector('#after:not([hidden])');
  const label = await page.textContent('#repeat');
  check(label.includes('Введите число сечений на балке с неблагоприятными сочетаниями'),
    `"Повторить ответы" names a two-line prompt by a part of it: ${label}`);
  await context.close();
}

// Ctrl+C the moment "Повторить ответы" has started the run anew: the
// answers it was fed come first, as if typed before, and every one is kept.
{
  const { context, page } = await open(DESK, { hash: '#screen' });
  await waitForRows(page, 'Для начала работы нажмите');
  await page.waitForFunction(() => document.activeElement?.closest('#terminal'));
  for (const [line, next] of [['', 'способа'], ['2', 'в кНм:'], ['100', 'в кН:']]) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await waitForRows(page, next);
  }
  await page.keyboard.press('Control+C');
  await page.waitForSelector('#after:not([hidden])');
  await page.click('#repeat');
  await page.keyboard.press('Control+C');
  await page.waitForSelector('#after:not([hidden])');
  await page.click('#repeat');
  const stood = await page.waitForFunction(() => document.querySelector('.xterm-rows')
    ?.textContent.includes('Введите максимальную поперечную силу, в кН:'), null,
  { timeout: 5000 }).then(() => true, () => false);
  check(stood && (await page.textContent('.xterm-rows')).includes('в кНм: 100'),
    'a Ctrl+C right after "Повторить ответы" lost the answers it was fed');
  await context.close();
}

// A switch mid-run stands where the other view stood, and back.
{
  const { context, page } = await open(PHONES[0], { phone: true });
  await waitForFeed(page, 'Для начала работы нажмите');
  await answer(page, '');
  await answer(page, '2');
  await page.click('#switch');
  await waitForRows(page, 'Введите максимальный изгибающий момент');
  check(page.url().endsWith('#screen'), `the switch to the screen: ${page.url()}`);
  await page.keyboard.type('100');
  await page.keyboard.press('Enter');
  await waitForRows(page, 'Введите максимальную поперечную силу');
  await page.click('#switch');
  await waitForFeed(page, 'Введите максимальную поперечную силу');
  check(await feedText(page) === native('\n2\n100\n'), 'back in the feed: another text');
  await context.close();
}

// A desk opens the screen; its keys behave as a web terminal's.
{
  // Where the focus was when the first screen reached the rows.
  const { context, page } = await open(DESK, { init: () => {
    const seen = new MutationObserver(() => {
      if (document.querySelector('.xterm-rows')?.textContent.includes('Для начала работы')) {
        seen.disconnect();
        window.focusedAtTitle = Boolean(document.activeElement?.closest('#terminal'));
      }
    });
    seen.observe(document, { childList: true, subtree: true, characterData: true });
  } });
  await waitForRows(page, 'Для начала работы нажмите');
  // The focus, and the rows it measures, come after the first screen.
  await page.waitForFunction(() => document.activeElement?.closest('#terminal'));
  check(await page.evaluate(() => window.focusedAtTitle === false),
    'the terminal took the focus before its first screen was painted');
  check(await page.isVisible('#screen-view'), 'a desk does not open the screen');
  check(await page.getAttribute('.xterm-helper-textarea', 'aria-label') === 'Ввод ответа',
    'the terminal input is not labelled in Russian');
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  // A selection and Ctrl+C: copied, and the run goes on.
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await page.keyboard.press('Enter');
  await waitForRows(page, 'Введите номер выбранного способа');
  const box = await page.locator('.xterm-screen').boundingBox();
  await page.mouse.move(box.x + 4, box.y + 4);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 3);
  await page.mouse.up();
  await page.keyboard.press('Control+c');
  await page.waitForTimeout(200);
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  check(copied.includes('Укажите номер способа'), `Ctrl+C with a selection copied ${copied}`);
  check(!(await page.isVisible('#after')), 'Ctrl+C with a selection ended the run');
  // Ctrl+V: the clipboard's text typed.
  await page.evaluate(() => navigator.clipboard.writeText('1'));
  await page.keyboard.press('Control+v');
  await waitForRows(page, 'Введите номер выбранного способа - 1');
  // Tab leaves the terminal.
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => !document.activeElement?.closest('#terminal')),
    'Tab stayed in the terminal');
  // The terminal's frame shows where the focus is.
  await page.focus('.xterm-helper-textarea');
  const ring = await page.evaluate(() => getComputedStyle(document.querySelector('#screen-frame')));
  check(ring.outlineStyle === 'solid' && parseFloat(ring.outlineWidth) >= 2,
    `no focus ring on the terminal: ${ring.outlineStyle} ${ring.outlineWidth}`);
  // The end: no more keys, the buttons off, the focus on "Открыть отчет",
  // the terminal out of the Tab order.
  await page.keyboard.press('Control+c');
  await page.waitForSelector('#after:not([hidden])');
  check(await page.evaluate(() => document.activeElement?.id === 'report-open'),
    'the focus is not on "Открыть отчет" at the end');
  check(await page.isDisabled('button[data-key="enter"]'), 'a key button works after the end');
  check((await page.textContent('#how-to')).includes('окончен'), 'the header does not say so');
  await page.keyboard.press('Shift+Tab');
  check(await page.evaluate(() => !document.activeElement?.closest('#terminal')),
    'the finished terminal is in the Tab order');
  // A new run is a deliberate act: "Начать заново".
  await page.click('#again');
  await waitForRows(page, 'Для начала работы нажмите');
  check(await page.evaluate(() => document.activeElement?.closest('#terminal') !== null),
    'a new run without the focus in its terminal');
  await context.close();
}

// One more Enter after the end, as the closing screen asks ("Жмите
// <ENTER>"), keeps the finished run and its reports, in both views.
for (const [viewport, phone, hash] of [[DESK, false, '#screen'], [PHONES[0], true, '#feed']]) {
  const { context, page } = await open(viewport, { phone, hash });
  const feed = hash === '#feed';
  await (feed ? waitForFeed : waitForRows)(page, 'Для начала работы нажмите');
  for (const line of ['', '1', '100', '', '', '']) {
    if (feed) {
      await answer(page, line);
    } else {
      await page.waitForTimeout(150);
      await page.keyboard.type(line);
      await page.keyboard.press('Enter');
    }
  }
  await page.waitForSelector('#after:not([hidden])');
  const opened = context.waitForEvent('page', { timeout: 3000 }).catch(() => null);
  await page.keyboard.press('Enter');
  await (await opened)?.close();
  await page.waitForTimeout(500);
  check(await page.isVisible('#after') && await page.isVisible('#report-page') &&
    (await page.textContent('#status')).includes('(код 0)'),
  `${hash}: one Enter after the end threw the finished run away`);
  await context.close();
}

// The title block, filled mid-run at a desk by Tab, and by taps at the
// title on a phone, leaves the run where it stands and the focus where
// the user puts it, and reaches both reports as the program itself would
// write them (--object, --author, --checker); a change after the end is
// in the next download.
{
  const { context, page } = await open(DESK, { hash: '#screen' });
  await toTheMenu(page);
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  await waitForRows(page, 'Введите максимальный изгибающий момент');
  await page.click('#title-block summary');
  await page.click('#object');
  const names = ['Склад <№ 1> & "Б"', 'Иванов', 'Петров'];
  for (const name of names) {
    await page.keyboard.type(name);
    await page.keyboard.press('Tab');
  }
  const fields = await page.evaluate(() => ['object', 'author', 'checker'].map((id) =>
    document.getElementById(id).value));
  check(JSON.stringify(fields) === JSON.stringify(names), `the fields read ${fields}`);
  await page.waitForTimeout(300);
  check(!(await page.textContent('.xterm-rows')).includes('Для начала работы'),
    'the title block started the run again');
  check(await page.evaluate(() => document.activeElement?.closest('#terminal') !== null),
    'Tab from "Проверил" does not reach the terminal');
  for (const line of ['100', '', '', '']) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(150);
  }
  if (await ended(page, 'the title block by Tab')) {
    const keys = '\n1\n100\n\n\n\n';
    const args = ['--object', names[0], '--author', names[1], '--checker', names[2]];
    for (const [link, kind] of [['#report-page', 'html'], ['#report-text', 'txt']]) {
      const got = await saved(page, link, `titled.${kind}`);
      check(withoutDate(got) === withoutDate(nativeReport(keys, `titled-native.${kind}`, args)),
        `the ${kind} report's title block is not the program's (${path.join(work, `titled.${kind}`)})`);
    }
    await page.fill('#checker', 'Сидоров');
    for (const [link, kind] of [['#report-page', 'html'], ['#report-text', 'txt']]) {
      check((await saved(page, link, `changed.${kind}`)).includes('Сидоров'),
        `a change after the end is not in the ${kind} report`);
    }
  }
  await context.close();
}
{
  const { context, page } = await open(PHONES[0], { phone: true });
  await waitForFeed(page, 'Для начала работы нажмите');
  await page.tap('#title-block summary');
  for (const [id, name] of [['object', 'OBJ'], ['author', 'AUT'], ['checker', 'CHK']]) {
    await page.tap(`#${id}`);
    await compose(page, name);
    await page.waitForTimeout(100);
  }
  await page.waitForTimeout(300);
  const fields = await page.evaluate(() => ['object', 'author', 'checker', 'field'].map((id) =>
    document.getElementById(id).value));
  check(JSON.stringify(fields) === JSON.stringify(['OBJ', 'AUT', 'CHK', '']),
    `taps at the title: the fields read ${JSON.stringify(fields)}`);
  for (const line of ['', '1', '100', '', '', '']) {
    await answer(page, line);
  }
  if (await ended(page, 'taps at the title')) {
    check((await page.textContent('#status')).includes('(код 0)'),
      `taps at the title: the run ended with ${await page.textContent('#status')}`);
    for (const [link, kind] of [['#report-page', 'html'], ['#report-text', 'txt']]) {
      const text = await saved(page, link, `tapped.${kind}`);
      check(['OBJ', 'AUT', 'CHK'].every((name) => text.includes(name)),
        `taps at the title: the ${kind} report without its title block`);
    }
  }
  await context.close();
}

// A decimal comma from a keyboard that composes: the field is left alone
// while the composition is open, and the program reads a point.
{
  const { context, page } = await open(PHONES[0], { phone: true });
  await waitForFeed(page, 'Для начала работы нажмите');
  await answer(page, '');
  await answer(page, '1');
  await page.waitForTimeout(200);
  await page.focus('#field');
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text: '260,5', selectionStart: 5, selectionEnd: 5 });
  check(await page.inputValue('#field') === '260,5',
    `the field was rewritten under a composition: ${await page.inputValue('#field')}`);
  await cdp.send('Input.insertText', { text: '260,5' });
  await cdp.detach();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#feed-log').textContent
    .includes('Wy =>') || !document.querySelector('#after').hidden);
  await page.waitForTimeout(200);
  const fed = await feedText(page);
  check(fed.includes('Wy => (260.5*10^3') && native('\n1\n260.5\n').startsWith(fed),
    `a composed comma: the program read ${JSON.stringify(fed.match(/кНм: ([^\n]*)/)?.[1])}`);
  await context.close();
}

// Text that comes without a key (dictation, a suggestion, CDP
// Input.insertText) reaches the program in both views.
{
  const { context, page } = await open(DESK, { hash: '#screen' });
  await toTheMenu(page);
  await insertText(page, '1');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('.xterm-rows').textContent
    .includes('Введите максимальный изгибающий момент'), null, { timeout: 5000 }).catch(() => {});
  check((await page.textContent('.xterm-rows')).includes('Введите максимальный изгибающий момент'),
    'Экран: Input.insertText did not reach the program');
  await context.close();
}
{
  const { context, page } = await open(PHONES[0], { phone: true });
  await waitForFeed(page, 'Для начала работы нажмите');
  await answer(page, '');
  await page.focus('#field');
  await insertText(page, '1');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#feed-log').textContent
    .includes('Введите максимальный изгибающий момент'), null, { timeout: 5000 }).catch(() => {});
  check((await feedText(page)).includes('Введите максимальный изгибающий момент'),
    'Лента: Input.insertText did not reach the program');
  await context.close();
}

// Ctrl+V and Shift+Insert on a page opened as a file, which may not read
// the clipboard: the browser's own paste.
{
  const { context, page } = await open(DESK, { hash: '#screen' });
  await context.grantPermissions(['clipboard-write']);
  await toTheMenu(page);
  for (const [keys, text] of [['Control+v', '1'], ['Shift+Insert', '2']]) {
    await page.evaluate((line) => navigator.clipboard.writeText(line), text);
    await page.keyboard.press(keys);
    await page.waitForTimeout(300);
  }
  check((await page.textContent('.xterm-rows')).includes('Введите номер выбранного способа - 12'),
    'Ctrl+V and Shift+Insert do not paste without the clipboard permission');
  // Idle, the cursor stops blinking; a key wakes it.
  await page.waitForTimeout(6000);
  check(await page.locator('.xterm-cursor-blink').count() === 0,
    'the cursor still blinks after 6 s without a key');
  await page.keyboard.press('Backspace');
  await page.waitForTimeout(200);
  check(await page.locator('.xterm-cursor-blink').count() === 1, 'a key does not wake the cursor');
  await context.close();
}

// Typing the moment the title shows, 150 ms a key: no key is lost, and a
// screen reader has the screen as shown at every step, the closing screen
// at the end.
{
  const { context, page } = await open(DESK, { hash: '#screen' });
  await page.waitForFunction(() => document.querySelector('.xterm-rows')?.textContent
    .includes('Для начала работы нажмите'), null, { polling: 'raf' });
  for (const [index, line] of ['', '1', '100', '', '', ''].entries()) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(150);
    const { missing } = await heard(page);
    check(missing.length === 0, `typing at once, step ${index + 1}: a screen reader lacks ` +
      `${JSON.stringify(missing.slice(0, 3))}`);
  }
  await page.waitForSelector('#after:not([hidden])', { timeout: 5000 }).catch(() => {});
  check((await page.textContent('#status')).includes('(код 0)'),
    `typing at once: the run ended with ${await page.textContent('#status')}`);
  const { rows, missing } = await heard(page);
  check(rows.some((row) => row.includes('ВСЕ!!!')) && missing.length === 0,
    `typing at once: at the end a screen reader lacks ${JSON.stringify(missing.slice(0, 3))}`);
  await context.close();
}

// The newest line stands above the answer form, on phones held both ways
// and at a desk.
for (const [viewport, phone] of [[PHONES[0], true], [PHONES[1], true],
  [{ width: 844, height: 390 }, true], [DESK, false]]) {
  const what = `${viewport.width}x${viewport.height}`;
  const { context, page } = await open(viewport, { phone, hash: '#feed' });
  await waitForFeed(page, 'Для начала работы нажмите');
  for (const line of ['', '2', '100', '1000', '', '']) {
    await page.waitForTimeout(150);
    const place = await newestLine(page);
    check(place.bottom <= place.form + 0.5 && place.top >= 0,
      `${what}: "${place.text}" stands at ${Math.round(place.top)} to ${Math.round(place.bottom)} ` +
      `px, the answer form at ${Math.round(place.form)}`);
    await answer(page, line);
  }
  await context.close();
}

// A line of 70,000 characters, sent from the field or pasted into the
// terminal, is taken as the native program takes it: digits are a 106,
// with the reports; a number and blanks, the number.
{
  const { context, page } = await open(DESK, { hash: '#feed' });
  await waitForFeed(page, 'Для начала работы нажмите');
  await answer(page, '');
  await answer(page, '1');
  await page.fill('#field', `100${' '.repeat(70000)}`);
  await page.press('#field', 'Enter');
  await page.waitForFunction(() => document.querySelector('#feed-log').textContent
    .includes('Wy =>') || !document.querySelector('#after').hidden, null, { timeout: 15000 })
    .catch(() => {});
  check((await feedText(page)).includes('Wy => (100.0*10^3'), 'a number and 70,000 blanks: not read');
  await context.close();
}
for (const hash of ['#feed', '#screen']) {
  const { context, page } = await open(DESK, { hash });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const long = '1'.repeat(70000);
  if (hash === '#feed') {
    await waitForFeed(page, 'Для начала работы нажмите');
    await answer(page, '');
    await page.fill('#field', long);
    await page.press('#field', 'Enter');
  } else {
    await toTheMenu(page);
    await page.evaluate((line) => navigator.clipboard.writeText(line), long);
    await page.keyboard.press('Control+v');
    await page.waitForTimeout(300);
    await page.keyboard.press('Enter');
  }
  await page.waitForSelector('#after:not([hidden])', { timeout: 20000 }).catch(() => {});
  const status = await page.textContent('#status');
  check(status.includes('(код 106)') && await page.isVisible('#report-page'),
    `${hash}: a line of 70,000 characters: ${status}`);
  await context.close();
}

// 200 fresh starts leave the page as it was: its node count (garbage
// collected) stays flat.
{
  const { context, page } = await open(DESK, { hash: '#screen' });
  await waitForRows(page, 'Для начала работы нажмите');
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const nodes = async () => {
    for (let i = 0; i < 3; i += 1) {
      await cdp.send('HeapProfiler.collectGarbage');
    }
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((metric) => metric.name === 'Nodes').value;
  };
  const restart = async () => {
    await page.waitForFunction(() => document.activeElement?.closest('#terminal'));
    await page.keyboard.press('Enter');
    await page.keyboard.type('1');
    await page.keyboard.press('Control+c');
    await page.waitForSelector('#after:not([hidden])');
    await page.click('#again');
    await page.waitForFunction(() => document.querySelector('#after').hidden &&
      document.querySelector('.xterm-rows').textContent.includes('Для начала работы нажмите'));
  };
  for (let i = 0; i < 5; i += 1) {
    await restart();  // what the first few runs make once
  }
  const before = await nodes();
  for (let i = 0; i < 200; i += 1) {
    await restart();
  }
  const after = await nodes();
  check(after - before < 20, `200 fresh starts took the page from ${before} to ${after} nodes`);
  await context.close();
}

// A question before a running calculation is thrown away, none before it
// has begun.
{
  const { context, page } = await open(DESK, { hash: '#feed' });
  await waitForFeed(page, 'Для начала работы нажмите');
  let asked = 0;
  page.on('dialog', (dialog) => {
    asked += 1;
    dialog.dismiss();
  });
  await page.reload();
  await waitForFeed(page, 'Для начала работы нажмите');
  check(asked === 0, 'asked before the run began');
  await answer(page, '');
  await page.close({ runBeforeUnload: true });
  await new Promise((resolve) => setTimeout(resolve, 300));
  check(asked === 1, `asked ${asked} times before a run was thrown away`);
  await context.close();
}

// A start that fails says so in words, and hides what cannot be used: no
// WebAssembly, or a policy that allows no WebAssembly, in the program's
// worker or, without workers, on the page.
for (const [what, options] of [
  ['no WebAssembly', { init: () => { delete window.WebAssembly; } }],
  ['no WebAssembly in the worker', { policy: "script-src 'self' blob:" }],
  ['no WebAssembly, no worker', { policy: "script-src 'self'" }]]) {
  const { context, page } = await open(DESK, { hash: '#feed', ...options });
  await page.waitForTimeout(800);
  const shown = await page.evaluate(() => document.querySelector('main').innerText);
  check(/не (выполняет|запустилась)/.test(shown), `${what}: no word of it: ${shown.slice(0, 120)}`);
  check(!(await page.isVisible('#feed-view')) && !(await page.isVisible('#screen-view')),
    `${what}: the views stay`);
  await context.close();
}

// A policy that allows WebAssembly but no worker: the page runs the
// program itself.
{
  const { context, page } = await open(DESK, { hash: '#screen',
    policy: "script-src 'self' 'wasm-unsafe-eval'" });
  await waitForRows(page, 'Для начала работы нажмите');
  await page.keyboard.press('Enter');
  await waitForRows(page, 'Введите номер выбранного способа');
  await context.close();
}

// 200% zoom on a desk (640x400), and windows where the rows' height steps
// by whole pixels: 80x25 fits under the header, by its height too, and the
// page stays at its top (the view's #screen named an element once); the font stays put when the window says it changed
// (the fit once swung between two sizes there for a dozen tries).
for (const viewport of [{ width: 640, height: 400 }, { width: 800, height: 600 }, DESK]) {
  const { context, page } = await open(viewport, { hash: '#screen' });
  await waitForRows(page, 'Для начала работы нажмите');
  await page.waitForTimeout(200);
  const fit = await page.evaluate(async () => {
    // The terminal writes its font and cell sizes into style elements.
    let changes = 0;
    const observer = new MutationObserver(() => { changes += 1; });
    for (const style of document.querySelectorAll('.xterm-screen style')) {
      observer.observe(style, { childList: true, characterData: true, subtree: true });
    }
    const rows = document.querySelector('.xterm-rows');
    window.dispatchEvent(new Event('resize'));
    await new Promise((resolve) => setTimeout(resolve, 100));
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    return { bottom: screen.bottom + scrollY, right: screen.right, width: innerWidth,
      height: innerHeight, changes, font: parseFloat(getComputedStyle(rows).fontSize),
      scrolled: scrollY };
  });
  const size = `${viewport.width}x${viewport.height}`;
  check(fit.right <= fit.width && fit.bottom <= fit.height,
    `${size}: the screen reaches ${fit.right}x${fit.bottom} of ${fit.width}x${fit.height}`);
  check(fit.scrolled === 0, `${size}: the page scrolled by ${fit.scrolled} px, past the header`);
  check(fit.changes === 0, `${size}: the font changed ${fit.changes} times at a resize to the same`);
  check(fit.font >= 6, `${size}: a font of ${fit.font} px`);
  await context.close();
}

// Zooming in makes the screen's text larger: at 200% (a desk of 1280x800
// at twice its pixels) it is at least as large on the display as at 100%,
// and on a phone held sideways at least 10 px; the header folds away, and
// its button brings back the title block.
{
  const font = async (viewport, options) => {
    const { context, page } = await open(viewport, { hash: '#screen', ...options });
    await waitForRows(page, 'Для начала работы нажмите');
    await page.waitForTimeout(200);
    const size = await page.evaluate(() =>
      parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize));
    return { context, page, size };
  };
  const desk = await font(DESK, {});
  await desk.context.close();
  const zoomed = await font({ width: 640, height: 400 }, { scale: 2 });
  check(zoomed.size * 2 >= desk.size,
    `at 200% the font is ${zoomed.size} px, ${zoomed.size * 2} on the display, against ${desk.size} at 100%`);
  // The fold's button keeps the focus, so a second Enter folds it again
  // rather than answer the program.
  if (await zoomed.page.isVisible('#fold')) {
    await zoomed.page.focus('#fold');
    await zoomed.page.keyboard.press('Enter');
    check(await zoomed.page.evaluate(() => document.activeElement?.id === 'fold'),
      'the fold button lost the focus when pressed');
    await zoomed.page.keyboard.press('Enter');
    check((await zoomed.page.getAttribute('#fold', 'aria-expanded')) === 'false',
      'a second Enter did not fold the header again');
    check((await zoomed.page.textContent('.xterm-rows')).includes('Для начала работы'),
      'Enter on the fold button answered the program');
  }
  await zoomed.context.close();
  const sideways = await font({ width: 844, height: 390 }, { phone: true });
  check(sideways.size >= 10, `844x390: a font of ${sideways.size} px`);
  if (await sideways.page.isVisible('#fold')) {
    await sideways.page.click('#fold');
  }
  check(await sideways.page.isVisible('#title-block summary'),
    '844x390: the folded header does not bring back the title block');
  await sideways.context.close();
}

// WCAG 2.1 A and AA in both views, on a phone and a desk.
for (const [viewport, phone] of [[PHONES[0], true], [PHONES[1], true], [DESK, false]]) {
  for (const hash of ['#feed', '#screen']) {
    const { context, page } = await open(viewport, { phone, hash });
    if (hash === '#feed') {
      await waitForFeed(page, 'Для начала работы нажмите');
    } else {
      await waitForRows(page, 'Для начала работы нажмите');
      // The screen reader's rows, which come once the first screen is shown.
      await page.waitForFunction(() => document.querySelector('#screen-text')?.textContent
        .includes('Для начала работы нажмите'));
    }
    await axe(page, `${viewport.width} px ${hash}`);
    await context.close();
  }
}

await browser.close();
console.log(`web page views: ${checks.failures} failures`);
process.exit(checks.failures ? 1 : 0);
