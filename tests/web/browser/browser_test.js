// KORA in a real browser: `kora serve` and Debian's chromium.
//   node browser_test.js CASE --kora PROGRAM --source SOURCE_DIR
// Exit status 0 passed, 1 failed, 77 skipped (chromium cannot start).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const t = require('./support.js');

// Types the keys into the page one by one and compares every screen with
// the headless front end's trace of the same keys.
async function typeAndCompare(page, script, screens) {
  await t.expectScreen(page, screens[0], 'before the first key');
  const keys = t.browserKeys(script);
  for (let i = 0; i < keys.length; ++i) {
    const s = await t.press(page, keys[i]);
    const expected = s.ended !== null ? screens[screens.length - 1] : screens[s.screen - 1];
    t.check(s.ended !== null || s.screen === i + 2,
            'key ' + (i + 1) + ' answered by screen ' + s.screen);
    await t.expectScreen(page, expected, 'key ' + (i + 1) + ' (' + keys[i] + ')');
    if (s.ended !== null) {
      t.check(i === keys.length - 1, 'KORA ended after key ' + (i + 1) + ' of ' + keys.length);
    }
  }
}

// The pixels of a PNG (given as base64) as palette indices, decoded by the
// browser itself.
function pngIndices(page, base64) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const out = [];
    for (let i = 0; i < d.length; i += 4) {
      out.push(KORA_GRAPHICS_PALETTE.findIndex(
          (p) => p[0] === d[i] && p[1] === d[i + 1] && p[2] === d[i + 2]));
    }
    return {width: img.width, height: img.height, pixels: out};
  }, base64);
}

// Every shown pixel of the graphics canvas, as the screen shot takes it:
// a block of whole pixels in the shape the page chose, in the colour of
// the screen's pixel.
async function checkShownCanvas(page, expected) {
  const canvas = await page.$('#graphics');
  const shot = await canvas.screenshot({encoding: 'base64'});
  const shown = await pngIndices(page, shot);
  t.check(shown.width % 320 === 0 && shown.height % 200 === 0,
          'the canvas is shown at ' + shown.width + ' x ' + shown.height +
          ', not a whole multiple of 320 x 200');
  const sx = shown.width / 320, sy = shown.height / 200;
  t.check(sy / sx >= 1 && sy / sx <= 1.34, 'pixels of ' + sx + ' x ' + sy + ' are not 4:3 ones');
  for (let y = 0; y < shown.height; ++y) {
    for (let x = 0; x < shown.width; ++x) {
      const want = expected[Math.floor(y / sy) * 320 + Math.floor(x / sx)];
      const got = shown.pixels[y * shown.width + x];
      if (got !== want) {
        throw new Error('shown pixel (' + x + ', ' + y + ') is colour ' + got + ', not ' + want);
      }
    }
  }
  return [sx, sy];
}

