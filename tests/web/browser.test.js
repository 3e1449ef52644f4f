// The web build in headless Chromium, served on loopback: played with a mouse on a desktop-sized
// page and with fingers on phone-sized ones, saved data across reloads and a browser restart, and
// offline play after one visit. Run by scripts/test after scripts/web.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const PLAYING = 0, NOT_START = 2, MAIN_MENU = 0;
const VIEWPORTS = [
  {name: 'desktop 1280x720, mouse', viewport: {width: 1280, height: 720}, touch: false},
  {name: 'phone 844x390, touch', viewport: {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2}, touch: true, reload: true},
  {name: 'phone 390x844, touch', viewport: {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2}, touch: true},
];

let server;
test.before(async () => { server = await h.serve(); });
test.after(() => server && server.stop());

// One finger or the mouse, the same way for the tests.
function pointer(page, touch) {
  return touch
    ? {down: (x, y) => page.touchscreen.touchStart(x, y), move: (x, y) => page.touchscreen.touchMove(x, y),
       up: () => page.touchscreen.touchEnd()}
    : {down: async (x, y) => { await page.mouse.move(x, y); await page.mouse.down(); },
       move: (x, y) => page.mouse.move(x, y), up: () => page.mouse.up()};
}

async function menuDrawn(page) {
  const s = await h.waitFor(page, 'the main menu', (s) => s.frames > 20 && s.menu === MAIN_MENU && s.arcade);
  await h.sleep(1000);  // the menu flies in
  // A drawn menu is a picture of many colours; a blank or single-colour canvas compresses to little.
  const shot = await page.screenshot({type: 'png'});
  assert.ok(shot.length > 40000, `the menu looks blank (${shot.length} bytes of PNG)`);
  return s;
}

async function startArcade(page, touch) {
  const s = await h.state(page);
  const [x, y] = await h.css(page, s.arcade);
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  return h.waitFor(page, 'the round to start', (s) => s.state === PLAYING && s.gloves, 20000);
}

for (const {name, viewport, touch, reload} of VIEWPORTS) {
  test(`a round plays in a page at ${name}${reload ? ', and its coins survive a reload' : ''}`, async () => {
    const browser = await h.launch(h.freshProfile());
    try {
      const page = await h.openPage(browser, viewport);
      await page.goto(server.url + '?seed=7', {waitUntil: 'load'});
      const menu = await menuDrawn(page);
      const ratio = await page.evaluate(() => window.devicePixelRatio);
      assert.deepEqual(menu.pixels, [viewport.width * ratio, viewport.height * ratio], 'the canvas is at the pixel ratio');
      // The menu's idle frames make the sounds, so no round stops to make one.
      await h.waitFor(page, 'every sound made while the menu waits', (t) => t.sounds[0] === t.sounds[1], 15000);
      let s = await startArcade(page, touch);

      // A drag of 30% of the page's width moves the gloves all the way under the finger (an upright
      // phone's narrow goal too: its gloves reach that far before the post stops them).
      const p = pointer(page, touch);
      const [gx, gy] = await h.css(page, s.gloves);
      await p.down(gx, gy);
      for (let i = 1; i <= 10; i++) { await p.move(gx - i * viewport.width * 0.03, gy); await h.sleep(30); }
      const want = (gx - viewport.width * 0.3) * ratio;
      // Within a few pixels: a goal shakes the camera.
      s = await h.waitFor(page, `the gloves under the finger at ${want}`, (t) => Math.abs(t.gloves[0] - want) < 20, 5000);

      // Follow the balls until one is caught (coins for it), then leave the goal open until one goes in.
      let at = [gx, gy];
      const end = Date.now() + 60000;
      while (Date.now() < end) {
        s = await h.state(page);
        if (s.collected > 0) break;
        const aim = s.ball_cross || s.ball_on_goal;
        if (aim) {
          at = await h.css(page, aim);
          await p.move(at[0], at[1]);
        }
        await h.sleep(30);
      }
      assert.ok(s.collected > 0, `no ball was caught: ${JSON.stringify(s)}`);
      const lives = s.lives;
      const corner = [viewport.width * 0.02, viewport.height * 0.1];
      for (let i = 1; i <= 10; i++) {
        await p.move(at[0] + (corner[0] - at[0]) * i / 10, at[1] + (corner[1] - at[1]) * i / 10);
        await h.sleep(30);
      }
      await p.up();
      const after = await h.waitFor(page, 'a goal', (t) => t.lives < lives, 60000);
      assert.deepEqual(page.errors, [], 'console errors');

      // The coins of the catch are saved: a reload finds them.
      if (reload) {
        // The copy to IndexedDB runs after the commit, in the background.
        await page.waitForFunction(() => Module.safehandsSaved(), {timeout: 30000});
        await page.reload({waitUntil: 'load'});
        // The coins are read when the Game scene loads, after the logo.
        const again = await h.waitFor(page, 'the main menu after the reload', (t) => t.arcade && t.menu === MAIN_MENU);
        assert.equal(again.coins, after.coins);
        assert.ok(again.coins > 0);
        assert.deepEqual(page.errors, [], 'console errors after the reload');
      }
    } finally {
      await browser.close();
    }
  });
}

test('the rating dialog asks on the third load, across a browser restart', async () => {
  const profile = h.freshProfile();
  let browser = await h.launch(profile);
  const seen = [];
  try {
    const page = await h.openPage(browser, VIEWPORTS[1].viewport);
    for (let load = 1; load <= 2; load++) {
      if (load === 1) await page.goto(server.url, {waitUntil: 'load'});
      else await page.reload({waitUntil: 'load'});
      await h.waitFor(page, `load ${load}`, (t) => t.frames > 30 && t.state === NOT_START);
      await h.sleep(2500);
      seen.push((await h.state(page)).rating);
      await h.sleep(500);
    }
  } finally {
    await browser.close();
  }
  browser = await h.launch(profile);
  try {
    const page = await h.openPage(browser, VIEWPORTS[1].viewport);
    await page.goto(server.url, {waitUntil: 'load'});
    const s = await h.waitFor(page, 'the rating dialog', (t) => t.rating, 20000).catch((e) => e);
    seen.push(s instanceof Error ? String(s) : s.rating);
  } finally {
    await browser.close();
  }
  assert.deepEqual(seen, [false, false, true]);
});

test('after one visit the game starts offline', async () => {
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, VIEWPORTS[0].viewport);
    await page.goto(server.url, {waitUntil: 'load'});
    await h.waitFor(page, 'the game', (t) => t.frames > 5);
    // The service worker has the whole site once it is active.
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 100 && !(await caches.keys()).some((k) => k.startsWith('safehands-')); i++)
        await new Promise((r) => setTimeout(r, 100));
    });
    await page.setOfflineMode(true);
    await page.reload({waitUntil: 'load'});
    const s = await h.waitFor(page, 'the game offline', (t) => t.frames > 5 && t.menu === MAIN_MENU);
    assert.ok(s.frames > 5);
    assert.deepEqual(page.errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e)), []);
  } finally {
    await browser.close();
  }
});
