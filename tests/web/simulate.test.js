// The headless commands built for the web, run under node, play the golden seeds exactly as the
// desktop build does (tests/e2e/golden_rounds.json; and the desktop binary's whole answer when
// SAFEHANDS_NATIVE names it).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {root, site} = require('./harness');

const headless = path.join(path.dirname(site), 'safehands.js');
const golden = JSON.parse(fs.readFileSync(path.join(root, 'tests/e2e/golden_rounds.json'), 'utf8'));
// Wall-clock figures differ from run to run; everything else must match.
const timing = new Set(['wall_seconds', 'speed']);

function simulate(command, key) {
  const [mode, keeper, seed] = key.split('/');
  const args = ['simulate', '--mode', mode, '--keeper', keeper, '--seed', seed, '--seconds', '90'];
  const out = execFileSync(command[0], [...command.slice(1), ...args],
    {env: {...process.env, SAFEHANDS_ASSETS: path.join(root, 'assets')}, stdio: ['ignore', 'pipe', 'ignore']});
  const json = JSON.parse(out);
  for (const k of timing) delete json[k];
  return json;
}

test('simulate under node plays the golden seeds as recorded', () => {
  const native = process.env.SAFEHANDS_NATIVE;
  for (const key of Object.keys(golden)) {
    const web = simulate(['node', '--no-experimental-fetch', headless], key);
    for (const [figure, value] of Object.entries(golden[key])) assert.deepEqual(web[figure], value, `${key} ${figure}`);
    if (native) assert.deepEqual(web, simulate([native], key), `${key}: the whole answer`);
  }
});

// Floats cross the command line and the saved file as text: the web build's own conversions (its
// libc++ has none for floats) must read and write them as the desktop's do.
test('prefs floats are read and written as on the desktop', () => {
  const os = require('os');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'safehands-web-prefs-'));
  const web = ['node', '--no-experimental-fetch', headless, '--data-dir', dir, 'prefs'];
  const run = (args) => {
    try {
      return {status: 0, out: execFileSync(web[0], [...web.slice(1), ...args], {stdio: ['ignore', 'pipe', 'ignore']}).toString().trim()};
    } catch (e) {
      return {status: e.status};
    }
  };
  const cases = [['0.1', '0.1'], ['1e-7', '1e-07'], ['123456789', '123456792'], ['3.4028235e38', '3.4028235e+38'],
    ['-0', '-0'], ['2.5', '2.5'], ['100', '100'], ['1e21', '1e+21'], ['0.000123', '0.000123'], ['16777217', '16777216'],
    ['+1', null], [' 1', null], ['0x10', null], ['1e999', null], ['inf', null], ['1.5x', null]];
  for (const [text, shown] of cases) {
    const set = run(['set', 'K', text, '--float']);
    if (shown === null) {
      assert.equal(set.status, 2, `'${text}' is refused`);
      continue;
    }
    assert.equal(set.status, 0, `'${text}' is taken`);
    assert.equal(run(['get', 'K']).out, shown, `'${text}' reads back`);
  }
});
