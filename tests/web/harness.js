// Shared by the browser tests: the site served on loopback, headless Chromium with a profile of its
// own, and the game's state read from the page.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const site = process.env.SAFEHANDS_SITE || path.join(root, 'build-web/site');

// scripts/web --serve on a free port; resolves to its address.
function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(root, 'scripts/web'), ['--serve', '0'], {
      env: {...process.env, WEB_BUILD_DIR: path.dirname(site)}, stdio: ['ignore', 'pipe', 'inherit']});
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({url: m[0], stop: () => child.kill()});
    });
    child.on('exit', (code) => reject(new Error(`the server stopped (${code}): ${out}`)));
  });
}

function freshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'safehands-chromium-'));
}

function launch(profile, extra = []) {
  const args = [...extra, '--headless=new', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--enable-unsafe-swiftshader', '--mute-audio'];
  // Chromium's sandbox cannot start as root (CI runs as root).
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: false,
    userDataDir: profile, args, protocolTimeout: 120000});
}

// A page that records every console error and page error.
async function openPage(browser, viewport) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.setViewport(viewport);
  return page;
}

function state(page) {
  return page.evaluate(() => (window.Module && Module.calledRun && Module._SafeHandsState
    ? JSON.parse(Module.UTF8ToString(Module._SafeHandsState())) : null));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls the game's state until `test` holds; fails with the last state after `ms`.
async function waitFor(page, what, test, ms = 30000) {
  const end = Date.now() + ms;
  let s = null;
  while (Date.now() < end) {
    s = await state(page);
    if (s && test(s)) return s;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
}

// CSS pixels of a point the game gives in canvas pixels.
async function css(page, [x, y]) {
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  return [x / ratio, y / ratio];
}

module.exports = {root, site, serve, freshProfile, launch, openPage, state, waitFor, css, sleep};
