// Turns the program's WebAssembly into a script the page can load (a page
// opened from disk cannot fetch a .wasm): window.meldrokWasm, its bytes as
// base64, which the page sends, as text, to the worker that runs the
// program, or compiles itself where no worker may be started.
//   node wasm_script.mjs meldrok.wasm meldrok-wasm.js
import { readFileSync, writeFileSync } from 'node:fs';

const [from, to] = process.argv.slice(2);
const base64 = readFileSync(from).toString('base64');
writeFileSync(to, `'use strict';\nwindow.meldrokWasm = '${base64}';\n`);
