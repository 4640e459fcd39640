// The program in a web page as a person uses it: headless Chromium, driven
// by playwright-core, opens build-web/site/index.html from disk and types
// sessions key by key. At every pause the terminal's rows must be the rows
// the native program shows at the same point in an 80x25 window (tmux);
// Ctrl+C ends the run with 255 and "Начать заново" starts another; the
// reports offered equal the native --report of the same keys but for the
// date; on a phone the page does not scroll sideways and shows all 80
// columns; and no request leaves file://.
//
// usage: node web_test.mjs SITE PROGRAM WORKDIR
//        (exit 77: playwright-core, chromium or tmux missing)
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Checks, launchBrowser } from '../support/browser_check.mjs';

const [site, program, work] = process.argv.slice(2).map((p) => path.resolve(p));
const browser = await launchBrowser(['tmux']);
mkdirSync(work, { recursive: true });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const checks = new Checks();
const check = (condition, message) => checks.check(condition, message);

// The native program in a tmux window of 80x25.
class NativeWindow {
  constructor() {
    this.socket = `meldrok-web-test-${process.pid}`;
    // What a slip keeps goes to the test's own folder, never the user's.
    this.tmux('new-session', '-d', '-s', 'w', '-x', '80', '-y', '25', 'env', 'LC_ALL=C.UTF-8',
      'TERM=xterm', `XDG_STATE_HOME=${path.resolve(work, 'state')}`, 'sh', '-c',
      `${program}; sleep 60`);
  }
  tmux(...args) {
    return execFileSync('tmux', ['-L', this.socket, '-f', '/dev/null', ...args]).toString();
  }
  // xterm's key names as tmux sends them.
  press(key) {
    const names = { Enter: 'Enter', Escape: 'Escape', Backspace: 'BSpace', 'Control+c': 'C-c' };
    this.tmux('send-keys', '-t', 'w', names[key]);
  }
  type(text) {
    this.tmux('send-keys', '-t', 'w', '-l', text);
  }
  rows() {
    const lines = this.tmux('capture-pane', '-p', '-t', 'w').split('\n').slice(0, 25);
    return lines.map((line) => line.replace(/\s+$/, ''));
  }
  close() {
    try {
      this.tmux('kill-server');
    } catch {
      // gone already
    }
  }
}

async function pageRows(page) {
  return page.evaluate(() => [...document.querySelectorAll('.xterm-rows > div')].map(
    (row) => row.textContent.replace(/\u00a0/g, ' ').replace(/\s+$/, '')));
}

// Opens the page; every request that leaves file:// is a failure.
async function openPage(browser, viewport) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  const page = await context.newPage();
  await context.route('**/*', (route) => {
    const url = route.request().url();
    const local = url.startsWith('file:') || url.startsWith('data:') || url.startsWith('blob:');
    check(local, `a request for ${url.slice(0, 80)}`);
    return local ? route.continue() : route.abort();
  });
  page.on('pageerror', (error) => check(false, `the page failed: ${error.message}`));
  // The screen view, which a phone's width would not open by itself.
  await page.goto(`${pathToFileURL(path.join(site, 'index.html')).href}#screen`);
  await page.waitForFunction(() => document.querySelector('.xterm-rows')?.textContent
    .includes('Для начала работы нажмите'));
  return { context, page };
}

// A step: keys typed, or named keys pressed, then a look at both screens.
const sessions = [
  {
    name: 'method1',
    steps: [['press', 'Enter'], ['type', '4'], ['press', 'Enter'], ['type', '1'],
      ['press', 'Enter'], ['type', '9'], ['press', 'Backspace'], ['type', '1'],
      ['press', 'Enter'], ['type', '12'], ['press', 'Escape'], ['type', '100'],
      ['press', 'Enter'], ['press', 'Enter'], ['press', 'Enter'], ['press', 'Enter']],
    keys: '\n4\n1\n1\n100\n\n\n\n',
  },
  {
    name: 'method2',
    steps: [['press', 'Enter'], ['type', '2'], ['press', 'Enter'], ['type', '100'],
      ['press', 'Enter'], ['type', '1000'], ['press', 'Enter'], ['press', 'Enter'],
      ['press', 'Enter'], ['press', 'Enter'], ['press', 'Enter'], ['press', 'Enter'],
      ['press', 'Enter']],
    keys: '\n2\n100\n1000\n\n\n\n\n\n\n',
  },
  {
    name: 'method3',
    steps: [['press', 'Enter'], ['type', '3'], ['press', 'Enter'], ['type', '200'],
      ['press', 'Enter'], ['type', '300'], ['press', 'Enter'], ['type', '2'], ['press', 'Enter'],
      ['type', '60'], ['press', 'Enter'], ['type', '100'], ['press', 'Enter'], ['type', '250'],
      ['press', 'Enter'], ['type', '1'], ['press', 'Enter'], ['type', '200'], ['press', 'Enter'],
      ['type', '300'], ['press', 'Enter'], ['press', 'Enter'], ['press', 'Enter'],
      ['press', 'Enter'], ['press', 'Enter'], ['press', 'Enter'], ['press', 'Enter']],
    keys: '\n3\n200\n300\n2\n60\n100\n250\n1\n200\n300\n\n\n\n\n\n\n',
  },
];

