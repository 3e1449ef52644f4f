// A browser killed outright while the game saves and copies its data folder to IndexedDB: the next
// start finds one of the whole states the game saved, never a torn one, and plays.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const MAIN_MENU = 0, NOT_START = 2;

let server;
test.before(async () => { server = await h.serve(); });
test.after(() => server && server.stop());

test('a browser killed mid-copy starts again from a whole saved state', async () => {
  const profile = h.freshProfile();
  // Kills early and late in a run of saves (each press of F9 commits coins, experience and any level
  // bonus, and the copy follows).
  const killAfterMs = [250, 900, 1800];
  // Every balance the game held between two frames: the only states a copy can have taken.
  const whole = new Set();
  let first = null, last = null, copied = null;
  for (let attempt = 0; attempt <= killAfterMs.length; attempt++) {
    const browser = await h.launch(profile);
    let killed = false;
    try {
      const page = await h.openPage(browser, {width: 1280, height: 720});
      await page.goto(server.url + '?seed=7&developer=1', {waitUntil: 'load'});
      const s = await h.waitFor(page, `the main menu, start ${attempt + 1}`,
        (t) => t.frames > 20 && t.state === NOT_START && t.menu === MAIN_MENU && t.arcade);
      if (last !== null) {
        assert.ok(whole.has(s.coins), `start ${attempt + 1}: ${s.coins} coins was never a whole state`);
        assert.ok(s.coins >= copied, `start ${attempt + 1}: ${s.coins} coins, fewer than the ${copied} copied before`);
      }
      assert.deepEqual(page.errors, [], `start ${attempt + 1}: console errors`);
      if (first === null) first = s.coins;
      last = s.coins;
      if (attempt === killAfterMs.length) break;

      // Sampled once per animation frame, as the game's own frames run.
      await page.exposeFunction('sawCoins', (c) => whole.add(c));
      await page.evaluate(() => {
        let seen;
        const tick = () => {
          const c = JSON.parse(Module.UTF8ToString(Module._SafeHandsState())).coins;
          if (c !== seen) window.sawCoins(seen = c);
          requestAnimationFrame(tick);
        };
        tick();
      });
      // One grant copied for certain, then a run of them cut short by the kill.
      await page.keyboard.press('F9');
      await page.waitForFunction((c) => JSON.parse(Module.UTF8ToString(Module._SafeHandsState())).coins > c,
        {timeout: 10000}, s.coins);
      await page.waitForFunction(() => Module.safehandsSaved(), {timeout: 10000});
      copied = (await h.state(page)).coins;
      const until = Date.now() + killAfterMs[attempt];
      while (Date.now() < until) {
        await page.keyboard.press('F9');
        await h.sleep(15);
      }
      // The whole browser, every process of it, at once.
      process.kill(-browser.process().pid, 'SIGKILL');
      killed = true;
      await new Promise((r) => (browser.process().exitCode !== null || browser.process().signalCode
        ? r() : browser.process().once('exit', r)));
    } finally {
      if (!killed) await browser.close();
    }
  }
  assert.ok(whole.size > 10 && last > first, `too few grants to tell: ${last} of ${[...whole]}`);
});
