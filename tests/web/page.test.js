// The page's own habits in headless Chromium: the CJK font only for Chinese and Korean, a refit on
// resize, one game per browser profile, a hidden tab pausing the round, and a clear message without
// WebGL 2.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const PHONE = {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
const PLAYING = 0, PAUSE = 1, PAUSE_MENU = 3;

let server;
test.before(async () => { server = await h.serve(); });
test.after(() => server && server.stop());

async function message(page) {
  return page.evaluate(() => {
    const m = document.getElementById('message');
    return getComputedStyle(m).display !== 'none' ? m.textContent : '';
  });
}

test('one page: the font by language, a refit on resize, a second tab refused, a hidden tab pauses', async () => {
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, PHONE);
    const fonts = [];
    page.on('request', (r) => { if (/wqy/.test(r.url())) fonts.push(r.url()); });
    await page.goto(server.url + '?lang=en&seed=7&autostart=arcade', {waitUntil: 'load'});
    await h.waitFor(page, 'the round', (s) => s.state === PLAYING && s.gloves, 30000);
    assert.deepEqual(fonts, [], 'English fetches no CJK font');

    // A phone turned upright: the canvas takes the new size at the pixel ratio.
    await page.setViewport({...PHONE, width: 390, height: 844});
    await h.waitFor(page, 'the refit', (s) => s.pixels[0] === 780 && s.pixels[1] === 1688, 10000);

    const second = await h.openPage(browser, PHONE);
    await second.goto(server.url, {waitUntil: 'load'});
    await second.waitForFunction(() => getComputedStyle(document.getElementById('message')).display !== 'none',
      {timeout: 10000});
    assert.match(await message(second), /already open in another tab/);
    assert.equal(await second.evaluate(() => Boolean(window.Module && Module.calledRun)), false);
    await second.close();

    await page.bringToFront();
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', {value: true, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const s = await h.waitFor(page, 'the pause screen', (t) => t.state === PAUSE && t.menu === PAUSE_MENU, 5000);
    assert.equal(s.state, PAUSE);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('Korean fetches the CJK font', async () => {
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, PHONE);
    const fonts = [];
    page.on('requestfinished', (r) => { if (/wqy-microhei\.ttc$/.test(r.url()) && r.response().ok()) fonts.push(r.url()); });
    // The code held back, so the font (and the saves) come before it: their files must still be written.
    await page.setRequestInterception(true);
    const holdCode = (r) => (/\.wasm$/.test(r.url()) ? setTimeout(() => r.continue(), 400) : r.continue());
    page.on('request', holdCode);
    await page.goto(server.url + '?lang=ko', {waitUntil: 'load'});
    await h.waitFor(page, 'the game', (t) => t.frames > 5, 30000);
    assert.equal(fonts.length, 1);
    assert.equal(await page.evaluate(() => Module.FS.stat('/usr/share/fonts/truetype/wqy/wqy-microhei.ttc').size), 5177387);
    // Korean was the game's language: the next load fetches the font whatever the browser's language.
    page.off('request', holdCode);
    await page.setRequestInterception(false);
    await h.sleep(1000);
    await page.goto(server.url, {waitUntil: 'load'});
    await h.waitFor(page, 'the game again', (t) => t.frames > 5, 30000);
    assert.equal(fonts.length, 2);
  } finally {
    await browser.close();
  }
});

// A browser that withholds what the game needs or keeps: each stub is what such a browser offers.
const WITHHELD = [
  {name: 'without WebGL 2 the page says so, and loads no game', url: '',
    stub: () => {
      // A browser that has WebGL 1 at most.
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    },
    check: async (page) => {
      assert.match(await message(page), /needs WebGL 2/);
      assert.equal(await page.evaluate(() => Boolean(window.Module)), false, 'the game is not loaded');
    }},
  {name: 'with storage refused the game plays from memory and says progress cannot be saved', url: '?seed=7',
    stub: () => {
      // As in a private window that refuses IndexedDB.
      indexedDB.open = function () {
        const req = {};
        setTimeout(() => {
          req.error = new DOMException('refused', 'QuotaExceededError');
          if (req.onerror) req.onerror({target: req, preventDefault() {}});
        }, 0);
        return req;
      };
    },
    check: async (page) => {
      const s = await h.waitFor(page, 'the notice', (t) => t.arcade && t.save_notice, 30000);
      assert.equal(s.menu, 0);
      assert.deepEqual(page.errors, []);
    }},
];

test('a browser that withholds WebGL 2 or storage', async (t) => {
  const browser = await h.launch(h.freshProfile());
  try {
    for (const c of WITHHELD) {
      await t.test(c.name, async () => {
        const page = await h.openPage(browser, PHONE);
        await page.evaluateOnNewDocument(c.stub);
        await page.goto(server.url + c.url, {waitUntil: 'load'});
        await c.check(page);
        await page.close();
      });
    }
  } finally {
    await browser.close();
  }
});