const withoutDate = (text) => text.replace(/\d{4}-\d{2}-\d{2} \d{2}:\d{2}/g, 'DATE');

for (const session of sessions) {
  const native = new NativeWindow();
  const { context, page } = await openPage(browser, { width: 1000, height: 900 });
  try {
    await sleep(300);
    check(JSON.stringify(await pageRows(page)) === JSON.stringify(native.rows()),
      `${session.name}: the title screen differs`);
    for (const [index, [kind, keys]] of session.steps.entries()) {
      if (kind === 'press') {
        await page.keyboard.press(keys);
        native.press(keys);
      } else {
        await page.keyboard.type(keys);
        native.type(keys);
      }
      await sleep(250);
      const [got, want] = [await pageRows(page), native.rows()];
      if (JSON.stringify(got) !== JSON.stringify(want)) {
        check(false, `${session.name}, step ${index + 1}: the page shows\n${got.join('\n')}\n` +
          `and the native program\n${want.join('\n')}`);
        break;
      }
    }
    await page.waitForSelector('#after:not([hidden])');
    const status = await page.textContent('#status');
    check(status.includes('(код 0)'), `${session.name}: status ${status}`);
    // Both reports, against the native ones of the same keys.
    for (const [link, kind] of [['#report-page', 'html'], ['#report-text', 'txt']]) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(link)]);
      const saved = path.join(work, `${session.name}.${kind}`);
      await download.saveAs(saved);
      check(/^meldrok-\d{4}-\d{2}-\d{2}-\d{6}\.(html|txt)$/.test(download.suggestedFilename()),
        `${session.name}: the download is named ${download.suggestedFilename()}`);
      const nativeReport = path.join(work, `${session.name}-native.${kind}`);
      execFileSync(program, ['--report', nativeReport], { input: session.keys,
        env: { LC_ALL: 'C.UTF-8' }, stdio: ['pipe', 'ignore', 'ignore'] });
      check(withoutDate(readFileSync(saved, 'utf8')) === withoutDate(readFileSync(nativeReport, 'utf8')),
        `${session.name}: the ${kind} report differs from the native one (${saved})`);
    }
  } finally {
    native.close();
    await context.close();
  }
}

// Ctrl+C, and a fresh start without a reload.
{
  const { context, page } = await openPage(browser, { width: 1000, height: 900 });
  await page.keyboard.press('Enter');
  await page.keyboard.type('12');
  await sleep(200);
  await page.keyboard.press('Control+c');
  await page.waitForSelector('#after:not([hidden])');
  check((await page.textContent('#status')).includes('(код 255)'), 'Ctrl+C: no status 255');
  check((await pageRows(page)).some((row) => row.endsWith('12^C')), 'Ctrl+C: no ^C on screen');
  await page.click('#again');
  await page.waitForFunction(() => document.querySelector('#after').hidden &&
    document.querySelector('.xterm-rows').textContent.includes('Для начала работы нажмите'));
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('.xterm-rows').textContent
    .includes('Введите номер выбранного способа'));
  await context.close();
}

// A number that cannot be read: the status says what the prompt expected,
// the decimal point only where a comma was typed.
for (const [keys, words] of [['1\r1,5\r', 'точкой, а не запятой'], ['abc\r', 'целое число']]) {
  const { context, page } = await openPage(browser, { width: 1000, height: 900 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('.xterm-rows').textContent
    .includes('Введите номер выбранного способа'));
  await page.keyboard.type(keys);
  await page.waitForSelector('#after:not([hidden])');
  const status = await page.textContent('#status');
  check(status.includes(words) && status.includes('(код 106)'), `106 after ${keys}: ${status}`);
  await context.close();
}

// The keys a phone lacks: a button types its key, and the terminal keeps
// the focus.
{
  const { context, page } = await openPage(browser, { width: 390, height: 844 });
  await page.click('button[data-key="enter"]');
  await page.waitForFunction(() => document.querySelector('.xterm-rows').textContent
    .includes('Введите номер выбранного способа'));
  check(await page.evaluate(() => document.activeElement?.closest('#terminal') !== null),
    'a button kept the focus');
  await context.close();
}

// A browser without WebAssembly is told so, plainly.
{
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript(() => {
    delete window.WebAssembly;
  });
  await page.goto(pathToFileURL(path.join(site, 'index.html')).href);
  check(await page.isVisible('#no-webassembly'), 'no word without WebAssembly');
  await context.close();
}

// A phone: the page does not scroll sideways, and all 80 columns show.
{
  const { context, page } = await openPage(browser, { width: 390, height: 844 });
  const layout = await page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    return { scroll: document.documentElement.scrollWidth, width: innerWidth,
      left: screen.left, right: screen.right };
  });
  check(layout.scroll <= layout.width, `390 px: the page is ${layout.scroll} px wide`);
  check(layout.left >= 0 && layout.right <= layout.width,
    `390 px: the terminal spans ${layout.left} to ${layout.right}`);
  const rows = await pageRows(page);
  check(rows.some((row) => row.includes('Для начала работы нажмите <Enter>')),
    '390 px: the title not whole');
  await context.close();
}

await browser.close();
console.log(`web page: ${checks.failures} failures`);
process.exit(checks.failures ? 1 : 0);
