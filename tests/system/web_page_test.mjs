// The page as a phone and a desk use it, in headless Chromium: the reading
// view ("Лента") with its answer field, answers typed as a phone keyboard
// sends them, its text against the native program's piped output; the
// switch between the views mid-run; the title block in both reports; the
// same answers again after a slip; the habits of a web terminal (copy,
// paste, Tab out, the end of a run, a question before a run is thrown
// away, a start that fails); the fit at 200% zoom; and axe-core's WCAG 2.1
// A/AA rules in both views on a phone and a desk. No request leaves file://.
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
async function open(viewport, { phone = false, hash = '', init = null, policy = null } = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true,
    isMobile: phone, hasTouch: phone, deviceScaleFactor: phone ? 3 : 1 });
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
  for (const line of afterTitle) {
    await answer(page, line);
  }
  await page.waitForSelector('#after:not([hidden])');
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
  await page.click('#repeat');
  await waitForFeed(page, 'Введите максимальный изгибающий момент');
  check(!(await page.isVisible('#after')), '"Повторить ответы" ended the run again');
  await answer(page, '100');
  await waitForFeed(page, 'Wy =>');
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
  // The end: no more keys, the buttons off, the focus on "Начать заново".
  await page.focus('.xterm-helper-textarea');
  await page.keyboard.press('Control+c');
  await page.waitForSelector('#after:not([hidden])');
  check(await page.evaluate(() => document.activeElement?.id === 'again'),
    'the focus is not on "Начать заново" at the end');
  check(await page.isDisabled('button[data-key="enter"]'), 'a key button works after the end');
  check((await page.textContent('#how-to')).includes('окончен'), 'the header does not say so');
  await page.keyboard.press('Enter');
  await waitForRows(page, 'Для начала работы нажмите');
  check(await page.evaluate(() => document.activeElement?.closest('#terminal') !== null),
    'a new run without the focus in its terminal');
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

// WCAG 2.1 A and AA in both views, on a phone and a desk.
for (const [viewport, phone] of [[PHONES[0], true], [PHONES[1], true], [DESK, false]]) {
  for (const hash of ['#feed', '#screen']) {
    const { context, page } = await open(viewport, { phone, hash });
    if (hash === '#feed') {
      await waitForFeed(page, 'Для начала работы нажмите');
    } else {
      await waitForRows(page, 'Для начала работы нажмите');
      // The screen reader's rows, which come once the first screen is shown.
      await page.waitForSelector('.xterm-accessibility-tree');
    }
    await axe(page, `${viewport.width} px ${hash}`);
    await context.close();
  }
}

await browser.close();
console.log(`web page views: ${checks.failures} failures`);
process.exit(checks.failures ? 1 : 0);
