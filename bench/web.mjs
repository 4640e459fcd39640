// The web page's benchmark, run by hand (`make web` first): the site's
// weight and the bytes each view loads (gzip -9), and the time from
// navigation to the title screen in each view beside a floor page that
// loads the same xterm.js alone and writes the same title text, on a CPU
// slowed 4x, as medians of interleaved runs in one headless Chromium and
// their ratios.
//   node bench/web.mjs [runs] [native program]
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const runs = Number(process.argv[2] || 31);
const native = process.argv[3] || path.join(root, 'build', 'meldrok');
const site = path.join(root, 'build-web', 'site');
const { chromium } = await import(
  pathToFileURL(path.join(root, 'web', 'node_modules', 'playwright-core', 'index.mjs')).href);

const files = readdirSync(site);
const weight = files.reduce((sum, file) => sum + statSync(path.join(site, file)).size, 0);
console.log(`site: ${files.length} files, ${Math.round(weight / 1024)} KiB`);
for (const file of files) {
  console.log(`  ${file}: ${Math.round(statSync(path.join(site, file)).size / 1024)} KiB`);
}

const gzipped = (names) => names.reduce((sum, name) =>
  sum + gzipSync(readFileSync(path.join(site, name)), { level: 9 }).length, 0);
const feedFiles = ['index.html', 'view.js', 'page.js', 'page.css', 'xterm.css', 'meldrok.js',
  'meldrok-wasm.js'];
const screenFiles = [...feedFiles, 'xterm.js'];
console.log(`loaded, gzip -9: Лента ${Math.round(gzipped(feedFiles) / 1000)} KB, ` +
  `Экран ${Math.round(gzipped(screenFiles) / 1000)} KB, the site ` +
  `${Math.round(gzipped(files) / 1000)} KB`);

// The floor: xterm.js alone, writing the title screen the program writes.
let title = '';
try {
  execFileSync(native, [], { input: '', env: { LC_ALL: 'C.UTF-8' }, stdio: 'pipe' });
} catch (error) {
  title = error.stdout.toString().split('\f')[0];
}
const floor = path.join(root, 'build-web', 'bench');
mkdirSync(floor, { recursive: true });
copyFileSync(path.join(site, 'xterm.js'), path.join(floor, 'xterm.js'));
copyFileSync(path.join(site, 'xterm.css'), path.join(floor, 'xterm.css'));
writeFileSync(path.join(floor, 'index.html'), `<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><link rel="stylesheet" href="xterm.css"></head>
<body><div id="terminal"></div><script src="xterm.js"></script><script>
const term = new Terminal({ cols: 80, rows: 25, convertEol: true, scrollback: 0 });
term.open(document.getElementById('terminal'));
term.write(${JSON.stringify(title)});
</script></body></html>
`);

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-background-networking', '--no-first-run'] });
async function toTitle(url) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => (document.querySelector('.xterm-rows') ||
    document.querySelector('#feed-log'))?.textContent.includes('Для начала работы нажмите'), null,
  { polling: 'raf' });
  const elapsed = Date.now() - start;
  await page.close();
  // The closed page's last work (its process going, its collections) is
  // let finish before the next page starts, so it is charged to nobody.
  await new Promise((resolve) => setTimeout(resolve, 300));
  return elapsed;
}
const index = pathToFileURL(path.join(site, 'index.html')).href;
const urls = { screen: `${index}#screen`, feed: `${index}#feed`,
  floor: pathToFileURL(path.join(floor, 'index.html')).href };
// Each alternation times the floor and the two views, and compares each
// view with the floor of the same alternation: the machine's speed, which
// drifts from second to second on a shared host, is much the same within
// one. The order turns from one alternation to the next, because a page
// that follows another one's closing starts slower (up to a fifth here),
// and a view that always came first would pay for it every time.
const times = { screen: [], feed: [], floor: [] };
const ratios = { screen: [], feed: [] };
const kinds = Object.keys(urls);
for (let i = 0; i < runs; i += 1) {
  const round = {};
  for (let k = 0; k < kinds.length; k += 1) {
    const kind = kinds[(i + k) % kinds.length];
    round[kind] = await toTitle(urls[kind]);
  }
  for (const kind of kinds) {
    times[kind].push(round[kind]);
  }
  ratios.screen.push(round.screen / round.floor);
  ratios.feed.push(round.feed / round.floor);
}
await browser.close();
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(`to the title screen, CPU 4x slower, median of ${runs} alternations: ` +
  `Экран ${median(times.screen)} ms (${median(ratios.screen).toFixed(2)} of the floor), ` +
  `Лента ${median(times.feed)} ms (${median(ratios.feed).toFixed(2)}), ` +
  `floor ${Math.round(median(times.floor))} ms`);
