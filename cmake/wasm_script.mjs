// Turns the program's WebAssembly into the script the page loads from its
// head (a page opened from disk cannot fetch a .wasm): the bytes as base64,
// compiled as soon as the script has run, so that the compile goes on while
// the rest of the page loads. window.meldrokProgram is the promise of the
// compiled module, or null where there is no WebAssembly.
//   node wasm_script.mjs meldrok.wasm meldrok-wasm.js
import { readFileSync, writeFileSync } from 'node:fs';

const [from, to] = process.argv.slice(2);
const base64 = readFileSync(from).toString('base64');
writeFileSync(to, `'use strict';
window.meldrokProgram = (function (text) {
  if (typeof WebAssembly !== 'object') {
    return null;
  }
  const bytes = typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64(text)
    : Uint8Array.from(atob(text), (letter) => letter.charCodeAt(0));
  const compiled = WebAssembly.compile(bytes);
  compiled.catch(() => {});  // said by the page when it starts the program
  return compiled;
})('${base64}');
`);
