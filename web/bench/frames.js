// Browser benchmarks, in one run so the machine's load is the same for all of them: the level
// at quality "low" against a ground-only frame (the sandbox scene: a ground, a camera, a light),
// both at 1280x720 under SwiftShader, as frame rates and their ratio; and the download's size,
// raw and gzipped. Goals: the level at 30 fps or more, wasm + data at most 5 MB gzipped.
// Run: node web/bench/frames.js (after scripts/web-build.sh); prints one line per figure.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('../tests/harness');

async function fps(page, seconds) {
  const start = await page.evaluate(() => ({ f: Module.mechtownState.frame, t: performance.now() }));
  await page.waitForTimeout(seconds * 1000);
  const end = await page.evaluate(() => ({ f: Module.mechtownState.frame, t: performance.now() }));
  return (end.f - start.f) / ((end.t - start.t) / 1000);
}

(async () => {
  const server = await h.serve();
  const browser = await h.launch();
  const { page } = browser;
  const fingers = new h.Fingers(browser.cdp);
  try {
    // Quality low, set the way a player sets it: the menu's settings panel.
    await h.open(page, server.url);
    await h.waitFor(page, () => Module.mechtownState.scene === 'mainmenu', null, { what: 'the menu' });
    await h.tapControl(page, fingers, h.labelled('settings'), 'Settings');
    const quality = await h.findControl(page, h.labelled('quality'), 'the quality switch');
    if (!/low/i.test(quality.label)) {
      const before = await page.evaluate(() => window.mechtown.flushes);
      await fingers.tap(quality.cx, quality.cy);
      await h.findControl(page, h.labelled('quality: low'), 'quality low');
      await h.waitFor(page, (n) => window.mechtown.flushes > n, before, { what: 'the setting saved' });
    }

    await h.open(page, server.url, 'args=--scene,sandbox');
    await page.waitForTimeout(3000);
    const ground = await fps(page, 8);

    await h.open(page, server.url, 'args=--mode,1,--level,1');
    await h.waitFor(page, () => Module.mechtownState.hasPlayer, null, { what: 'the level', timeout: 120000 });
    await h.tapControl(page, fingers, h.labelled('start'), 'Start');
    await page.waitForTimeout(3000);
    const level = await fps(page, 8);

    console.log(`ground-only frame: ${ground.toFixed(1)} fps`);
    console.log(`level, quality low: ${level.toFixed(1)} fps (goal >= 30: ${level >= 30 ? 'met' : 'NOT met'})`);
    console.log(`level / ground-only: ${(level / ground).toFixed(3)}`);
  } finally {
    await browser.close();
    server.close();
  }
  let raw = 0, packed = 0;
  for (const name of ['mechtown.wasm', 'mechtown.data', 'mechtown.js', 'page.js', 'index.html']) {
    const bytes = fs.readFileSync(path.join(h.site, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    console.log(`${name}: ${(bytes.length / 1048576).toFixed(2)} MB, ${(gz / 1048576).toFixed(2)} MB gzipped`);
  }
  const mb = packed / 1048576;
  console.log(`download: ${(raw / 1048576).toFixed(2)} MB, ${mb.toFixed(2)} MB gzipped (goal <= 5: ${mb <= 5 ? 'met' : 'NOT met'})`);
})().catch((error) => { console.error(error); process.exit(1); });
