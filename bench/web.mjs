// The web page's benchmark, run by hand (`make web` first): the site's
// weight, and the time from navigation to the title screen beside a floor
// page that loads the same xterm.js alone and writes the same title text,
// as medians of interleaved runs in one headless Chromium and their ratio.
//   node bench/web.mjs [runs] [native program]
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readdirSync, statSync, writeFileSync } from 'node:fs';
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
  const page = await browser.newPage();
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('.xterm-rows')?.textContent
    .includes('Для начала работы нажмите'), null, { polling: 'raf' });
  const elapsed = Date.now() - start;
  await page.close();
  return elapsed;
}
const times = { page: [], floor: [] };
for (let i = 0; i < runs; i += 1) {
  times.page.push(await toTitle(pathToFileURL(path.join(site, 'index.html')).href));
  times.floor.push(await toTitle(pathToFileURL(path.join(floor, 'index.html')).href));
}
await browser.close();
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const [page, floorTime] = [median(times.page), median(times.floor)];
console.log(`to the title screen, median of ${runs}: page ${page} ms, floor ${floorTime} ms, ` +
  `ratio ${(page / floorTime).toFixed(2)}`);
