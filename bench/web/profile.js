// Where a round frame's main-thread time goes in the browser: the WebGL calls per frame (each
// method of the context counted from the page) and a CPU profile of the round (Chrome's format, open
// it in DevTools' Performance panel). Names show only in a build linked with --profiling-funcs.
// Run: scripts/web && node bench/web/profile.js [OUT.cpuprofile]
//   SAFEHANDS_SITE=DIR picks another site folder (a profiling build's).
'use strict';
const fs = require('fs');
const h = require('../../tests/web/harness');

const VIEWPORT = {width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
const SECONDS = Number(process.env.SECONDS || 5);

// Counts every call to a WebGL 2 context's methods, and the page's animation frames.
function countCalls() {
  window.glCalls = {};
  window.glFrames = 0;
  const proto = WebGL2RenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (!d || typeof d.value !== 'function' || name === 'constructor') continue;
    const f = d.value;
    proto[name] = function(...args) {
      window.glCalls[name] = (window.glCalls[name] || 0) + 1;
      return f.apply(this, args);
    };
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => { window.glFrames++; cb(t); });
}

(async () => {
  const out = process.argv[2];
  const server = await h.serve();
  const browser = await h.launch(h.freshProfile());
  try {
    const page = await h.openPage(browser, VIEWPORT);
    if (!out) await page.evaluateOnNewDocument(countCalls);
    await page.goto(server.url + '?seed=7&autostart=arcade', {waitUntil: 'load'});
    await h.waitFor(page, 'the round', (s) => s.state === 0);
    await h.sleep(500);
    await h.state(page);
    let cdp = null;
    if (out) {
      cdp = await page.target().createCDPSession();
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', {interval: 100});
      await cdp.send('Profiler.start');
    } else {
      await page.evaluate(() => { window.glCalls = {}; window.glFrames = 0; });
    }
    await h.sleep(SECONDS * 1000);
    const s = await h.state(page);
    if (out) {
      const {profile} = await cdp.send('Profiler.stop');
      fs.writeFileSync(out, JSON.stringify(profile));
      // The heaviest functions by their own time.
      const self = new Map();
      const dt = profile.timeDeltas;
      const byId = new Map(profile.nodes.map((n) => [n.id, n]));
      profile.samples.forEach((id, i) => {
        const n = byId.get(id);
        const key = n.callFrame.functionName || '(anonymous)';
        self.set(key, (self.get(key) || 0) + (dt[i] || 0));
      });
      const total = [...self.values()].reduce((a, b) => a + b, 0);
      const top = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 40);
      for (const [k, v] of top) console.log(`${(v / 1000).toFixed(1).padStart(8)} ms ${(100 * v / total).toFixed(1).padStart(5)}%  ${k}`);
    } else {
      const [calls, frames] = await page.evaluate(() => [window.glCalls, window.glFrames]);
      const rows = Object.entries(calls).sort((a, b) => b[1] - a[1]);
      let sum = 0;
      for (const [k, v] of rows) { sum += v; console.log(`${(v / frames).toFixed(1).padStart(8)}  ${k}`); }
      console.log(`${(sum / frames).toFixed(1).padStart(8)}  WebGL calls per frame, ${frames} frames`);
    }
    console.log(`state ${s.state}, frame_ms ${s.frame_ms.toFixed(3)}`);
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
