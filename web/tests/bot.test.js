// The bot plays the wasm build of the game (under node, headless) from the splash screen
// through the menus and wins game mode 1 level 1. Golden runs are per platform: only the win is
// compared, not the frame count.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { root } = require('./harness');

test('the bot wins game mode 1 level 1 in the wasm build', { timeout: 240000 }, () => {
  const program = path.join(root, 'build', 'web', 'app', 'mechtown_node.js');
  assert.ok(fs.existsSync(program), `${program} is built`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mechtown-bot-'));
  try {
    const run = spawnSync(process.execPath,
      ['--no-experimental-fetch', program, '--headless', '--autoplay', '--mode', '1', '--level', '1',
       '--save', path.join(dir, 'progress.db'), '--seed', '3'],
      { encoding: 'utf8', timeout: 200000, env: { ...process.env, HOME: dir } });
    assert.strictEqual(run.status, 0, run.stdout.slice(-2000) + run.stderr.slice(-2000));
    assert.match(run.stdout, /autoplay won the level/);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
