// How the page starts the game: the code compiled as it arrives (or, from a host that serves it with
// the wrong type, from the whole file), the sound device opened once the first frame is up, and the
// first frame's language.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const PHONE = {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2};

let server;
test.before(async () => { server = await h.serve(); });
test.after(() => server && server.stop());

test('a host that serves the code as plain bytes still starts the game', async () => {
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, PHONE);
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warn' || m.type() === 'warning') warnings.push(m.text()); });
    const code = fs.readFileSync(path.join(h.site, 'safehands-web.wasm'));
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (/safehands-web\.wasm$/.test(r.url())) {
        r.respond({status: 200, contentType: 'application/octet-stream', body: code});
      } else {
        r.continue();
      }
    });
    await page.goto(server.url + '?seed=7', {waitUntil: 'load'});
    await h.waitFor(page, 'the game', (s) => s.frames > 5, 30000);
    assert.ok(warnings.some((w) => /compiling the whole file/.test(w)), warnings.join('\n'));
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('code the browser cannot compile (too old for it) gets a message, not a blank page', async () => {
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, PHONE);
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (/safehands-web\.wasm$/.test(r.url())) {
        // A module header, then a section this browser does not know.
        r.respond({status: 200, contentType: 'application/wasm', body: Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 0x7f, 1, 0])});
      } else {
        r.continue();
      }
    });
    await page.goto(server.url, {waitUntil: 'load'});
    await page.waitForFunction(() => getComputedStyle(document.getElementById('message')).display !== 'none',
      {timeout: 10000});
    assert.match(await page.$eval('#message', (m) => m.textContent), /needs a newer browser/);
  } finally {
    await browser.close();
  }
});

test('the sound device opens after the first frame and plays from the first tap', async () => {
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, PHONE);
    await page.goto(server.url + '?seed=7', {waitUntil: 'load'});
    await h.waitFor(page, 'the logo', (s) => s.frames > 5, 30000);
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode,
      {timeout: 10000});
    await page.touchscreen.tap(422, 195);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', {timeout: 10000});
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

// The logo's first frame comes before the saved data is read: it speaks the language the game last
// spoke in this browser, which the saves then confirm.
test('the first frame speaks the language the game last spoke here', async () => {
  const browser = await h.launch(h.freshProfile());
  try {
    let page = await h.openPage(browser, PHONE);
    await page.goto(server.url + '?seed=7&lang=ko', {waitUntil: 'load'});
    const s = await h.waitFor(page, 'the menu in Korean', (x) => x.menu === 0 && x.arcade && x.language === 'ko', 30000);
    assert.equal(s.first_language, 'ko');  // the browser's language, given by the address
    await page.waitForFunction(() => localStorage.getItem('safehands-language') === 'ko' && Module.safehandsSaved(),
      {timeout: 10000});
    assert.deepEqual(page.errors, []);
    await page.close();
    // Without ?lang= the browser's language is English; the first frame already speaks Korean.
    page = await h.openPage(browser, PHONE);
    await page.goto(server.url + '?seed=7', {waitUntil: 'load'});
    const again = await h.waitFor(page, 'the menu', (x) => x.menu === 0 && x.arcade, 30000);
    assert.equal(again.first_language, 'ko');
    assert.equal(again.language, 'ko');
    assert.equal(await page.evaluate(() => navigator.language.slice(0, 2)), 'en');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

// What the benchmark calls the first frame is the logo itself, not a cleared canvas.
test('the first frame draws the logo', async () => {
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, PHONE);
    // The canvas as the first frame left it, taken in the same task (before the browser shows it).
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'Module', {configurable: true, get() { return undefined; }, set(m) {
        const shown = m.safehandsOnFirstFrame;
        m.safehandsOnFirstFrame = function (...args) {
          window.firstFrameShot = document.getElementById('canvas').toDataURL();
          return shown.apply(this, args);
        };
        Object.defineProperty(window, 'Module', {value: m, writable: true, configurable: true});
      }});
    });
    await page.goto(server.url + '?seed=7', {waitUntil: 'load'});
    await page.waitForFunction(() => window.firstFrameShot, {timeout: 30000});
    const seen = await page.evaluate(async () => {
      const img = new Image();
      img.src = window.firstFrameShot;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      let gold = 0, white = 0;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i] > 230 && d[i + 1] > 170 && d[i + 1] < 220 && d[i + 2] < 90) gold++;  // the emblem's rim
        if (d[i] > 240 && d[i + 1] > 240 && d[i + 2] > 240) white++;  // the title, the ball
      }
      return {gold, white, pixels: d.length / 4};
    });
    assert.ok(seen.gold > 2000 && seen.white > 2000, JSON.stringify(seen));
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});
