// What the browser tests share: a `kora serve` of their own, Debian's
// chromium driven over its DevTools protocol, the headless front end's
// trace of the same keys, and the script notation as browser keys.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('../vendor/puppeteer-core.js');

// ctest counts a test that ends with this status as skipped.
const SKIPPED = 77;

// The moment every run's clock starts at: repeatable screens.
const CLOCK = '01-02-2026 09:00:00';

function option(name) {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) {
    throw new Error('the browser tests want ' + name);
  }
  return process.argv[i + 1];
}

const kora = () => path.resolve(option('--kora'));
const source = () => path.resolve(option('--source'));

function temporaryFolder(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// A copy of the DEMOSET folder for the headless runs, its files made in
// the order of their names as the server makes a session's, so that the
// directory lists them alike.
function demosetCopy() {
  const dir = temporaryFolder('kora-web-test-');
  const from = path.join(source(), 'data');
  for (const name of fs.readdirSync(from).sort()) {
    fs.cpSync(path.join(from, name), path.join(dir, name), {recursive: true});
  }
  return dir;
}

// Starts `kora serve` on a free port; resolves when it listens.
function startServer(extra = []) {
  const args = ['serve', '--listen', '127.0.0.1:0', '--clock', CLOCK, ...extra];
  const proc = childProcess.spawn(kora(), args, {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let out = '';
    proc.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/KORA serves (\S+)/);
      if (m) {
        resolve({
          url: m[1],
          proc,
          // Resolves with the server's exit status, which must be 0.
          stop: () => new Promise((done) => {
            if (proc.exitCode !== null) return done(proc.exitCode);
            proc.on('exit', (code, signal) => done(signal ? signal : code));
            proc.kill('SIGTERM');
          }),
        });
      }
    });
    proc.once('exit', (code) => reject(new Error('kora serve ended with status ' + code)));
  });
}

// Debian's chromium; a test that cannot start it is skipped, never passed.
async function launchBrowser() {
  const executablePath = process.env.KORA_CHROMIUM || '/usr/bin/chromium';
  try {
    return await puppeteer.launch({
      executablePath,
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--font-render-hinting=none'],
    });
  } catch (e) {
    console.log('SKIPPED: chromium cannot start (' + executablePath + '): ' + e.message);
    process.exit(SKIPPED);
  }
}

// A tab on the server's page, once its session has started.
async function openPage(browser, url, {width = 1100, height = 720} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1});
  page.on('pageerror', (e) => { throw new Error('the page failed: ' + e.message); });
  await page.goto(url);
  await waitFor(page, (s) => s.screen >= 1 || s.ended !== null, 'the first screen');
  return page;
}

const state = (page) => page.evaluate(() => window.koraState());
const screenText = (page) => page.evaluate(() => window.koraScreenText());

// Waits for the page's state to satisfy `test`, failing with the screen.
async function waitFor(page, test, what, timeout = 15000) {
  const start = Date.now();
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() - start > timeout) {
      throw new Error('waited in vain for ' + what + '; state ' + JSON.stringify(s) +
                      ', screen:\n' + await screenText(page));
    }
    await new Promise((r) => setTimeout(r, 5));
  }
}

// The script notation as the keys a user presses in the browser.
const NAMED_KEYS = {
  RET: 'Enter', ESC: 'Escape', BS: 'Backspace', UP: 'ArrowUp', DOWN: 'ArrowDown',
  LEFT: 'ArrowLeft', RIGHT: 'ArrowRight', HOME: 'Home', END: 'End', PGUP: 'PageUp',
  PGDN: 'PageDown', INS: 'Insert', DEL: 'Delete'};
function browserKeys(script) {
  const out = [];
  for (let i = 0; i < script.length; ++i) {
    const c = script[i];
    if (c === '\r' && script[i + 1] === '\n') continue;
    if (c === '\n' || c === '\r') { out.push('Enter'); continue; }
    if (c === '{') {
      if (script[i + 1] === '{') { out.push('{'); ++i; continue; }
      const end = script.indexOf('}', i);
      const name = script.slice(i + 1, end);
      out.push(/^F([1-9]|10)$/.test(name) ? name : NAMED_KEYS[name]);
      if (out[out.length - 1] === undefined) throw new Error('no key {' + name + '}');
      i = end;
      continue;
    }
    out.push(c);
  }
  return out;
}

// Presses a key in the page and waits for the screen that answers it (the
// next key read, or the end of the run).
async function press(page, key) {
  const before = (await state(page)).screen;
  await page.keyboard.press(key);
  return waitFor(page, (s) => s.screen > before || s.ended !== null,
                 'the screen after ' + JSON.stringify(key));
}

// The headless front end's trace of a script: the screens in order, each
// {header, beeps, graphics, text}; the last is the final one.
function headlessRun(script, {png = null} = {}) {
  const dir = demosetCopy();
  const file = path.join(dir, 'keys.txt');
  fs.writeFileSync(file, script);
  const args = ['--script', file, '--trace', '--clock', CLOCK];
  if (png) args.push('--png', png);
  const run = childProcess.spawnSync(kora(), args, {cwd: dir, encoding: 'utf8',
                                                    maxBuffer: 1 << 28});
  fs.rmSync(dir, {recursive: true, force: true});
  if (run.status !== 0) throw new Error('the headless run failed: ' + run.stderr);
  const lines = run.stdout.split('\n');
  const screens = [];
  for (let i = 0; i < lines.length; ++i) {
    const m = lines[i].match(/^@@ (screen \d+|final) beeps=(\d+)( graphics)?$/);
    if (!m) continue;
    screens.push({header: m[1], beeps: Number(m[2]), graphics: !!m[3],
                  text: lines.slice(i + 1, i + 26).join('\n')});
    i += 25;
  }
  return screens;
}

// The free space of the disk, which a file listing shows, moves on
// between two runs.
const steady = (text) => text.replace(/\d+ Bytes free/g, 'N Bytes free');

// Compares the page with a screen of the trace.
async function expectScreen(page, expected, context) {
  const s = await state(page);
  const text = await screenText(page);
  if (steady(text) !== steady(expected.text) || s.beeps !== expected.beeps || s.graphics !== expected.graphics) {
    throw new Error(context + ': the page differs from the headless ' + expected.header +
                    ' (beeps ' + s.beeps + ' vs ' + expected.beeps + ', graphics ' +
                    s.graphics + ' vs ' + expected.graphics + ')\n--- page:\n' + text +
                    '\n--- headless:\n' + expected.text);
  }
}

// The keys of the README's section "A first session on DEMOSET": every
// table row's keys in order.
function readmeSession() {
  const readme = fs.readFileSync(path.join(source(), 'README.md'), 'utf8');
  let inSection = false;
  let keys = '';
  for (const line of readme.split('\n')) {
    if (line.startsWith('## ')) { inSection = line === '## A first session on DEMOSET'; continue; }
    if (inSection && line.startsWith('| `')) keys += line.slice(3, line.indexOf('`', 3));
  }
  if (keys.length < 50) throw new Error('the README holds no first session');
  return keys;
}

// Folders removed when the test ends, passed or failed.
const leftovers = [];
function cleanUp(dir) {
  leftovers.push(dir);
  return dir;
}
function cleanUpAll() {
  for (const dir of leftovers) fs.rmSync(dir, {recursive: true, force: true});
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

module.exports = {
  SKIPPED, CLOCK, kora, source, temporaryFolder, startServer, launchBrowser, openPage, state,
  screenText, waitFor, browserKeys, press, headlessRun, expectScreen, readmeSession, check,
  cleanUp, cleanUpAll,
};
