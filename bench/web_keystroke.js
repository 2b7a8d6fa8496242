// Keystroke-to-screen time of KORA in the browser on this machine, and the
// memory a session takes.
//   node bench/web_keystroke.js --kora build/app/kora --source .
// A key's time runs from the page sending it to the page holding the
// screen that answers it (the program's next key read, every changed cell
// and the graphics screen drawn): the server, the session's KORA process and
// the page's own drawing. The same keys from a plain WebSocket client (node's
// own) give the server's share without the browser's. Memory: the resident size of the server and of
// each session's KORA process (its proportional share, so that pages the
// processes share count once) with 1 to 8 tabs open.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const t = require('../tests/web/browser/support.js');

const SAMPLES = 100;

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const median = (sorted[(sorted.length - 1) >> 1] + sorted[sorted.length >> 1]) / 2;
  return {median: median.toFixed(2), worst: sorted[sorted.length - 1].toFixed(2)};
}

async function timedKey(page, key) {
  const s = await t.press(page, key);
  return s.keyToScreen;
}

function kilobytes(file, field) {
  const m = fs.readFileSync(file, 'utf8').match(new RegExp('^' + field + ':\\s+(\\d+) kB', 'm'));
  return m ? Number(m[1]) : NaN;
}

function children(pid) {
  return fs.readdirSync('/proc/' + pid + '/task').flatMap((task) =>
      fs.readFileSync('/proc/' + pid + '/task/' + task + '/children', 'utf8')
          .trim().split(/\s+/).filter(Boolean));
}

// The keys of the map script up to its pan and zoom prompt, as the page
// would send them.
function mapKeys() {
  const script = fs.readFileSync(path.join(t.source(), 'scripts', 'demoset-map.keys'), 'utf8');
  const upToPan = script.slice(0, script.indexOf('{RET}'));
  return t.browserKeys(upToPan).map((k) => 'c' + (k === 'Enter' ? '\r' : k));
}

// The plain client: run as `node --experimental-websocket THIS --client URL`
// (node 20 has its WebSocket behind the option), prints the two series.
function client(url) {
  const ws = new WebSocket(url.replace(/^http/, 'ws').replace(/\/(\?|$)/, '/session$1'));
  ws.binaryType = 'arraybuffer';
  const plan = ['cx', 'cx', 'cx', 'cx'];
  for (let i = 0; i < SAMPLES; ++i) plan.push({menu: i % 2 === 0 ? 'c1' : 'c\r'});
  plan.push('c\r', ...mapKeys().slice(4));
  for (let i = 0; i < SAMPLES; ++i) plan.push('cp', i % 2 === 0 ? 'cl' : 'cr', {pan: 'c1'});
  const times = {menu: [], pan: []};
  let step = 0, sentAt = 0, timing = null;
  ws.onmessage = (e) => {
    if (new Uint8Array(e.data)[0] !== 'R'.charCodeAt(0)) return;
    if (timing) times[timing].push(performance.now() - sentAt);
    if (step === plan.length) {
      console.log(JSON.stringify(times));
      process.exit(0);
    }
    const next = plan[step++];
    timing = typeof next === 'string' ? null : Object.keys(next)[0];
    sentAt = performance.now();
    ws.send(typeof next === 'string' ? next : next[timing]);
  };
}

async function main() {
  const browser = await t.launchBrowser();
  const server = await t.startServer();
  const page = await t.openPage(browser, server.url, {width: 1400, height: 1000});

  // A menu key: the geobase menu and back to the main menu, in turn.
  for (const k of ['x', 'x', 'x', 'x']) await t.press(page, k);
  const menu = [];
  for (let i = 0; i < SAMPLES; ++i) {
    menu.push(await timedKey(page, i % 2 === 0 ? '1' : 'Enter'));
  }

  // A map pan: the DEMOSET map, panned left and right by one step in turn.
  // The time is the last key's, the distance, which redraws the map.
  await t.press(page, 'Enter');  // from the geobase menu to the main menu
  const script = fs.readFileSync(path.join(t.source(), 'scripts', 'demoset-map.keys'), 'utf8');
  for (const key of t.browserKeys(script).slice(4)) {
    const s = await t.press(page, key);
    if (s.graphics && (await t.screenText(page)).includes('P/pan')) break;
  }
  t.check((await t.screenText(page)).includes('P/pan'), 'the map did not come');
  const pan = [];
  for (let i = 0; i < SAMPLES; ++i) {
    await t.press(page, 'p');
    await t.press(page, i % 2 === 0 ? 'l' : 'r');
    pan.push(await timedKey(page, '1'));
  }

  // Memory with 1 to 8 sessions.
  const pages = [page];
  const memory = [];
  for (let n = 1; n <= 8; ++n) {
    if (n > 1) {
      const p = await t.openPage(browser, server.url);
      for (const k of ['x', 'x', 'x', 'x']) await t.press(p, k);
      pages.push(p);
    }
    await new Promise((r) => setTimeout(r, 200));
    const kids = children(server.proc.pid);
    const pss = kids.map((pid) => kilobytes('/proc/' + pid + '/smaps_rollup', 'Pss'));
    const rss = kids.map((pid) => kilobytes('/proc/' + pid + '/status', 'VmRSS'));
    memory.push({sessions: n, serverRss: kilobytes('/proc/' + server.proc.pid + '/status', 'VmRSS'),
                 sessionPss: pss.reduce((a, b) => a + b, 0) / pss.length,
                 sessionRss: rss.reduce((a, b) => a + b, 0) / rss.length});
  }
  await browser.close();
  const plain = childProcess.spawnSync(
      process.execPath, ['--experimental-websocket', __filename, '--client', server.url,
                         '--source', t.source(), '--kora', t.kora()], {encoding: 'utf8'});
  await server.stop();
  const direct = plain.status === 0 ? JSON.parse(plain.stdout) : null;

  const m = summary(menu), p = summary(pan);
  const dm = direct && summary(direct.menu), dp = direct && summary(direct.pan);
  const cells = (d) => d ? d.median + ' | ' + d.worst : 'n/a | n/a';
  console.log('| key (' + SAMPLES + ' each) | chromium median ms | worst ms | plain client median ms | worst ms |');
  console.log('|---|---|---|---|---|');
  console.log('| menu key (1 / RETURN) | ' + m.median + ' | ' + m.worst + ' | ' + cells(dm) + ' |');
  console.log('| map pan (P, L or R, 1) | ' + p.median + ' | ' + p.worst + ' | ' + cells(dp) + ' |');
  console.log('');
  console.log('| sessions | server RSS kB | per session: KORA PSS kB | KORA RSS kB |');
  console.log('|---|---|---|---|');
  for (const r of memory) {
    console.log('| ' + r.sessions + ' | ' + r.serverRss + ' | ' + r.sessionPss.toFixed(0) +
                ' | ' + r.sessionRss.toFixed(0) + ' |');
  }
}

if (process.argv.includes('--client')) {
  client(process.argv[process.argv.indexOf('--client') + 1]);
} else main().catch((e) => {
  console.error(e);
  process.exit(1);
});
