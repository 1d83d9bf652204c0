// Where a level frame's time goes in the browser: the level at quality "low", 1280x720, under
// SwiftShader. Prints the frame rate, the share of each frame spent in the page's animation
// frame callback (the game's step and its WebGL calls on the main thread) against the whole
// frame (the rest is SwiftShader drawing in the GPU process, and waiting), and the functions
// with the most self time in a CPU profile of the main thread (named in a wasm built with
// --profiling-funcs). Run: node web/bench/profile.js [seconds] [query]
'use strict';

const h = require('../tests/harness');

const seconds = Number(process.argv[2] || 8);
const query = process.argv[3] || 'args=--mode,1,--level,1';

async function setLowQuality(page, fingers) {
  await h.waitFor(page, () => Module.mechtownState.scene === 'mainmenu', null, { what: 'the menu' });
  await h.tapControl(page, fingers, h.labelled('settings'), 'Settings');
  const quality = await h.findControl(page, h.labelled('quality'), 'the quality switch');
  if (/low/i.test(quality.label)) return;
  const before = await page.evaluate(() => window.mechtown.flushes);
  await fingers.tap(quality.cx, quality.cy);
  await h.findControl(page, h.labelled('quality: low'), 'quality low');
  await h.waitFor(page, (n) => window.mechtown.flushes > n, before, { what: 'the setting saved' });
}

(async () => {
  const server = await h.serve();
  const [width, height] = (process.env.VIEWPORT || '1280x720').split('x').map(Number);
  const browser = await h.launch({ viewport: { width, height } });
  const { page, cdp } = browser;
  const fingers = new h.Fingers(browser.cdp);
  try {
    // Every animation frame callback timed from the page.
    await page.addInitScript(() => {
      const real = window.requestAnimationFrame.bind(window);
      window.frameTimes = { inside: 0, frames: 0, start: 0 };
      window.requestAnimationFrame = (fn) => real((t) => {
        const begin = performance.now();
        fn(t);
        window.frameTimes.inside += performance.now() - begin;
        window.frameTimes.frames++;
      });
    });
    await h.open(page, server.url);
    await setLowQuality(page, fingers);
    await h.open(page, server.url, query);
    if (query.includes('--level')) {
      await h.waitFor(page, () => Module.mechtownState.hasPlayer, null, { what: 'the level', timeout: 120000 });
      await h.tapControl(page, fingers, h.labelled('start'), 'Start');
    }
    await page.waitForTimeout(3000);
    await page.evaluate(() => { Object.assign(window.frameTimes, { inside: 0, frames: 0, start: performance.now() }); });
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 500 });
    await cdp.send('Profiler.start');
    await page.waitForTimeout(seconds * 1000);
    const { profile } = await cdp.send('Profiler.stop');
    const t = await page.evaluate(() => ({ ...window.frameTimes, now: performance.now() }));
    const wall = t.now - t.start;
    console.log(`frames: ${t.frames} in ${(wall / 1000).toFixed(1)} s, ${(t.frames * 1000 / wall).toFixed(1)} fps`);
    console.log(`frame: ${(wall / t.frames).toFixed(1)} ms, of it in the frame callback ${(t.inside / t.frames).toFixed(1)} ms`);

    // Self time per function from the samples.
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const self = new Map();
    const dt = profile.timeDeltas;
    profile.samples.forEach((id, i) => {
      const f = byId.get(id).callFrame;
      const name = f.functionName || `(${f.url.split('/').pop()}:${f.lineNumber})`;
      self.set(name, (self.get(name) || 0) + (dt[i + 1] || 0));
    });
    const total = [...self.values()].reduce((a, b) => a + b, 0);
    console.log('main thread self time, top 40:');
    for (const [name, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 40)) {
      console.log(`${(100 * us / total).toFixed(1).padStart(5)} %  ${(us / 1000 / t.frames).toFixed(2).padStart(7)} ms/frame  ${name.slice(0, 110)}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => { console.error(error); process.exit(1); });
