// How the page starts the game: the code compiled as it arrives (or, from a host that serves it with
// the wrong type, from the whole file), and the sound device opened once the first frame is up.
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
