// The web build against a trivial WebGL 2 page (bench/web/trivial.html), in the same headless
// Chromium, both served the same way (scripts/web --serve), each in a fresh profile: time from
// navigation to the first drawn frame (the game's is its logo), to the game's main menu (after the
// logo scene, which lasts as long as the logo sound), the start-up's timeline (the page's
// safehands:* marks), and the main thread's CPU time per frame (the game's during a round).
// Run: scripts/web && node bench/web/run.js   (SwiftShader's figures say nothing about a phone's GPU)
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('../../tests/web/harness');

const RUNS = Number(process.env.RUNS || 3);
const VIEWPORT = {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2};

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function trivial(browser, url) {
  const page = await h.openPage(browser, VIEWPORT);
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.firstFrame, {timeout: 60000, polling: 'raf'});
  const first = await page.evaluate(() => window.firstFrame);  // ms since navigation
  await page.evaluate(() => { window.frameMs = 0; window.framesTimed = 0; });
  await h.sleep(5000);
  const frame = await page.evaluate(() => window.frameMs / window.framesTimed);
  await page.close();
  return {first, frame};
}

async function game(browser, url) {
  let page = await h.openPage(browser, VIEWPORT);
  await page.goto(url, {waitUntil: 'load'});
  // The first frame that shows the main menu, seen from the page's own animation frames.
  await page.waitForFunction(() => {
    if (!(window.Module && Module.calledRun)) return false;
    const s = JSON.parse(Module.UTF8ToString(Module._SafeHandsState()));
    if (s.menu === 0 && s.arcade && s.frames > 0) window.menuAt = performance.now();
    return window.menuAt;
  }, {timeout: 60000, polling: 'raf'});
  // The first frame of all is the logo's; the menu follows the logo scene.
  const [menu, first, timeline] = await page.evaluate(() => {
    const points = {};
    for (const r of performance.getEntriesByType('resource')) {
      const name = r.name.replace(/^.*\//, '');
      if (/^safehands-web\.(js|wasm|data)$/.test(name)) points[name + ' fetched'] = r.responseEnd;
    }
    for (const m of performance.getEntriesByType('mark')) {
      if (m.name.startsWith('safehands:')) points[m.name.slice(10)] = m.startTime;
    }
    return [window.menuAt, Module.safehandsFirstFrame, points];
  });
  await page.close();
  page = await h.openPage(browser, VIEWPORT);
  await page.goto(url + '&autostart=arcade', {waitUntil: 'load'});
  await h.waitFor(page, 'the round', (s) => s.state === 0);
  await h.state(page);  // starts the game's frame figures afresh
  await h.sleep(5000);
  const frame = (await h.state(page)).frame_ms;
  await page.close();
  return {first, menu, timeline, frame};
}

(async () => {
  // The trivial page is served from the same site folder.
  fs.copyFileSync(path.join(__dirname, 'trivial.html'), path.join(h.site, 'trivial.html'));
  const server = await h.serve();
  const results = {game: [], trivial: []};
  try {
    for (let i = 0; i < RUNS; i++) {
      for (const which of ['trivial', 'game']) {
        const browser = await h.launch(h.freshProfile());
        try {
          const r = which === 'trivial' ? await trivial(browser, server.url + 'trivial.html')
                                        : await game(browser, server.url + '?seed=7');
          results[which].push(r);
        } finally {
          await browser.close();
        }
      }
    }
  } finally {
    server.stop();
    fs.rmSync(path.join(h.site, 'trivial.html'), {force: true});
  }
  const summary = {};
  for (const k of Object.keys(results)) {
    summary[k] = {first_frame_ms: median(results[k].map((r) => r.first)), frame_cpu_ms: median(results[k].map((r) => r.frame))};
  }
  const runs = results.game;
  summary.game.menu_ms = median(runs.map((r) => r.menu));
  summary.game.menu_after_first_frame_ms = median(runs.map((r) => r.menu - r.first));
  // Each point's median over the runs, in the order they come.
  const points = Object.keys(runs[0].timeline).filter((p) => runs.every((r) => p in r.timeline));
  summary.game.timeline_ms = Object.fromEntries(points.map((p) => [p, median(runs.map((r) => r.timeline[p]))])
    .sort((a, b) => a[1] - b[1]));
  summary.first_frame_ratio = summary.game.first_frame_ms / summary.trivial.first_frame_ms;
  // Each run's pair (the game and the trivial page loaded one after the other): the spread the load gives.
  summary.first_frame_ratio_runs = runs.map((r, i) => Math.round(100 * r.first / results.trivial[i].first) / 100);
  summary.menu_ratio = summary.game.menu_ms / summary.trivial.first_frame_ms;
  summary.frame_ratio = summary.game.frame_cpu_ms / summary.trivial.frame_cpu_ms;
  console.log(JSON.stringify({runs: RUNS, viewport: VIEWPORT, ...summary}, null, 2));
})();
