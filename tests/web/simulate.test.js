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
