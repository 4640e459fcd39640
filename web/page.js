'use strict';
// The page around the program, in two views of one run. "Экран": the
// program's 80x25 screen in a terminal widget (xterm.js, loaded only for
// it). "Лента": the program as with piped input, each screen a block of
// text that wraps, the answers typed into a native field. After a run: its
// status in words, its two reports, a fresh start or the same answers again.
// Nothing leaves the page and nothing is stored.
(function () {
  const COLUMNS = 80;
  const ROWS = 25;
  const FONT = '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace';
  const MIN_FONT = 4;
  const KEYS = { enter: '\r', esc: '\x1b', backspace: '\x7f', 'ctrl-c': '\x03' };
  const $ = (id) => document.getElementById(id);

  // What cannot be used is hidden; `words` (or the page's own for no
  // WebAssembly) say why.
  function failed(words) {
    for (const view of ['screen-view', 'feed-view', 'after', 'switch', 'how-to']) {
      $(view).hidden = true;
    }
    if (words) {
      $('status').textContent = words;
      $('status').classList.add('failed');
    } else {
      $('no-webassembly').hidden = false;
    }
  }

  if (typeof WebAssembly !== 'object' || typeof createMeldrok !== 'function' ||
      typeof window.meldrokWasm !== 'string') {
    failed();
    return;
  }

  // The next three go to a worker as their text, so they use nothing but
  // their arguments and what every global scope has.

  // The program's side of the page, the same in a worker and on the page:
  // `page` is what the program's calls find as Module.meldrokPage, `type`
  // takes the keys typed, and all the program tells goes to `post` as a
  // kind and its values.
  function programSide(post, settings) {
    const keys = [];
    let wake = null;
    return {
      type(bytes) {
        keys.push(...bytes);
        if (wake && keys.length > 0) {
          wake();
        }
      },
      page: {
        ...settings,
        write: (bytes) => post('write', bytes),
        writeError: (bytes) => post('writeError', bytes),
        report: (name, bytes) => post('report', name, bytes),
        lineRead: (bytes) => post('lineRead', bytes),
        // `hint`: what the prompt expected, where a number could not be read.
        ended: (status, hint) => post('ended', status, hint),
        waiting: () => keys.length > 0,
        // Up to `capacity` bytes as soon as there are any; null when
        // `waitMs` (from 0 up) passes first.
        read(capacity, waitMs) {
          return new Promise((resolve) => {
            const take = () => resolve(Uint8Array.from(keys.splice(0, capacity)));
            if (keys.length > 0) {
              take();
              return;
            }
            post('reading', waitMs);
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
      },
    };
  }

  // One run of the program: `factory` is the glue's createMeldrok, `compiled`
  // the promise of its module; a failure is posted in words. Gives what
  // takes the keys typed.
  function runProgram(factory, compiled, args, settings, post) {
    const side = programSide(post, settings);
    const fail = (reason) => post('failed', String(reason?.message || reason));
    factory({
      meldrokPage: side.page,
      arguments: args,
      onAbort: (reason) => fail(reason || 'причина неизвестна'),
      instantiateWasm(imports, receive) {
        compiled.then((module) => WebAssembly.instantiate(module, imports))
          .then((instance) => receive(instance)).catch(fail);
        return {};
      },
    }).catch(fail);
    return side.type;
  }

  function wasmBytes(text) {
    return typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64(text)
      : Uint8Array.from(atob(text), (letter) => letter.charCodeAt(0));
  }

  // The program, run in a worker of its own, so that neither its start nor
  // its compiling holds up the page's; on the page itself where a policy
  // forbids the worker. Keys sent before either has started wait here.
  // Everything the program tells comes to `receive`.
  let compiledHere = null;
  function connect(settings, args, receive) {
    const waiting = [];
    let send = (bytes) => waiting.push(...bytes);
    let stop = () => {};
    const begin = (target) => {
      send = target;
      if (waiting.length > 0) {
        send(Uint8Array.from(waiting.splice(0)));
      }
    };
    const here = () => {
      if (!compiledHere) {
        compiledHere = WebAssembly.compile(wasmBytes(window.meldrokWasm));
        compiledHere.catch(() => {});  // said when a run uses it
      }
      begin(runProgram(createMeldrok, compiledHere, args, settings, receive));
    };
    let url = null;
    try {
      url = URL.createObjectURL(new Blob([
        `'use strict';\nvar _scriptDir;\n`,
        `const createMeldrok = ${createMeldrok};\nconst programSide = ${programSide};\n`,
        `const runProgram = ${runProgram};\nconst wasmBytes = ${wasmBytes};\n`,
        'const post = (kind, ...values) => postMessage([kind, ...values]);\n',
        // The first message is the WebAssembly as base64, the rest keys.
        "onmessage = (event) => {\n  post('ready');\n",
        '  const type = runProgram(createMeldrok, WebAssembly.compile(wasmBytes(event.data)), ',
        `${JSON.stringify(args)}, ${JSON.stringify(settings)}, post);\n`,
        '  onmessage = (keys) => type(keys.data);\n};\n'], { type: 'text/javascript' }));
      const worker = new Worker(url);
      worker.postMessage(window.meldrokWasm);
      let started = false;
      let stopped = false;
      worker.onmessage = (event) => {
        const [kind, ...values] = event.data;
        if (kind === 'ready') {
          started = true;
          URL.revokeObjectURL(url);
          begin((bytes) => worker.postMessage(bytes));
        } else {
          receive(kind, ...values);
        }
      };
      // Refused (a policy without blob: workers) before it ran: the page
      // runs the program itself.
      worker.onerror = (event) => {
        if (started) {
          receive('failed', event.message || 'ошибка в программе');
          return;
        }
        URL.revokeObjectURL(url);
        worker.terminate();
        if (!stopped) {
          here();
        }
      };
      stop = () => {
        stopped = true;
        worker.terminate();
      };
    } catch {
      if (url) {
        URL.revokeObjectURL(url);
      }
      here();
    }
    return { send: (bytes) => send(bytes), stop: () => stop() };
  }

  const STATUS = {
    0: 'Расчет закончен.',
    255: 'Расчет прерван клавишами Ctrl+C.',
    106: 'Расчет прерван: введено не число.',
    205: 'Расчет прерван: число вне допустимого диапазона (больше 1.7e38).',
  };

  // Which view: as view.js chose it at the start, or as the link now says.
  function chosenView() {
    if (location.hash === '#feed' || location.hash === '#screen') {
      return location.hash.slice(1);
    }
    return window.meldrokView;
  }

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  let run = null;  // the run going on or last ended
  let generation = 0;

  // xterm.js, added once, when the screen is first shown (view.js).
  const loadXterm = () => window.meldrokLoadXterm();

  let term = null;
  // A fresh terminal turns on its rows for a screen reader (xterm.js
  // measures each of them, a layout a row) and takes the focus only once
  // the program's first screen is painted and the frame after it is done,
  // so that neither delays the screen: 'fresh' until its first bytes are
  // written, 'painting' until they are painted, 'settled' after.
  let firstPaint = 'settled';
  function makeTerminal() {
    term = new Terminal({
      cols: COLUMNS,
      rows: ROWS,
      convertEol: true,
      scrollback: 0,
      cursorBlink: true,
      fontFamily: FONT,
      fontSize: fittingFontSize(),
    });
    term.open($('terminal'));
    term.textarea?.setAttribute('aria-label', 'Ввод ответа');
    // Keys as web terminals have them: copy a selection, paste, Tab out,
    // Alt+Enter for the page's full screen.
    term.attachCustomKeyEventHandler((event) => {
      if (event.type !== 'keydown') {
        return true;
      }
      const key = event.key.toLowerCase();
      if (event.ctrlKey && key === 'c' && term.hasSelection()) {
        navigator.clipboard?.writeText(term.getSelection());
        term.clearSelection();
        return false;
      }
      if ((event.ctrlKey && key === 'v') || (event.shiftKey && key === 'insert')) {
        navigator.clipboard?.readText().then((text) => run?.type(text)).catch(() => {});
        event.preventDefault();
        return false;
      }
      if (key === 'tab') {
        return false;  // the browser moves the focus
      }
      if (event.altKey && key === 'enter') {
        if (document.fullscreenElement) {
          document.exitFullscreen?.();
        } else {
          document.documentElement.requestFullscreen?.();
        }
        return false;
      }
      return true;
    });
    term.onData((text) => run?.type(text));
    window.addEventListener('resize', fit);
    firstPaint = 'fresh';
  }

  // The program's bytes on the screen; the first of a fresh terminal's
  // settle it once painted.
  function show(bytes, alive) {
    if (firstPaint !== 'fresh') {
      term.write(bytes);
      return;
    }
    firstPaint = 'painting';
    const settle = () => {
      firstPaint = 'settled';
      term.options.screenReaderMode = true;
      if (alive()) {
        term.focus();
      }
    };
    term.write(bytes, () => requestAnimationFrame(() => requestAnimationFrame(() =>
      setTimeout(settle))));
  }

  // The space under the header for all 80 columns and 25 rows, however far
  // the page is scrolled.
  function room() {
    const top = $('screen-frame').getBoundingClientRect().top + window.scrollY;
    return {
      width: $('screen-frame').clientWidth,
      height: Math.max(120, window.innerHeight - top -
        $('screen-view').querySelector('div.keys').offsetHeight - 16),
    };
  }

  // The font that fits, guessed from one row of it at 16 px, so that the
  // terminal opens at its size instead of measuring itself at every step.
  function fittingFontSize() {
    const probe = document.createElement('span');
    probe.style.cssText = `font: 16px ${FONT}; white-space: pre; position: absolute;` +
      ' visibility: hidden';
    probe.textContent = 'W'.repeat(COLUMNS);
    $('terminal').append(probe);
    const box = probe.getBoundingClientRect();
    probe.remove();
    const { width, height } = room();
    const scale = Math.min(width / box.width, height / (box.height * ROWS));
    return Math.max(MIN_FONT, Math.floor(16 * scale * 4) / 4);
  }

  // The largest font, in quarters of a pixel, at which the terminal fits the
  // room by width and by height: each try narrows the sizes known to fit
  // and known not to, so rows whose height goes up in whole pixels cannot
  // make it swing between two sizes.
  function fit() {
    if (!term || $('screen-view').hidden) {
      return;
    }
    const { width, height } = room();
    let fits = 0;
    let fitsNot = Infinity;
    for (let attempt = 0; attempt < 12; attempt += 1) {
      const size = term.options.fontSize;
      const box = term.element.getBoundingClientRect();
      const scale = Math.min(width / box.width, height / box.height);
      const wanted = Math.floor(size * scale * 4) / 4;
      if (box.width <= width && box.height <= height) {
        if (wanted <= size) {
          return;
        }
        fits = size;
      } else {
        fitsNot = size;
      }
      const next = Math.min(Math.max(wanted, fits + 0.25, MIN_FONT), fitsNot - 0.25);
      if (next <= fits || next < MIN_FONT) {
        if (fits && size !== fits) {
          term.options.fontSize = fits;
        }
        return;
      }
      term.options.fontSize = next;
    }
  }

  function stamp(date) {
    const two = (n) => String(n).padStart(2, '0');
    return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}-` +
      `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
  }

  const links = [];
  // A report of the run, as the program handed it over, offered to open or
  // save.
  function offer(bytes, type, ...anchors) {
    if (!bytes) {
      anchors.forEach(([anchor]) => { anchor.hidden = true; });
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    links.push(url);
    for (const [anchor, name] of anchors) {
      anchor.href = url;
      if (name) {
        anchor.download = name;
      }
      anchor.hidden = false;
    }
  }

  // The reading view: the program's bytes as text, a block a screen.
  const feed = {
    block: null,
    text: '',
    clear() {
      $('feed-log').replaceChildren();
      this.block = null;
      this.text = '';
    },
    newBlock() {
      this.block = document.createElement('pre');
      this.text = '';
      $('feed-log').append(this.block);
    },
    write(text) {
      text.split('\f').forEach((part, index) => {
        if (index > 0 || !this.block) {
          this.newBlock();
        }
        this.text += part;
        this.block.textContent = this.text;
      });
      this.block.scrollIntoView({ block: 'end' });
    },
    error(text) {
      const line = document.createElement('p');
      line.className = 'error';
      line.textContent = text.trim();
      $('feed-log').append(line);
      line.scrollIntoView({ block: 'end' });
    },
    // What the program asks now: the line it is on, or the last one shown.
    prompt() {
      const lines = this.text.split('\n');
      const open = lines[lines.length - 1].trim();
      return open || lines.reverse().find((line) => line.trim())?.trim() || 'Ответ';
    },
  };

  function keyButtons(enabled) {
    for (const button of document.querySelectorAll('div.keys button, form#answer button')) {
      button.disabled = !enabled;
    }
    $('field').disabled = !enabled;
  }

  // One run of the program in `view`, fed `lines` first as if typed.
  function start(view, lines = []) {
    generation += 1;
    const mine = generation;
    run?.connection.stop();
    links.splice(0).forEach((url) => URL.revokeObjectURL(url));
    const current = {
      view,
      fed: lines,
      lines: [],
      reports: {},
      early: [],
      shown: false,
      running: true,
      started: new Date(),
      connection: null,
      type(text) {
        this.connection.send(encoder.encode(text));
      },
    };
    run = current;
    const alive = () => mine === generation;
    if (location.hash !== `#${view}`) {
      location.replace(`#${view}`);
    }
    $('switch').hidden = false;
    $('switch').textContent = view === 'feed' ? 'Показать экран 80x25' : 'Показать ленту';
    $('screen-view').hidden = view !== 'screen';
    $('feed-view').hidden = view !== 'feed';
    $('after').hidden = true;
    $('status').textContent = '';
    $('how-to').textContent = view === 'feed'
      ? 'Ответы вводятся в поле под лентой; пустой ответ (кнопка «Далее») продолжает ' +
        'расчет. В числах дробная часть отделяется точкой (12.5).'
      : 'Нажмите Enter, чтобы начать. В числах дробная часть отделяется точкой, а не ' +
        'запятой (12.5); Esc очищает строку.';
    keyButtons(true);
    feed.clear();

    // A start that failed, the reason given by the browser or the program.
    const notStarted = (reason) => failed(
      `Программа не запустилась: ${reason}. Обновите страницу.`);
    // What the program tells the page.
    const told = {
      write(bytes) {
        if (view === 'feed') {
          feed.write(decoder.decode(bytes, { stream: true }));
        } else if (current.shown) {
          show(bytes, alive);
        } else {
          current.early.push(bytes);  // until the terminal is there
        }
      },
      writeError(bytes) {
        feed.error(new TextDecoder().decode(bytes));
      },
      report(name, bytes) {
        current.reports[name] = bytes;
      },
      lineRead(bytes) {
        current.lines.push(new TextDecoder().decode(bytes));
      },
      // The program waits for keys (`waitMs` < 0: for as long as it takes).
      reading(waitMs) {
        if (view === 'feed' && waitMs < 0) {
          $('prompt').textContent = feed.prompt();
        }
        // The keys go where the program reads them, unless the user has
        // gone elsewhere on the page.
        if (view === 'screen' && current.shown && firstPaint === 'settled' &&
            (!document.activeElement || document.activeElement === document.body)) {
          term.focus();
        }
      },
      ended(status, hint) {
        current.running = false;
        current.status = status;
        current.connection.stop();  // all it had to tell has come
        const words = status === 106 && hint ? `Расчет прерван: ${hint}`
          : STATUS[status] || `Программа закончилась с кодом ${status}.`;
        $('status').textContent = `${words} (код ${status})`;
        $('how-to').textContent = 'Расчет окончен. Отчет можно открыть или сохранить; ' +
          '«Начать заново» начинает новый расчет.';
        const name = `meldrok-${stamp(current.started)}`;
        offer(current.reports['meldrok.html'], 'text/html', [$('report-open')],
          [$('report-page'), `${name}.html`]);
        offer(current.reports['meldrok.txt'], 'text/plain', [$('report-text'), `${name}.txt`]);
        keyButtons(false);
        if (term) {
          term.options.disableStdin = true;
          term.options.cursorBlink = false;
          term.blur();
        }
        $('after').hidden = false;
        $('again').focus();
      },
      failed: notStarted,
    };
    const settings = { feed: view === 'feed', rows: ROWS, columns: COLUMNS };
    const args = ['--report=meldrok.html', ...['object', 'author', 'checker']
      .filter((field) => $(field).value.trim())
      .map((field) => `--${field}=${$(field).value.trim()}`)];
    current.connection = connect(settings, args, (kind, ...values) => {
      if (alive()) {
        told[kind](...values);
      }
    });
    const ending = view === 'feed' ? '\n' : '\r';
    current.type(lines.map((line) => line + ending).join(''));

    if (view === 'screen') {
      loadXterm().then(() => {
        if (!alive()) {
          return;
        }
        const fresh = !term;
        if (term) {
          term.reset();
          term.options.disableStdin = false;
          term.options.cursorBlink = true;
        } else {
          makeTerminal();
        }
        current.early.splice(0).forEach((bytes) => show(bytes, alive));
        current.shown = true;
        fit();
        if (!fresh) {
          term.focus();
        }
      }).catch(() => failed('Не удалось загрузить экран (xterm.js). Откройте «Ленту».'));
    } else {
      $('field').focus();
    }
  }

  // The answer field: a line goes to the program when it is finished, so a
  // phone keyboard's composing never reaches it; a comma becomes a point as
  // it is typed, as a Russian keyboard's decimal key gives a comma.
  $('field').addEventListener('input', () => {
    const field = $('field');
    if (field.value.includes(',')) {
      const at = field.selectionStart;
      field.value = field.value.replace(/,/g, '.');
      field.setSelectionRange(at, at);
    }
  });
  $('field').addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      $('field').value = '';
      event.preventDefault();
    }
  });
  $('answer').addEventListener('submit', (event) => {
    event.preventDefault();
    if (run?.running && !event.isComposing) {
      run.type(`${$('field').value}\n`);
      $('field').value = '';
    }
  });
  const action = (id, act) => {
    // The focus, and the phone's keyboard, stay in the field.
    $(id).addEventListener('pointerdown', (event) => event.preventDefault());
    $(id).addEventListener('click', () => {
      act();
      $('field').focus();
    });
  };
  action('next', () => run?.running && run.type('\n'));
  action('erase', () => { $('field').value = ''; });
  action('interrupt', () => run?.running && run.type(KEYS['ctrl-c']));

  for (const button of document.querySelectorAll('div.keys button')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      run?.type(KEYS[button.dataset.key]);
      term?.focus();
    });
  }

  // The lines of the run going on: those it has read, or, until it has
  // read all it was fed (a worker takes a moment to start), those.
  const sofar = () => {
    if (!run?.running) {
      return [];
    }
    return run.lines.length < run.fed.length ? run.fed : run.lines;
  };
  // The other view, standing where this one stands: every line so far fed
  // to a fresh run (the program is deterministic).
  $('switch').addEventListener('click', () => {
    start(run.view === 'feed' ? 'screen' : 'feed', sofar());
  });
  $('again').addEventListener('click', () => start(run.view));
  // The last run's answers again, but for the one that ended it: after a
  // slip the run stands at that prompt again.
  $('repeat').addEventListener('click', () => {
    const lines = run.status === 255 ? run.lines : run.lines.slice(0, -1);
    start(run.view, lines);
  });
  // The title block reaches the run going on: a fresh one, fed every line
  // so far, takes the new fields.
  for (const field of ['object', 'author', 'checker']) {
    $(field).addEventListener('change', () => {
      if (run?.running) {
        start(run.view, sofar());
      }
    });
  }
  window.addEventListener('beforeunload', (event) => {
    if (sofar().length > 0) {
      event.preventDefault();
      event.returnValue = '';
    }
  });
  window.addEventListener('hashchange', () => {
    const view = chosenView();
    if (run && view !== run.view) {
      start(view, sofar());
    }
  });
  start(chosenView());
})();
