// The KORA page: shows the screens its session's KORA sends and sends the
// keys back. Messages are described in frontends/web/web_protocol.h.
'use strict';

(() => {
  const ROWS = 25, COLS = 80, GCOLS = 40;
  const WIDTH = 320, HEIGHT = 200;
  const TEXT_COLOURS = [
    '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
  // Whole factors across and down for a graphics pixel: the nearest to the
  // 5:6 shape that makes 320 x 200 fill a 4:3 screen.
  const PIXEL_SHAPES = [[1, 1], [2, 2], [3, 4], [4, 5], [5, 6], [6, 7], [7, 8], [8, 10]];

  const token = new URLSearchParams(location.search).get('token');
  const tokenQuery = token === null ? '' : '?token=' + encodeURIComponent(token);

  const textEl = document.getElementById('text');
  const canvas = document.getElementById('graphics');
  const monitor = document.getElementById('monitor');
  const statusEl = document.getElementById('status');
  const context = canvas.getContext('2d', {alpha: false});
  const image = context.createImageData(WIDTH, HEIGHT);

  // What KORA last sent.
  const cells = new Uint8Array(ROWS * COLS * 3);
  for (let i = 0; i < ROWS * COLS; ++i) { cells[3 * i] = 32; cells[3 * i + 1] = 7; }
  const graphicsChars = new Uint8Array(ROWS * GCOLS).fill(32);
  const pixels = new Uint8Array(WIDTH * HEIGHT);
  let border = 0, cursorRow = 1, cursorCol = 1, graphicsShown = false;
  let screenNumber = 0, beeps = 0, session = null, ended = null, messages = 0;
  // The time from the last key sent to the screen that answered it, in ms.
  let keySentAt = null, keyToScreen = null;

  // The text screen: one span per cell.
  const spans = [];
  for (let r = 0; r < ROWS; ++r) {
    const row = document.createElement('div');
    for (let c = 0; c < COLS; ++c) {
      const span = document.createElement('span');
      span.textContent = ' ';
      span.className = 'f7 b0';
      row.appendChild(span);
      spans.push(span);
    }
    textEl.appendChild(row);
  }
  let cursorSpan = null;

  function glyph(code) {
    return String.fromCodePoint(KORA_CP437[code]);
  }

  function drawCell(i) {
    const ch = cells[3 * i], fg = cells[3 * i + 1] & 15, bg = cells[3 * i + 2] & 7;
    const span = spans[i];
    span.textContent = glyph(ch);
    span.className = 'f' + fg + ' b' + bg + (span === cursorSpan ? ' cursor' : '');
  }

  function placeCursor() {
    if (cursorSpan) cursorSpan.classList.remove('cursor');
    const col = Math.min(cursorCol, COLS);
    cursorSpan = spans[(cursorRow - 1) * COLS + (col - 1)] || null;
    if (cursorSpan) cursorSpan.classList.add('cursor');
  }

  function applyText(view, at, end) {
    border = view.getUint8(at);
    cursorRow = view.getUint8(at + 1);
    cursorCol = view.getUint8(at + 2);
    at += 3;
    while (at + 4 <= end) {
      const start = view.getUint16(at, true), count = view.getUint16(at + 2, true);
      at += 4;
      for (let k = 0; k < count && start + k < ROWS * COLS; ++k, at += 3) {
        const i = start + k;
        cells[3 * i] = view.getUint8(at);
        cells[3 * i + 1] = view.getUint8(at + 1);
        cells[3 * i + 2] = view.getUint8(at + 2);
        drawCell(i);
      }
    }
    placeCursor();
    showBorder();
  }

  function applyGraphics(bytes) {
    for (let y = 0; y < HEIGHT; ++y) {
      for (let xb = 0; xb < WIDTH / 4; ++xb) {
        const b = bytes[y * 80 + xb];
        const p = y * WIDTH + xb * 4;
        pixels[p] = b >> 6; pixels[p + 1] = (b >> 4) & 3;
        pixels[p + 2] = (b >> 2) & 3; pixels[p + 3] = b & 3;
      }
    }
    graphicsChars.set(bytes.subarray(HEIGHT * 80, HEIGHT * 80 + ROWS * GCOLS));
    const data = image.data;
    for (let i = 0; i < WIDTH * HEIGHT; ++i) {
      const c = KORA_GRAPHICS_PALETTE[pixels[i]];
      data[4 * i] = c[0]; data[4 * i + 1] = c[1]; data[4 * i + 2] = c[2]; data[4 * i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  }

  function showBorder() {
    monitor.style.background = graphicsShown ? '#000' : TEXT_COLOURS[border & 15];
  }

  function showMode() {
    canvas.hidden = !graphicsShown;
    textEl.hidden = graphicsShown;
    showBorder();
    layout();
  }

  // --- Scaling with the window ---------------------------------------------
  let cellRatio = 0.6;
  function measureFont() {
    const probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;font-size:100px;white-space:pre;' +
        'font-family:' + getComputedStyle(textEl).fontFamily;
    probe.textContent = 'M'.repeat(10);
    document.body.appendChild(probe);
    cellRatio = probe.getBoundingClientRect().width / 1000 || 0.6;
    probe.remove();
  }

  function layout() {
    const stage = document.getElementById('stage');
    const w = stage.clientWidth, h = stage.clientHeight;
    if (graphicsShown) {
      let shape = PIXEL_SHAPES[0];
      for (const s of PIXEL_SHAPES) {
        if (WIDTH * s[0] + 32 <= w && HEIGHT * s[1] + 32 <= h) shape = s;
      }
      const pad = Math.max(4, Math.min(24, shape[0] * 4));
      monitor.style.setProperty('--pad', pad + 'px');
      canvas.style.width = WIDTH * shape[0] + 'px';
      canvas.style.height = HEIGHT * shape[1] + 'px';
      return;
    }
    // Whole pixels for the font, the cell and the line, so that every cell
    // lines up and box drawing joins.
    let font = 8;
    for (let f = 8; f <= 64; ++f) {
      const cell = Math.round(f * cellRatio), line = Math.round(f * 1.17);
      const pad = Math.round(f * 0.75);
      if (COLS * cell + 2 * pad <= w && ROWS * line + 2 * pad <= h) font = f;
    }
    const cell = Math.round(font * cellRatio), line = Math.round(font * 1.17);
    monitor.style.setProperty('--pad', Math.round(font * 0.75) + 'px');
    textEl.style.setProperty('--font', font + 'px');
    textEl.style.setProperty('--cell', cell + 'px');
    textEl.style.setProperty('--line', line + 'px');
  }
  window.addEventListener('resize', layout);

  // --- The tone --------------------------------------------------------------
  let audio = null;
  function tone() {
    if (!audio) return;
    const osc = audio.createOscillator(), gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = 125;
    gain.gain.value = 0.08;
    osc.connect(gain).connect(audio.destination);
    osc.start();
    osc.stop(audio.currentTime + 0.11);
  }

  // --- The connection ----------------------------------------------------------
  const socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') +
                               location.host + '/session' + tokenQuery);
  socket.binaryType = 'arraybuffer';
  socket.onmessage = (event) => {
    const bytes = new Uint8Array(event.data);
    const view = new DataView(event.data);
    ++messages;
    switch (String.fromCharCode(bytes[0])) {
      case 'T': applyText(view, 1, bytes.length); break;
      case 'G': applyGraphics(bytes.subarray(1)); break;
      case 'M': graphicsShown = bytes[1] === 1; showMode(); break;
      case 'R':
        screenNumber = view.getUint32(1, true);
        beeps = view.getUint32(5, true);
        if (keySentAt !== null) keyToScreen = performance.now() - keySentAt;
        keySentAt = null;
        break;
      case 'B': tone(); break;
      case 'H':
        session = new TextDecoder().decode(bytes.subarray(1));
        statusEl.textContent = 'KORA is running. F1 at a menu shows the manual.';
        break;
      case 'E': showEnded(new TextDecoder().decode(bytes.subarray(1))); break;
    }
  };
  socket.onclose = () => {
    if (ended === null) showEnded(session ? 'The connection to KORA was lost.'
                                          : 'KORA cannot be reached.');
  };

  function showEnded(text) {
    ended = text;
    statusEl.textContent = text;
    document.getElementById('ended-text').textContent = text;
    const zip = document.getElementById('ended-zip');
    zip.hidden = !session || socket.readyState !== WebSocket.OPEN;
    if (session) zip.href = '/zip/' + session + tokenQuery;
    document.getElementById('ended').hidden = false;
  }

  // Leaving the page ends the session and removes its folder: ask first.
  window.addEventListener('beforeunload', (e) => {
    if (session !== null && ended === null) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  // --- Keys ----------------------------------------------------------------------
  const SCAN_CODES = {
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79,
    ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83};
  const CONTROL_KEYS = {Enter: '\r', Backspace: '\b', Escape: '\x1b'};

  function keyMessage(e) {
    if (e.metaKey || (e.ctrlKey && !e.getModifierState('AltGraph'))) return null;
    if (e.key in SCAN_CODES) return e.altKey ? null : 's' + SCAN_CODES[e.key];
    if (e.key in CONTROL_KEYS) return e.altKey ? null : 'c' + CONTROL_KEYS[e.key];
    if ([...e.key].length === 1 && (!e.altKey || e.getModifierState('AltGraph'))) {
      return 'c' + e.key;
    }
    return null;
  }

  document.addEventListener('keydown', (e) => {
    const target = e.target;
    if (target && (target.tagName === 'INPUT' || target.tagName === 'BUTTON') &&
        e.key !== 'Escape' && !(e.key in SCAN_CODES)) {
      return;  // the files panel has the keys
    }
    const message = keyMessage(e);
    if (message === null || socket.readyState !== WebSocket.OPEN || ended !== null) return;
    e.preventDefault();
    if (!audio && window.AudioContext) audio = new AudioContext();
    keySentAt = performance.now();
    socket.send(message);
  });

  // --- Files -------------------------------------------------------------------
  const filesPanel = document.getElementById('files');
  const note = document.getElementById('files-note');

  async function listFiles() {
    if (!session) return;
    const list = document.getElementById('file-list');
    const response = await fetch('/files/' + session + tokenQuery);
    if (!response.ok) return;
    list.replaceChildren();
    for (const f of await response.json()) {
      const li = document.createElement('li');
      if (f.printout) li.className = 'printout';
      const a = document.createElement('a');
      a.href = '/file/' + session + '/' + encodeURIComponent(f.name) + tokenQuery;
      a.textContent = f.name;
      a.download = f.name;
      li.append(a, ' (' + f.size + ' bytes)');
      if (f.name.includes('/')) a.removeAttribute('href');
      if (/\.(geojson|json|topojson|shp|gpkg)$/i.test(f.name) && !f.name.includes('/')) {
        const make = document.createElement('button');
        make.type = 'button';
        make.textContent = 'Make a map';
        make.title = 'kora import: a KORA map made from this boundary layer';
        make.addEventListener('click', () => makeMap(f.name));
        li.append(' ', make);
      }
      list.appendChild(li);
    }
    document.getElementById('zip').href = '/zip/' + session + tokenQuery;
  }

  // A KORA map made from a boundary layer in the folder, by `kora import`.
  async function makeMap(file) {
    const suggested = file.replace(/\..*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8)
                          .toUpperCase();
    const stem = prompt('Name of the new map (1 to 8 letters or digits):', suggested);
    if (!stem) return;
    note.textContent = 'Making the map ' + stem + ' from ' + file + '\u2026';
    const response = await fetch('/import/' + session + '/' + encodeURIComponent(file) + '/' +
                                 encodeURIComponent(stem) + tokenQuery, {method: 'POST'});
    const said = (await response.text()).trim();
    note.textContent = (response.ok ? 'The map A:' + stem + ' is made. ' : 'No map made. ') + said;
    listFiles();
  }

  function plainName(name) {
    return /^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,63}$/.test(name) && !name.includes('..');
  }

  document.getElementById('upload').addEventListener('change', async (e) => {
    const said = [];
    for (const file of e.target.files) {
      if (!plainName(file.name)) {
        said.push(file.name + ': refused (letters, digits, "_", "-" and "." only)');
        continue;
      }
      if (file.size > 32 * 1024 * 1024) {
        said.push(file.name + ': refused (more than 32 MiB)');
        continue;
      }
      const response = await fetch('/upload/' + session + '/' + file.name + tokenQuery,
                                   {method: 'POST', body: file});
      said.push(file.name + (response.ok ? ': added' : ': refused (' + response.status + ')'));
    }
    note.textContent = said.join('; ');
    e.target.value = '';
    listFiles();
  });

  function toggleFiles(show) {
    filesPanel.hidden = !show;
    if (show) listFiles(); else document.activeElement.blur();
  }
  document.getElementById('files-button').addEventListener('click',
      () => toggleFiles(filesPanel.hidden));
  document.getElementById('files-close').addEventListener('click', () => toggleFiles(false));

  // --- For tests and the curious -----------------------------------------------
  // The screen as a trace prints it: 25 rows, trailing blanks removed (the
  // 40-column text cells while the graphics screen is shown).
  window.koraScreenText = () => {
    const rows = [];
    for (let r = 0; r < ROWS; ++r) {
      const codes = [];
      if (graphicsShown) {
        for (let c = 0; c < GCOLS; ++c) codes.push(graphicsChars[r * GCOLS + c]);
      } else {
        for (let c = 0; c < COLS; ++c) codes.push(cells[3 * (r * COLS + c)]);
      }
      while (codes.length && codes[codes.length - 1] === 32) codes.pop();
      rows.push(codes.map(glyph).join(''));
    }
    return rows.join('\n');
  };
  window.koraState = () => ({screen: screenNumber, beeps, graphics: graphicsShown, session,
                             ended, messages, keyToScreen});
  window.koraGraphicsPixels = () => Array.from(pixels);

  measureFont();
  layout();
  document.fonts && document.fonts.ready.then(() => { measureFont(); layout(); });
})();
