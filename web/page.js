'use strict';
// The page around the program: the terminal widget (xterm.js) it writes to
// and whose keys it reads, the keys a phone lacks, and what follows a run:
// its status in words, its two reports to save, and a fresh start. Nothing
// leaves the page and nothing is stored.
(function () {
  const COLUMNS = 80;
  const ROWS = 25;
  const KEYS = { enter: '\r', esc: '\x1b', backspace: '\x7f', 'ctrl-c': '\x03' };
  const $ = (id) => document.getElementById(id);

  if (typeof WebAssembly !== 'object' || typeof createMeldrok !== 'function') {
    $('no-webassembly').hidden = false;
    return;
  }

  const term = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    convertEol: true,
    scrollback: 0,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace',
    fontSize: 16,
  });
  term.open($('terminal'));

  // All 80 columns fit the width of the page, however narrow.
  function fit() {
    const available = $('screen').clientWidth;
    for (let attempt = 0; attempt < 12; attempt += 1) {
      const width = term.element.getBoundingClientRect().width;
      const size = term.options.fontSize;
      const wanted = Math.min(18, Math.floor((size * available) / width * 4) / 4);
      if (width <= available && wanted <= size + 0.25) {
        return;
      }
      term.options.fontSize = width > available ? Math.min(wanted, size - 0.25) : wanted;
    }
  }
  window.addEventListener('resize', fit);
  fit();

  // Keys typed and not yet read by the program, as UTF-8 bytes.
  const encoder = new TextEncoder();
  let keys = [];
  let wake = null;
  function type(text) {
    for (const byte of encoder.encode(text)) {
      keys.push(byte);
    }
    if (wake) {
      wake();
    }
  }
  term.onData(type);
  for (const button of document.querySelectorAll('div.keys button')) {
    button.addEventListener('click', () => {
      type(KEYS[button.dataset.key]);
      term.focus();
    });
  }

  const STATUS = {
    0: 'Расчет закончен.',
    255: 'Расчет прерван клавишами Ctrl+C.',
    106: 'Расчет прерван: введено не число.',
    205: 'Расчет прерван: число вне допустимого диапазона (больше 1.7e38).',
  };
  const links = [];
  let started = new Date();

  function stamp(date) {
    const two = (n) => String(n).padStart(2, '0');
    return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}-` +
      `${two(date.getHours())}${two(date.getMinutes())}`;
  }

  // A report of the run from the program's memory, offered to save.
  function offer(module, file, link, name, type) {
    let bytes;
    try {
      module.FS.chmod(file, 0o644);  // the memory file system's umask leaves none
      bytes = module.FS.readFile(file);
    } catch (error) {
      link.hidden = true;
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    links.push(url);
    link.href = url;
    link.download = name;
    link.hidden = false;
  }

  // What the program asks of the page (console/terminal/web_terminal.cc).
  const page = {
    rows: ROWS,
    columns: COLUMNS,
    write(bytes) {
      term.write(bytes);
    },
    waiting() {
      return keys.length > 0;
    },
    // Up to `capacity` bytes as soon as there are any; null when `waitMs`
    // (from 0 up) passes first.
    read(capacity, waitMs) {
      return new Promise((resolve) => {
        const take = () => resolve(Uint8Array.from(keys.splice(0, capacity)));
        if (keys.length > 0) {
          take();
          return;
        }
        let timer = null;
        wake = () => {
          wake = null;
          clearTimeout(timer);
          take();
        };
        if (waitMs >= 0) {
          timer = setTimeout(() => {
            wake = null;
            resolve(null);
          }, waitMs);
        }
      });
    },
    // `hint`: what the prompt expected, where a number could not be read.
    ended(status, module, hint) {
      const words = status === 106 && hint ? `Расчет прерван: ${hint}`
        : STATUS[status] || `Программа закончилась с кодом ${status}.`;
      $('status').textContent = `${words} (код ${status})`;
      $('status').hidden = false;
      const name = `meldrok-${stamp(started)}`;
      offer(module, '/meldrok.html', $('report-page'), `${name}.html`, 'text/html');
      offer(module, '/meldrok.txt', $('report-text'), `${name}.txt`, 'text/plain');
      $('after').hidden = false;
    },
  };

  function start() {
    links.splice(0).forEach((url) => URL.revokeObjectURL(url));
    keys = [];
    wake = null;
    started = new Date();
    $('status').hidden = true;
    $('after').hidden = true;
    term.reset();
    term.focus();
    createMeldrok({ meldrokPage: page });
  }
  $('again').addEventListener('click', start);
  start();
})();
