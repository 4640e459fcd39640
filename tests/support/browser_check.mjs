// What the browser tests share: the tools they need (each missing one makes
// the test skipped, exit 77), a headless Chromium driven by playwright-core
// from web/node_modules, and a tally of failed checks.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export function which(tool) {
  try {
    return execFileSync('sh', ['-c', `command -v ${tool}`]).toString().trim();
  } catch {
    return '';
  }
}

// Chromium, launched headless; exits 77 first when it, playwright-core or
// one of `tools` is not installed.
export async function launchBrowser(tools = []) {
  const playwright = path.join(here, '..', '..', 'web', 'node_modules', 'playwright-core', 'index.mjs');
  const browserPath = process.env.CHROMIUM || which('chromium') || which('chromium-browser');
  const missing = [[existsSync(playwright), 'playwright-core (npm ci in web/)'],
    [browserPath, 'chromium'], ...tools.map((tool) => [which(tool), tool])]
    .filter(([found]) => !found).map(([, name]) => name);
  if (missing.length > 0) {
    console.log(`skipped: ${missing.join(', ')} not installed`);
    process.exit(77);
  }
  const { chromium } = await import(pathToFileURL(playwright).href);
  return chromium.launch({
    executablePath: browserPath,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run'],
  });
}

// Counts the checks that fail, each said in a line.
export class Checks {
  failures = 0;

  check(condition, message) {
    if (!condition) {
      this.failures += 1;
      console.log(`FAIL ${message}`);
    }
  }
}