const cases = {
  // The README's first session gives the headless front end's screens.
  async 'first-session'(browser, server) {
    const script = t.readmeSession();
    const screens = t.headlessRun(script);
    const page = await t.openPage(browser, server.url);
    await typeAndCompare(page, script, screens);
    t.check((await t.state(page)).ended !== null, 'KORA did not end at option 0');
  },

  // The DEMOSET map is pixel-exact to the headless --png images, and is
  // shown in whole pixels of the 4:3 shape.
  async 'demoset-map'(browser, server) {
    const script = fs.readFileSync(path.join(t.source(), 'scripts', 'demoset-map.keys'), 'utf8');
    const pngDir = t.temporaryFolder('kora-web-png-');
    const screens = t.headlessRun(script, {png: pngDir});
    t.cleanUp(pngDir);
    const page = await t.openPage(browser, server.url, {width: 1400, height: 1000});
    const keys = t.browserKeys(script);
    let compared = 0, shape = null;
    for (let i = 0; i <= keys.length; ++i) {
      const s = i === 0 ? await t.state(page) : await t.press(page, keys[i - 1]);
      if (s.ended !== null) break;
      const png = path.join(pngDir, 'screen-' + s.screen + '.png');
      if (!fs.existsSync(png)) {
        t.check(!s.graphics, 'screen ' + s.screen + ' shows graphics the headless run did not');
        continue;
      }
      t.check(s.graphics, 'screen ' + s.screen + ' should show the map');
      await t.expectScreen(page, screens[s.screen - 1], 'screen ' + s.screen);
      const expected = await pngIndices(page, fs.readFileSync(png).toString('base64'));
      const pixels = await page.evaluate(() => window.koraGraphicsPixels());
      const wrong = pixels.findIndex((p, k) => p !== expected.pixels[k]);
      t.check(wrong < 0, 'screen ' + s.screen + ': pixel (' + (wrong % 320) + ', ' +
              Math.floor(wrong / 320) + ') differs from the --png image');
      if (compared === 0) {
        shape = await checkShownCanvas(page, expected.pixels);
        // A smaller window takes smaller whole pixels.
        await page.setViewport({width: 700, height: 520, deviceScaleFactor: 1});
        const smaller = await checkShownCanvas(page, expected.pixels);
        t.check(smaller[0] < shape[0], 'the map did not shrink with the window');
        await page.setViewport({width: 1400, height: 1000, deviceScaleFactor: 1});
      }
      ++compared;
    }
    t.check(compared >= 2, 'only ' + compared + ' map screens compared');
    console.log('map screens compared: ' + compared + '; pixels shown ' + shape.join(' x '));
  },

  // F1 at a menu shows the manual's page for it; any key brings the menu back.
  async 'manual'(browser, server) {
    const page = await t.openPage(browser, server.url);
    for (const k of ['x', 'x', 'x', 'x', '1']) await t.press(page, k);
    t.check((await t.screenText(page)).includes('GEOBASE FORMATION'), 'no geobase menu');
    await t.press(page, 'F1');
    const manual = await t.screenText(page);
    t.check(manual.includes('COORDINATE FILES FOR MAP AND REGION'),
            'F1 did not show the manual page:\n' + manual);
    await t.press(page, 'n');
    t.check((await t.screenText(page)).includes('Choose desired option (RETURN for Main Menu):'),
            'the geobase menu did not come back');
  },

  // Two tabs at once: two KORA runs, each in a folder of its own.
  async 'two-tabs'(browser, server) {
    const a = await t.openPage(browser, server.url);
    const b = await t.openPage(browser, server.url);
    const sa = await t.state(a), sb = await t.state(b);
    t.check(sa.session && sb.session && sa.session !== sb.session, 'the tabs share a session');
    for (const k of ['x', 'x', 'x', 'x']) { await t.press(a, k); await t.press(b, k); }
    await t.press(a, '1');
    await t.press(a, 'F1');
    await t.press(a, 'y');  // print the manual page: KORA.PRN in a's folder
    await t.press(b, '6');  // b meanwhile reads the manual's page menu
    t.check((await t.screenText(a)).includes('GEOBASE FORMATION'), 'a is not at its menu');
    t.check((await t.screenText(b)).includes('KORA DISK MANUAL'), 'b is not at the manual');
    // a's user adds a file of their own through the page.
    const upload = path.join(t.cleanUp(t.temporaryFolder('kora-web-up-')), 'MINE.DAT');
    fs.writeFileSync(upload, '3\r\n');
    await a.bringToFront();  // a click goes to the tab in front
    await a.click('#files-button');
    await (await a.$('#upload')).uploadFile(upload);
    await a.waitForFunction(() => document.getElementById('files-note').textContent ===
                                  'MINE.DAT: added');
    await a.waitForFunction(() => document.getElementById('file-list').textContent
                                      .includes('MINE.DAT'));
    const files = (page) => page.evaluate(async () => {
      const r = await fetch('/files/' + window.koraState().session);
      return (await r.json()).map((f) => f.name + (f.printout ? '*' : ''));
    });
    const fa = await files(a), fb = await files(b);
    t.check(fa.includes('KORA.PRN*') && fa.includes('MINE.DAT') && fa.includes('DEMOSET.COO'),
            'a holds ' + fa);
    t.check(!fb.includes('KORA.PRN*') && !fb.includes('MINE.DAT') && fb.includes('DEMOSET.COO'),
            'b holds ' + fb);
    // The printout and the whole folder come down.
    const got = await a.evaluate(async () => {
      const s = window.koraState().session;
      const prn = await (await fetch('/file/' + s + '/KORA.PRN')).text();
      const zip = new Uint8Array(await (await fetch('/zip/' + s)).arrayBuffer());
      return {prn, zipHead: String.fromCharCode(zip[0], zip[1]),
              zipText: new TextDecoder('latin1').decode(zip)};
    });
    t.check(got.prn.includes('COORDINATE FILES FOR MAP AND REGION'), 'KORA.PRN: ' + got.prn);
    t.check(got.zipHead === 'PK' && got.zipText.includes('MINE.DAT') &&
            got.zipText.includes('KORA.PRN') && got.zipText.includes('3\r\n'),
            'the zip lacks the session\'s files');
  },

  // A boundary layer uploaded from the page becomes a KORA map there, which
  // KORA then opens; a file that is no such layer is refused.
  async 'import'(browser, server) {
    const page = await t.openPage(browser, server.url);
    for (const k of ['x', 'x', 'x', 'x']) await t.press(page, k);
    const dir = t.cleanUp(t.temporaryFolder('kora-web-layer-'));
    const layer = path.join(dir, 'columbus.geojson');
    fs.copyFileSync(path.join(t.source(), 'tests', 'reference', 'columbus', 'columbus.geojson'),
                    layer);
    const trick = path.join(dir, 'trick.geojson');
    fs.writeFileSync(trick, '<OGRVRTDataSource><OGRVRTLayer name="x"><SrcDataSource>' +
                            '/etc/passwd</SrcDataSource></OGRVRTLayer></OGRVRTDataSource>');
    await page.click('#files-button');
    await (await page.$('#upload')).uploadFile(layer, trick);
    await page.waitForFunction(() => document.getElementById('files-note').textContent ===
                                     'columbus.geojson: added; trick.geojson: added');
    const answers = {};
    page.on('dialog', (d) => d.accept(answers[d.defaultValue()] || d.defaultValue()));
    answers.COLUMBUS = 'COLS';
    const makeMap = async (name) => {
      await page.waitForFunction((n) => [...document.querySelectorAll('#file-list li')]
          .some((li) => li.textContent.startsWith(n) && li.querySelector('button')), {}, name);
      await page.evaluate((n) => [...document.querySelectorAll('#file-list li')]
          .find((li) => li.textContent.startsWith(n)).querySelector('button').click(), name);
      await page.waitForFunction(() => /^(The map|No map)/.test(
          document.getElementById('files-note').textContent), {timeout: 60000});
      const said = await page.evaluate(() => document.getElementById('files-note').textContent);
      await page.evaluate(() => { document.getElementById('files-note').textContent = ''; });
      return said;
    };
    const made = await makeMap('columbus.geojson');
    t.check(made.startsWith('The map A:COLS is made.'), 'the import said: ' + made);
    const refused = await makeMap('trick.geojson');
    t.check(refused.startsWith('No map made. Maps are made here from GeoJSON'),
            'the trick said: ' + refused);
    await page.click('#files-close');
    for (const k of ['1', '2', 'A', ...'COLS', 'Enter']) await t.press(page, k);
    const shown = await t.screenText(page);
    t.check(shown.includes('MAP COORDINATES & REGION DEFINITION'),
            'KORA did not open the map made:\n' + shown);
    await t.press(page, '1');
    t.check((await t.screenText(page)).includes('LIST OF MAP COORDINATES IN A:COLS.COO'),
            'no coordinates of the map made:\n' + await t.screenText(page));
  },

  // A session killed from outside ends alone; closing a tab removes its folder.
  async 'killed-session'(browser, server) {
    const a = await t.openPage(browser, server.url);
    const b = await t.openPage(browser, server.url);
    for (const k of ['x', 'x', 'x', 'x']) { await t.press(a, k); await t.press(b, k); }
    const pids = fs.readdirSync('/proc/' + server.proc.pid + '/task').flatMap((task) =>
        fs.readFileSync('/proc/' + server.proc.pid + '/task/' + task + '/children', 'utf8')
            .trim().split(/\s+/).filter(Boolean));
    const folderOf = (pid) => fs.readlinkSync('/proc/' + pid + '/cwd');
    const sa = (await t.state(a)).session, sb = (await t.state(b)).session;
    const pa = pids.find((pid) => folderOf(pid).endsWith(sa));
    const pb = pids.find((pid) => folderOf(pid).endsWith(sb));
    t.check(pa && pb, 'the sessions\' processes are not children of the server: ' + pids);
    const folderA = folderOf(pa), folderB = folderOf(pb);
    process.kill(Number(pa), 'SIGKILL');
    const ended = await t.waitFor(a, (s) => s.ended !== null, 'the end of the killed session');
    t.check(/stopped/.test(ended.ended), 'the page says ' + ended.ended);
    // The other session and the server go on.
    await t.press(b, '1');
    t.check((await t.screenText(b)).includes('GEOBASE FORMATION'), 'b stopped with a');
    const status = await new Promise((done) => http.get(server.url, (r) => done(r.statusCode)));
    t.check(status === 200, 'the server answers ' + status);
    t.check(fs.existsSync(folderA), 'a\'s folder went before its tab closed');
    await a.close();
    const start = Date.now();
    while (fs.existsSync(folderA) && Date.now() - start < 5000) {
      await new Promise((r) => setTimeout(r, 20));
    }
    t.check(!fs.existsSync(folderA), 'a\'s folder stayed after its tab closed');
    t.check(fs.existsSync(folderB), 'b\'s folder went with a\'s');
  },

  // No name reaches outside the session's folder: not at KORA's questions,
  // not in the server's addresses.
  async 'refused-paths'(browser, server) {
    const script = '    12A..\\..\\etc\\passwd\r\\etc\\passwd\r';
    const screens = t.headlessRun(script);
    const page = await t.openPage(browser, server.url);
    await typeAndCompare(page, script, screens);
    const shown = await t.screenText(page);
    t.check(shown.includes('not found'), 'the stem outside the folder was found:\n' + shown);
    const session = (await t.state(page)).session;
    const raw = (method, target) => new Promise((done) => {
      const u = new URL(server.url);
      const req = http.request({host: u.hostname, port: u.port, method, path: target},
                               (r) => { r.resume(); done(r.statusCode); });
      req.end(method === 'POST' ? 'x' : undefined);
    });
    for (const [method, target] of [
      ['POST', '/upload/' + session + '/..\\..\\etc'],
      ['POST', '/upload/' + session + '/..%5C..%5Cetc'],
      ['POST', '/upload/' + session + '/.profile'],
      ['GET', '/file/' + session + '/../../etc/passwd'],
      ['GET', '/file/' + session + '/%2e%2e%2fetc%2fpasswd'],
      ['GET', '/file/' + session + '/..'],
    ]) {
      const status = await raw(method, target);
      t.check(status === 400, method + ' ' + target + ' answered ' + status);
    }
    t.check(await raw('GET', '/file/' + session + '/DEMOSET.COO') === 200, 'a plain name refused');
    t.check(await raw('GET', '/files/0123456789abcdef0123456789abcdef') === 404,
            'a made-up session answered');
  },

  // The bound on sessions, the secret in the address, the loopback rule.
  async 'limits'(browser) {
    const one = await t.startServer(['--sessions', '1']);
    try {
      const a = await t.openPage(browser, one.url);
      const b = await browser.newPage();
      await b.goto(one.url);
      const full = await b.evaluate(() => document.body.textContent);
      t.check(full.includes('KORA is full'), 'the second tab shows ' + full);
      await a.close();
      await new Promise((r) => setTimeout(r, 200));
      const again = await t.openPage(browser, one.url);
      t.check((await t.state(again)).session, 'no session once the first tab closed');
    } finally {
      t.check(await one.stop() === 0, 'the server of one session did not end cleanly');
    }
    const secret = await t.startServer(['--token', 's3cret']);
    try {
      t.check(secret.url.endsWith('/?token=s3cret'), 'announced ' + secret.url);
      const bare = secret.url.replace('?token=s3cret', '');
      const code = (u) => new Promise((done) => http.get(u, (r) => { r.resume(); done(r.statusCode); }));
      t.check(await code(bare) === 403, 'the page without the secret');
      t.check(await code(bare + '?token=wrong') === 403, 'the page with a wrong secret');
      const page = await t.openPage(browser, secret.url);
      t.check((await t.state(page)).session, 'no session with the secret');
      const refused = await page.evaluate(() => new Promise((done) => {
        const ws = new WebSocket('ws://' + location.host + '/session');
        ws.onmessage = () => done('a message');
        ws.onclose = () => done('closed');
      }));
      t.check(refused === 'closed', 'a session without the secret: ' + refused);
    } finally {
      t.check(await secret.stop() === 0, 'the server with a secret did not end cleanly');
    }
    // Unusable options end at once with status 2 and say why.
    for (const [args, said] of [
      [['--listen', '0.0.0.0:0'], '--token'],
      [['--listen', 'nowhere'], '--listen'],
      [['--listen', '127.0.0.1:70000'], '--listen'],
      [['--sessions', '0'], '--sessions'],
      [['--idle', 'soon'], '--idle'],
      [['--data', '/nonexistent/kora'], 'data folder'],
      [['--clock', '13-45-2026 09:00:00'], '--clock'],
      [['--token', 'a b'], '--token'],
      [['--frobnicate', '1'], 'unknown option'],
    ]) {
      const run = require('child_process').spawnSync(t.kora(), ['serve', ...args],
                                                     {encoding: 'utf8', timeout: 10000});
      t.check(run.status === 2 && run.stderr.includes(said),
              'kora serve ' + args.join(' ') + ': status ' + run.status + ', ' + run.stderr);
    }
  },
};

async function main() {
  const name = process.argv[2];
  if (!(name in cases)) {
    console.error('no case ' + name + '; the cases: ' + Object.keys(cases).join(', '));
    process.exit(2);
  }
  const browser = await t.launchBrowser();
  const server = await t.startServer();
  let failed = null;
  try {
    await cases[name](browser, server);
  } catch (e) {
    failed = e;
  }
  await browser.close();
  const status = await server.stop();
  t.cleanUpAll();
  if (!failed && status !== 0) failed = new Error('the server ended with status ' + status);
  if (failed) {
    console.error('FAILED ' + name + ': ' + (failed.stack || failed));
    process.exit(1);
  }
  console.log('passed ' + name);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
