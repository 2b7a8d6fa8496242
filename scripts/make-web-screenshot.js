// Makes docs/kora-in-the-browser.png again: the DEMOSET map in KORA's page,
// as headless chromium shows it. Run from the top of the working copy after
// a build:  node scripts/make-web-screenshot.js --kora build/app/kora --source .
'use strict';

const fs = require('fs');
const path = require('path');
const t = require('../tests/web/browser/support.js');

async function main() {
  const browser = await t.launchBrowser();
  const server = await t.startServer();
  const page = await t.openPage(browser, server.url, {width: 1400, height: 1000});
  const script = fs.readFileSync(path.join(t.source(), 'scripts', 'demoset-map.keys'), 'utf8');
  for (const key of t.browserKeys(script)) {
    await t.press(page, key);
    if ((await t.state(page)).graphics && (await t.screenText(page)).includes('P/pan')) break;
  }
  await page.screenshot({path: path.join(t.source(), 'docs', 'kora-in-the-browser.png')});
  await browser.close();
  await server.stop();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
