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
    // The keys typed and not yet read, in the pieces they came in: a line
    // of any length is one piece, never spread into an argument list.
    const keys = [];
    let queued = 0;
    let wake = null;
    const take = (capacity) => {
      const taken = new Uint8Array(Math.min(capacity, queued));
      let filled = 0;
      while (filled < taken.length) {
        const piece = keys[0].subarray(0, taken.length - filled);
        taken.set(piece, filled);
        filled += piece.length;
        if (piece.length === keys[0].length) {
          keys.shift();
        } else {
          keys[0] = keys[0].subarray(piece.length);
        }
      }
      queued -= filled;
      return taken;
    };
    return {
      type(bytes) {
        if (bytes.length === 0) {
          return;
        }
        keys.push(bytes);
        queued += bytes.length;
        wake?.();
      },
      page: {
        ...settings,
        write: (bytes) => post('write', bytes),
        writeError: (bytes) => post('writeError', bytes),
        report: (name, bytes) => post('report', name, bytes),
        lineRead: (bytes) => post('lineRead', bytes),
        // `hint`: what the prompt expected, where a number could not be read;
        // `again`: the lines that take a new run to where this one slipped.
        ended: (status, hint, again) => post('ended', status, hint, again),
        waiting: () => queued > 0,
        // Up to `capacity` bytes as soon as there are any; null when
        // `waitMs` (from 0 up) passes first.
        read(capacity, waitMs) {
          return new Promise((resolve) => {
            if (queued > 0) {
              resolve(take(capacity));
              return;
            }
            post('reading', waitMs);
            let timer = null;
            wake = () => {
              wake = null;
              clearTimeout(timer);
              resolve(take(capacity));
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
    let send = (bytes) => waiting.push(bytes);
    let stop = () => {};
    const begin = (target) => {
      send = target;
      waiting.splice(0).forEach((bytes) => send(bytes));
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
    205: 'Расчет прерван: результат вычисления вне диапазона чисел (больше 1.7e38).',
  };
  const TITLE = [['object', 'Объект'], ['author', 'Разработал'], ['checker', 'Проверил']];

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
  const unfocused = () => !document.activeElement || document.activeElement === document.body;
  // The user types into a field of the page (the title block's).
  const typingElsewhere = () => document.activeElement?.matches('input, textarea') &&
    !document.activeElement.closest('#terminal');

  // xterm.js, added once, when the screen is first shown (view.js).
  const loadXterm = () => window.meldrokLoadXterm();

  let term = null;
  // A fresh terminal takes the focus only once the program's first screen
  // is painted and the frame after it is done, so that it does not delay
  // the screen: 'fresh' until its first bytes are written, 'painting' until
  // they are painted, 'settled' after.
  let firstPaint = 'settled';
  // The cursor blinks while keys come and for a few seconds after, then
  // stands still, as many terminals have it: a cursor that blinks for ever
  // keeps the page busy.
  const BLINK_MS = 5000;
  let blinking = null;
  function stir() {
    if (term.options.disableStdin) {
      return;
    }
    if (!term.options.cursorBlink) {
      term.options.cursorBlink = true;
    }
    clearTimeout(blinking);
    blinking = setTimeout(() => { term.options.cursorBlink = false; }, BLINK_MS);
  }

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
    // Keys as web terminals have them: copy a selection, paste by the
    // browser's own paste (Ctrl+V, Shift+Insert, the context menu), which
    // xterm.js takes and which asks for no permission, so that it works on
    // a page opened as a file; Tab out; Alt+Enter for the page's full
    // screen.
    term.attachCustomKeyEventHandler((event) => {
      if (event.type !== 'keydown') {
        return true;
      }
      const key = event.key.toLowerCase();
      if (event.ctrlKey && key === 'c' && term.hasSelection()) {
        navigator.clipboard?.writeText(term.getSelection()).catch(() => {});
        term.clearSelection();
        return false;
      }
      if ((event.ctrlKey && key === 'v') || (event.shiftKey && key === 'insert')) {
        return false;  // the browser pastes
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
    term.onData((text) => {
      stir();
      run?.type(text);
    });
    firstPaint = 'fresh';
    stir();
  }

  // The program's bytes on the screen; the first of a fresh terminal's
  // settle it once painted.
  function show(bytes, current) {
    if (firstPaint !== 'fresh') {
      term.write(bytes);
      return;
    }
    firstPaint = 'painting';
    const settle = () => {
      firstPaint = 'settled';
      if (run === current) {
        readOut(current, current.newLine);
        current.newLine = false;
        if (!typingElsewhere()) {
          term.focus();
        }
      }
    };
    term.write(bytes, () => requestAnimationFrame(() => requestAnimationFrame(() =>
      setTimeout(settle))));
  }

  // What a screen reader reads of the screen: its rows as text, brought up
  // to date whenever the program waits for keys and at the end, so that it
  // is never behind the screen however fast the keys come; the rows that
  // changed are read out (a log). Not xterm.js's own screenReaderMode: its
  // rows lag up to a second behind the screen, it drops text that comes
  // without a key (dictation, a keyboard's suggestions), and its input
  // keeps every edit made in it, so that the page grows with every run.
  // `asking`: the program waits for the first key of a line, and the
  // cursor's line is what it asks.
  function readOut(current, asking) {
    const buffer = term.buffer.active;
    const rows = $('screen-text').children;
    if (rows.length !== ROWS) {
      $('screen-text').replaceChildren(
        ...Array.from({ length: ROWS }, () => document.createElement('div')));
    }
    let prompt = '';
    for (let y = 0; y < ROWS; y += 1) {
      const text = buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '';
      if (rows[y].textContent !== text) {
        rows[y].textContent = text;
      }
      if (y <= buffer.cursorY && text.trim()) {
        prompt = text.trim();
      }
    }
    if (asking) {
      current.prompt = prompt;
    }
  }

  // The terminal of a run that has ended: no keys, no blinking, out of the
  // Tab order.
  function quiet(current) {
    term.options.disableStdin = true;
    term.options.cursorBlink = false;
    clearTimeout(blinking);
    term.blur();
    term.textarea.tabIndex = -1;
    term.write('', () => {
      if (run === current) {
        readOut(current, false);
      }
    });
  }

  // One row of the font at 16 px, measured once: the terminal opens at the
  // size it gives instead of measuring itself at every step.
  let probeBox = null;
  function probe() {
    if (!probeBox) {
      const span = document.createElement('span');
      span.style.cssText = `font: 16px ${FONT}; white-space: pre; position: absolute;` +
        ' visibility: hidden';
      span.textContent = 'W'.repeat(COLUMNS);
      $('terminal').append(span);
      const box = span.getBoundingClientRect();
      probeBox = { width: box.width, height: box.height };
      span.remove();
    }
    return probeBox;
  }

  // The space under the header for all 80 columns and 25 rows, however far
  // the page is scrolled, with the keys' row and the page's margin under
  // it. The focus ring stands in the margins around the screen.
  function room() {
    const keys = $('screen-view').querySelector('div.keys');
    const top = $('screen-frame').getBoundingClientRect().top + window.scrollY;
    const style = getComputedStyle(keys);
    const below = keys.offsetHeight + parseFloat(style.marginTop) +
      parseFloat(style.marginBottom) + parseFloat(getComputedStyle(document.body).paddingBottom);
    return {
      width: $('screen-view').clientWidth,
      height: Math.max(120, window.innerHeight - top - below),
    };
  }

  // In "Экран", a window too low for the header above 80x25 (a page zoomed
  // in, a phone held sideways) folds the header into one button, so that
  // the screen gets the height and zooming in makes its text larger; the
  // button unfolds it for as long as wanted.
  let unfolded = false;
  function foldHeader() {
    const body = document.body;
    // Hidden while the room is measured: the focus it had comes back to it.
    const focused = document.activeElement === $('fold');
    body.classList.remove('folded');
    $('fold').hidden = true;
    let low = false;
    if (!$('screen-view').hidden) {
      const box = probe();
      const { width, height } = room();
      low = height / (box.height * ROWS) < 0.9 * width / box.width;
    }
    $('fold').hidden = !low;
    $('fold').setAttribute('aria-expanded', String(unfolded));
    body.classList.toggle('folded', low && !unfolded);
    if (focused && low) {
      $('fold').focus({ preventScroll: true });
    }
  }

  // The font that fits, guessed from one row of it at 16 px.
  function fittingFontSize() {
    const box = probe();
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

  // Text as XML holds it, escaped as the program's HTML report escapes it.
  const escaped = (text) => text.replace(/[\0-\x08\x0b-\x1f\ufffe\uffff]/g, '\ufffd')
    .replace(/[&<>"']/g, (c) => `&${{ '&': 'amp', '<': 'lt', '>': 'gt', '"': 'quot', "'": '#39' }[c]};`);

  // A report as offered: the program makes its reports with the title block
  // empty, and the page fills the block in as it stands when the report is
  // offered, the way the program fills it from --object, --author and
  // --checker. So a field filled before, during or after the run reaches
  // both reports, a change after the end the next download, and the run is
  // never started again for it.
  function titled(name, bytes) {
    const fields = TITLE.map(([id, label]) => [label, $(id).value.trim()]);
    if (!name.endsWith('.html')) {
      const head = fields.filter(([, value]) => value)
        .map(([label, value]) => `${label}: ${value.replace(/[\0-\x1f]/g, ' ')}\n`).join('');
      return head ? [head, '\n', bytes] : [bytes];
    }
    let page = new TextDecoder().decode(bytes);
    const fill = (empty, full) => {
      page = page.replace(empty, () => full);
    };
    const object = fields[0][1];
    if (object) {
      fill('<title>MELDROK 1.0: расчет сечения двутавровой балки</title>',
        `<title>MELDROK 1.0: ${escaped(object)}</title>`);
    }
    const line = '<span class="line"></span>';
    for (const [label, value] of fields.filter(([, text]) => text)) {
      fill(`<th>${label}</th><td>${line}</td>`,
        `<th>${label}</th><td><bdi>${escaped(value)}</bdi></td>`);
      fill(`<td>${label}</td><td>${line}</td><td></td>`,
        `<td>${label}</td><td>${line}</td><td><bdi>${escaped(value)}</bdi></td>`);
    }
    return [page];
  }

  // The final choice as the HTML report names it ("7 × двутавр № 55"), if
  // the run came to one.
  function finalChoice(bytes) {
    if (!bytes) {
      return '';
    }
    const page = new DOMParser().parseFromString(new TextDecoder().decode(bytes), 'text/html');
    return page.querySelector('p.choice strong')?.textContent ?? '';
  }

  const links = [];
  // The reports of the run, as the program handed them over with the title
  // block filled in, offered to open or save.
  function offerReports(current) {
    links.splice(0).forEach((url) => URL.revokeObjectURL(url));
    const name = `meldrok-${stamp(current.started)}`;
    const offer = (report, type, ...anchors) => {
      const bytes = current.reports[report];
      if (!bytes) {
        anchors.forEach(([anchor]) => { anchor.hidden = true; });
        return;
      }
      const url = URL.createObjectURL(new Blob(titled(report, bytes), { type }));
      links.push(url);
      for (const [anchor, download] of anchors) {
        anchor.href = url;
        if (download) {
          anchor.download = download;
        }
        anchor.hidden = false;
      }
    };
    offer('meldrok.html', 'text/html', [$('report-open')], [$('report-page'), `${name}.html`]);
    offer('meldrok.txt', 'text/plain', [$('report-text'), `${name}.txt`]);
  }

  // The newest line where it can be read: above the answer form, and the
  // form above a phone's keyboard. Where the keyboard covers the window
  // rather than shrinking it, the visual viewport says how far.
  function keyboardInset() {
    const view = window.visualViewport;
    const covered = view && view.scale < 1.01 ? innerHeight - view.offsetTop - view.height : 0;
    $('answer').style.bottom = `${Math.max(0, Math.round(covered))}px`;
  }
  function reveal(element) {
    const view = window.visualViewport;
    let limit = view ? view.offsetTop + view.height : innerHeight;
    if (!$('answer').hidden) {
      limit = Math.min(limit, $('answer').getBoundingClientRect().top);
    }
    const below = element.getBoundingClientRect().bottom - limit;
    if (below > 0) {
      window.scrollBy(0, Math.ceil(below));
    }
  }

  // The reading view: the program's bytes as text, a block a screen.
  const feed = {
    block: null,
    text: '',
    since: '',  // written since the program last waited for an answer
    midLine: false,  // and then the line was not yet ended
    lastError: null,
    clear() {
      $('feed-log').replaceChildren();
      this.block = null;
      this.text = '';
      this.since = '';
      this.midLine = false;
      this.lastError = null;
    },
    newBlock() {
      this.block = document.createElement('pre');
      this.text = '';
      $('feed-log').append(this.block);
    },
    write(text) {
      this.since += text;
      text.split('\f').forEach((part, index) => {
        if (index > 0 || !this.block) {
          this.newBlock();
        }
        this.text += part;
        this.render();
      });
      reveal(this.block);
    },
    // The block's text, the program's to the blank; a line the screen
    // centres (eight blanks in or more) is centred in the window, so that a
    // narrow one does not break it into fragments.
    render() {
      const parts = [];
      let plain = '';
      for (const line of this.text.split(/(?<=\n)/)) {
        if (/^ {8,}\S/.test(line)) {
          if (plain) {
            parts.push(plain);
            plain = '';
          }
          const centred = document.createElement('span');
          centred.className = 'centred';
          centred.textContent = line;
          parts.push(centred);
        } else {
          plain += line;
        }
      }
      if (plain) {
        parts.push(plain);
      }
      this.block.replaceChildren(...parts);
    },
    error(text) {
      const line = document.createElement('p');
      line.className = 'error';
      line.append(text.trim());
      $('feed-log').append(line);
      this.lastError = line;
      reveal(line);
    },
    // The plain words of a run-time error, beside its line.
    explain(words) {
      if (this.lastError) {
        const plain = document.createElement('span');
        plain.className = 'plain';
        plain.textContent = ` ${words}`;
        this.lastError.append(plain);
        reveal(this.lastError);
      }
    },
    // What the program asks now: what it wrote since the last answer, where
    // that is a few lines (a prompt of two lines, the closing screen), else
    // the last paragraph of it; the line that was open before the answer
    // (its echo) is not part of it.
    prompt() {
      let asked = this.since;
      if (this.midLine) {
        const end = asked.indexOf('\n');
        asked = end < 0 ? '' : asked.slice(end + 1);
      }
      if (this.since) {
        this.midLine = !/[\n\f]$/.test(this.since);
      }
      this.since = '';
      const lines = asked.slice(asked.lastIndexOf('\f') + 1).split('\n')
        .map((line) => line.trim());
      while (lines.length > 0 && !lines[lines.length - 1]) {
        lines.pop();
      }
      const shown = lines.filter(Boolean);
      const asks = shown.length <= 3 ? shown : lines.slice(lines.lastIndexOf('') + 1);
      return asks.join('\n') ||
        this.text.split('\n').reverse().find((line) => line.trim())?.trim() || 'Ответ';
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
    run?.connection.stop();
    links.splice(0).forEach((url) => URL.revokeObjectURL(url));
    const current = {
      view,
      fed: lines,
      lines: [],
      prompts: [],  // the prompt each line read answered
      reports: {},
      early: [],
      shown: false,
      running: true,
      started: new Date(),
      prompt: '',  // what the program asked last
      newLine: true,  // and the keys since are those of a new line
      connection: null,
      type(text) {
        this.connection.send(encoder.encode(text));
      },
    };
    run = current;
    const alive = () => run === current;
    if (location.hash !== `#${view}`) {
      location.replace(`#${view}`);
    }
    $('switch').hidden = false;
    $('switch').textContent = view === 'feed' ? 'Показать экран 80x25' : 'Показать ленту';
    $('screen-view').hidden = view !== 'screen';
    $('feed-view').hidden = view !== 'feed';
    $('answer').hidden = false;
    $('after').hidden = true;
    $('status').textContent = '';
    $('how-to').textContent = view === 'feed'
      ? 'Ответы вводятся в поле под лентой; пустой ответ (кнопка «Далее») продолжает ' +
        'расчет. В числах дробная часть отделяется точкой (12.5).'
      : 'Нажмите Enter, чтобы начать. В числах дробная часть отделяется точкой, а не ' +
        'запятой (12.5); Esc очищает строку.';
    keyButtons(true);
    feed.clear();
    if (view === 'feed') {
      foldHeader();
    }

    // A start that failed, the reason given by the browser or the program.
    const notStarted = (reason) => failed(
      `Программа не запустилась: ${reason}. Обновите страницу.`);
    // What the program tells the page.
    const told = {
      write(bytes) {
        if (view === 'feed') {
          feed.write(decoder.decode(bytes, { stream: true }));
        } else if (current.shown) {
          show(bytes, current);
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
        current.prompts.push(current.prompt);
        current.newLine = true;
      },
      // The program waits for keys (`waitMs` < 0: for as long as it takes).
      reading(waitMs) {
        if (view === 'feed' && waitMs < 0) {
          const prompt = feed.prompt();
          $('prompt').textContent = prompt;
          current.prompt = prompt.trim().replace(/\s*\n\s*/g, ' ');
          // The label may take more lines than before, and the form more room.
          reveal($('feed-log').lastElementChild);
        }
        if (view === 'screen' && current.shown) {
          // The screen reads a line key by key: what it asks is on the
          // cursor's line when the first key is awaited.
          const asking = waitMs < 0 && current.newLine;
          current.newLine &&= waitMs >= 0;
          term.write('', () => {
            if (alive()) {
              readOut(current, asking);
            }
          });
          // The keys go where the program reads them, unless the user has
          // gone elsewhere on the page.
          if (firstPaint === 'settled' && unfocused()) {
            term.focus();
          }
        }
      },
      ended(status, hint, again) {
        current.running = false;
        current.status = status;
        // The program's own choice, as `meldrok --again` makes it: after a
        // slip every line before its answer, after Ctrl+C every line.
        current.again = again ? again.split('\n').slice(0, -1) : [];
        current.connection.stop();  // all it had to tell has come
        const words = status === 106 && hint ? `Расчет прерван: ${hint}`
          : STATUS[status] || `Программа закончилась с кодом ${status}.`;
        const choice = finalChoice(current.reports['meldrok.html']);
        $('status').textContent = `${words}${choice ? ` Итог: ${choice}.` : ''} (код ${status})`;
        if (view === 'feed') {
          feed.explain(words);
        }
        $('how-to').textContent = 'Расчет окончен. Отчет можно открыть или сохранить; ' +
          '«Начать заново» начинает новый расчет.';
        offerReports(current);
        // Where the same answers again stand: at the prompt of the first line
        // not fed again (the one waiting, after Ctrl+C), or, after a normal
        // end, at the closing screen.
        const asked = current.prompts[current.again.length] ?? current.prompt;
        const at = asked.length > 80 ? `${asked.slice(0, 79)}…` : asked;  // the longest prompt whole
        $('repeat').textContent = status === 0 ? 'Повторить ответы и вернуться к последнему экрану'
          : at ? `Повторить ответы и вернуться к «${at}»` : 'Повторить ответы';
        keyButtons(false);
        $('answer').hidden = true;
        if (view === 'screen' && current.shown) {
          quiet(current);
        }
        $('after').hidden = false;
        // Not on "Начать заново": one more Enter, as the closing screen
        // asks, must not throw the run and its reports away.
        ($('report-open').hidden ? $('report-text') : $('report-open')).focus();
      },
      failed: notStarted,
    };
    const settings = { feed: view === 'feed', rows: ROWS, columns: COLUMNS };
    current.connection = connect(settings, [], (kind, ...values) => {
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
        // Measured with the terminal's first font: one layout for both.
        foldHeader();
        if (term) {
          term.reset();
          term.options.disableStdin = false;
          term.textarea.tabIndex = 0;
          stir();
        } else {
          makeTerminal();
        }
        current.early.splice(0).forEach((bytes) => show(bytes, current));
        current.shown = true;
        fit();
        if (!current.running) {
          quiet(current);
        } else if (!fresh) {
          term.write('', () => {
            if (alive()) {
              readOut(current, current.newLine);
              current.newLine = false;
            }
          });
          term.focus();
        }
      }).catch(() => failed('Не удалось загрузить экран (xterm.js). Откройте «Ленту».'));
    } else {
      $('field').focus();
    }
  }

  // The answer field: a line goes to the program when it is sent, so a
  // phone keyboard's composing never reaches it. A comma becomes a point
  // (a Russian keyboard's decimal key gives a comma) when the line is sent,
  // and in the field once no composition is open: a value rewritten under
  // a composition makes the keyboard type its text again.
  const point = () => {
    const field = $('field');
    if (field.value.includes(',')) {
      const at = field.selectionStart;
      field.value = field.value.replace(/,/g, '.');
      field.setSelectionRange(at, at);
    }
  };
  $('field').addEventListener('input', (event) => {
    if (!event.isComposing) {
      point();
    }
  });
  $('field').addEventListener('compositionend', () => setTimeout(point));
  $('field').addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      $('field').value = '';
      event.preventDefault();
    }
  });
  $('answer').addEventListener('submit', (event) => {
    event.preventDefault();
    if (run?.running) {
      run.type(`${$('field').value.replace(/,/g, '.')}\n`);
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
  // Keys typed in "Экран" with the focus nowhere (the moment the first
  // screen shows, before the terminal takes the focus, or after a click on
  // the page) are the program's, not lost.
  document.addEventListener('keydown', (event) => {
    if (!run?.running || run.view !== 'screen' || !unfocused() || event.ctrlKey ||
        event.altKey || event.metaKey || event.isComposing) {
      return;
    }
    const named = { Enter: KEYS.enter, Escape: KEYS.esc, Backspace: KEYS.backspace };
    const key = named[event.key] ?? ([...event.key].length === 1 ? event.key : null);
    if (key) {
      event.preventDefault();
      run.type(key);
      if (term && firstPaint === 'settled') {
        term.focus();
      }
    }
  });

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
  // The last run's answers again, as the program chose them: after a slip
  // the run stands at that prompt again; after a normal end, at the closing
  // screen.
  $('repeat').addEventListener('click', () => {
    start(run.view, run.status === 0 ? run.lines.slice(0, -1) : run.again);
  });
  // The title block goes into the reports as they are offered; after the
  // end, a change is offered at once.
  for (const [field] of TITLE) {
    $(field).addEventListener('input', () => {
      if (run && !run.running) {
        offerReports(run);
      }
    });
  }
  $('fold').addEventListener('click', () => {
    unfolded = !unfolded;
    foldHeader();
    fit();
  });
  window.addEventListener('resize', () => {
    foldHeader();
    fit();
  });
  window.visualViewport?.addEventListener('resize', () => {
    keyboardInset();
    const newest = $('feed-log').lastElementChild;
    if (newest && document.activeElement === $('field')) {
      reveal(newest);
    }
  });
  window.visualViewport?.addEventListener('scroll', keyboardInset);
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
