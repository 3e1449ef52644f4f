// The README's pictures of the web build on a phone-sized page (844x390, touch): the main menu and a
// round in progress. Run: scripts/web && node bench/web/screenshots.js [docs]
'use strict';
const path = require('path');
const h = require('../../tests/web/harness');

(async () => {
  const out = path.resolve(process.argv[2] || path.join(h.root, 'docs'));
  const server = await h.serve();
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
    await page.goto(server.url + '?seed=7', {waitUntil: 'load'});
    await h.waitFor(page, 'the main menu', (s) => s.arcade && s.menu === 0 && s.frames > 20);
    await h.sleep(2000);
    await page.screenshot({path: path.join(out, 'web-phone-menu.png')});
    await page.goto(server.url + '?seed=7&autostart=arcade', {waitUntil: 'load'});
    await h.waitFor(page, 'a ball in flight', (s) => s.state === 0 && s.ball && s.ball[4] < 6, 30000);
    await page.screenshot({path: path.join(out, 'web-phone-round.png')});
  } finally {
    await browser.close();
    server.stop();
  }
})();
