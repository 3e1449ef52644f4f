// A phone's habits in headless Chromium: what the first tap unlocks (full screen, the landscape lock
// where the browser has one, sound), two fingers on the gloves, and a hidden tab that comes back
// after a long spell with no leap in the game's time.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const PHONE = {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
const PLAYING = 0, PAUSE = 1, MAIN_MENU = 0, PAUSE_MENU = 3;

let server;
test.before(async () => { server = await h.serve(); });
test.after(() => server && server.stop());

// What the page and SDL's sound say, and how loud the last buffers SDL filled were.
function pageFacts(page) {
  return page.evaluate(() => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    return {fullscreen: Boolean(document.fullscreenElement), audio: ctx ? ctx.state : 'none',
      peak: window.soundPeak || 0, locks: window.orientationLocks.slice(), rejections: window.rejections.slice()};
  });
}

test('a phone: the first tap, two fingers, and a long hidden spell', async () => {
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, PHONE);
    await page.evaluateOnNewDocument(() => {
      // Sound waits for a tap, as on a phone (headless Chromium runs every AudioContext at once,
      // whatever --autoplay-policy says).
      const Real = window.AudioContext;
      window.AudioContext = window.webkitAudioContext = class extends Real {
        constructor(...args) {
          super(...args);
          this.suspend();
        }
      };
      window.orientationLocks = [];
      window.rejections = [];
      window.addEventListener('unhandledrejection', (e) => window.rejections.push(String(e.reason)));
      // Recorded, then left to the browser (headless Chromium refuses it: NotSupportedError).
      if (screen.orientation && screen.orientation.lock) {
        const lock = screen.orientation.lock.bind(screen.orientation);
        screen.orientation.lock = (o) => {
          window.orientationLocks.push({o, fullscreen: Boolean(document.fullscreenElement)});
          return lock(o);
        };
      }
    });
    await page.goto(server.url + '?seed=7', {waitUntil: 'load'});
    let s = await h.waitFor(page, 'the main menu', (t) => t.frames > 20 && t.menu === MAIN_MENU && t.arcade);
    await h.sleep(1000);  // the menu flies in

    // Listen to what SDL mixes: the peak of every buffer it hands the browser.
    await page.evaluate(() => {
      const node = Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
      const fill = node.onaudioprocess;
      node.onaudioprocess = (e) => {
        fill(e);
        const out = e.outputBuffer.getChannelData(0);
        for (let i = 0; i < out.length; i++) window.soundPeak = Math.max(window.soundPeak || 0, Math.abs(out[i]));
      };
    });
    let f = await pageFacts(page);
    assert.deepEqual([f.fullscreen, f.audio, f.peak], [false, 'suspended', 0], 'before any tap');

    const [ax, ay] = await h.css(page, s.arcade);
    await page.touchscreen.tap(ax, ay);
    s = await h.waitFor(page, 'the round', (t) => t.state === PLAYING && t.gloves, 20000);
    await page.waitForFunction(() => window.soundPeak > 0.01, {timeout: 10000}).catch(() => {});
    f = await pageFacts(page);
    assert.equal(f.fullscreen, true, 'the tap went full screen');
    assert.equal(f.audio, 'running', 'the tap started the sound');
    assert.ok(f.peak > 0.01, `the round's clips are heard (peak ${f.peak})`);
    assert.deepEqual(f.locks, [{o: 'landscape', fullscreen: true}], 'landscape is asked for once, in full screen');
    assert.deepEqual(f.rejections, [], 'a refused lock is handled');

    // Two fingers: the gloves follow the first finger down, whatever the second one does, and the
    // second once it is the only one left. (Within a few pixels: a goal shakes the camera.)
    const cdp = await page.target().createCDPSession();
    const ratio = PHONE.deviceScaleFactor;
    const [gx, gy] = await h.css(page, s.gloves);
    const A = (x) => ({x, y: gy, id: 1}), B = (x) => ({x, y: gy, id: 2});
    const steps = [
      ['first finger down', 'touchStart', [A(gx - 100)], gx - 100],
      ['second finger down', 'touchStart', [A(gx - 100), B(gx + 150)], gx - 100],
      ['second finger moves', 'touchMove', [A(gx - 100), B(gx + 200)], gx - 100],
      ['first finger moves', 'touchMove', [A(gx - 50), B(gx + 200)], gx - 50],
      ['second finger lifted', 'touchEnd', [B(gx + 200)], gx - 50],
      ['second finger down again', 'touchStart', [A(gx - 50), B(gx + 120)], gx - 50],
      ['first finger lifted', 'touchEnd', [A(gx - 50)], gx + 120],
      ['second finger moves alone', 'touchMove', [B(gx + 80)], gx + 80],
    ];
    for (const [what, type, touchPoints, want] of steps) {
      await cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
      await h.sleep(250);  // a few physics steps
      const t = await h.state(page);
      assert.ok(Math.abs(t.gloves[0] - want * ratio) < 20, `${what}: gloves at ${t.gloves[0]}, not ${want * ratio}`);
    }
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await h.sleep(250);
    assert.ok(Math.abs((await h.state(page)).gloves[0] - (gx + 80) * ratio) < 20, 'all lifted: the gloves stay');

    // Another tab in front hides this one, which the browser then freezes for a long spell, as a
    // phone's browser does with a tab in the background.
    const before = await h.state(page);
    const other = await browser.newPage();
    await other.bringToFront();
    const paused = await h.waitFor(page, 'the pause screen', (t) => t.state === PAUSE && t.menu === PAUSE_MENU, 5000);
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    await cdp.send('Page.setWebLifecycleState', {state: 'frozen'});
    const away = Date.now();
    await h.sleep(5000);
    await cdp.send('Page.setWebLifecycleState', {state: 'active'});
    await page.bringToFront();
    await other.close();
    // A loaded machine may take a while to give the shown tab its frames again.
    const back = await h.waitFor(page, 'frames to run again', (t) => t.frames > paused.frames + 5, 15000);
    const wall = (Date.now() - away) / 1000;
    assert.equal(back.state, PAUSE, 'the round waits on its pause screen');
    assert.ok(back.unscaled_time - paused.unscaled_time < 2.5,
      `${wall.toFixed(1)} s away moved the game's clock by ${(back.unscaled_time - paused.unscaled_time).toFixed(2)} s`);
    assert.ok(Math.abs(back.time - paused.time) < 0.01, 'the paused round\'s clock stands still');
    assert.ok(back.time - before.time < 1, 'and did not leap on the way to the pause');
    if (paused.ball && back.ball) assert.deepEqual(back.ball.slice(2), paused.ball.slice(2), 'the ball stands still');
    assert.deepEqual(page.errors, [], 'console errors');
  } finally {
    await browser.close();
  }
});
