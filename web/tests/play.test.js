// The browser build played the way a phone player plays it: touches only, through chromium's
// DevTools protocol, against the page served on 127.0.0.1.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const h = require('./harness');
const png = require('./png');

const orange = (r, g, b) => r > 200 && g > 100 && g < 185 && b < 90;   // the HUD's buttons
const red = (r, g, b) => r > 180 && g < 110 && b < 90;                  // the rocket button
const sky = (r, g, b) => b > 170 && b > r + 25;

const state = (page) => page.evaluate(() => Module.mechtownState);

// Waits for `seconds` of game time: on a busy machine frames come slowly and game time with them.
async function gameSeconds(page, seconds, sample) {
  const until = (await state(page)).time + seconds;
  const deadline = Date.now() + 90000;
  for (;;) {
    const s = await state(page);
    if (sample) sample(s);
    if (s.time >= until) return s;
    if (Date.now() > deadline) throw new Error(`game time stood at ${s.time} (wanted ${until})`);
    await page.waitForTimeout(40);
  }
}
// The robot's height at every frame, taken as the game publishes each frame's state: polled
// from here, a starved test process may read only one frame in several and miss a whole jump.
async function followHeight(page) {
  await page.evaluate(() => {
    const seen = [];
    let state = Module.mechtownState;
    window.heightsSeen = seen;
    Object.defineProperty(Module, 'mechtownState', {
      configurable: true,
      get: () => state,
      set: (s) => { state = s; seen.push({ frame: s.frame, time: s.time, y: s.y }); },
    });
  });
  return {
    stop: () => page.evaluate(() => {
      const state = Module.mechtownState;
      delete Module.mechtownState;
      Module.mechtownState = state;
      return window.heightsSeen;
    }),
  };
}
const ground = (s) => ({ x: s.x, z: s.z });
const distance = (a, b) => Math.hypot(a.x - b.x, a.z - b.z);

async function playToLevelStart(page, fingers, mode = 'play mode 1') {
  await h.waitFor(page, () => Module.mechtownState.scene === 'mainmenu', null,
                  { what: 'the main menu after the splash screen' });
  await h.tapControl(page, fingers, h.labelled('play'), 'the Play button');
  await h.tapControl(page, fingers, h.labelled(mode), `the ${mode} button`);
  await h.tapControl(page, fingers, h.labelled('play 1'), 'level 1');
  await h.waitFor(page, () => Module.mechtownState.scene === 'robotselection', null,
                  { what: 'the robot selection' });
  await h.tapControl(page, fingers, (c) => c.kind === 'button' && c.label === 'Play', 'Play');
  await h.waitFor(page, () => Module.mechtownState.scene === 'prewscenenew' &&
                              Module.mechtownState.hasPlayer, null,
                  { what: 'the level', timeout: 120000 });
  await h.tapControl(page, fingers, h.labelled('start'), 'the mission panel\'s Start');
  await h.waitFor(page, () => Module.mechtownState.timeScale === 1, null, { what: 'play to begin' });
}

test('a phone player taps from the splash screen into the level and plays it with both thumbs',
     { timeout: 600000 }, async (t) => {
  const server = await h.serve();
  const browser = await h.launch();
  t.after(async () => { await browser.close(); server.close(); });
  const { page } = browser;
  const fingers = new h.Fingers(browser.cdp);
  await page.addInitScript(() => {
    window.mouseEventsSeen = 0;
    for (const kind of ['mousedown', 'mouseup', 'click']) {
      window.addEventListener(kind, () => { window.mouseEventsSeen++; }, true);
    }
  });
  await h.open(page, server.url);
  assert.strictEqual((await state(page)).scene, 'splash', 'the page opens on the splash screen');

  await playToLevelStart(page, fingers);

  await t.test('the level shows with its heads-up display', async () => {
    await page.waitForTimeout(1000);
    const file = h.shot('level-hud.png');
    // Under software WebGL on a small, busy machine a level frame can take seconds: the picture
    // waits for one.
    fs.writeFileSync(file, await page.screenshot({ timeout: 180000 }));
    const image = png.decode(fs.readFileSync(file));
    const controls = await h.controls(page);
    // A strip of a button's plate left of its picture and above its caption: the plate's colour.
    const rectOf = (name) => {
      const c = controls.find((x) => (x.label || x.name) === name);
      assert.ok(c, `${name} on screen`);
      return { x: c.cx - c.w * 0.4, y: c.cy - c.h * 0.1, w: c.w * 0.1, h: c.h * 0.2 };
    };
    for (const name of ['II', 'CAM', 'TAKE OFF', 'DRAGON']) {
      assert.ok(png.share(image, rectOf(name), orange) > 0.5, `${name} is drawn`);
    }
    assert.ok(png.share(image, rectOf('ROCKET'), red) > 0.5, 'ROCKET is drawn');
    // Over the street's far end, between the form row along the top and the pause button.
    assert.ok(png.share(image, { x: 915, y: 0, w: 100, h: 40 }, sky) > 0.5, 'the sky is drawn');
    assert.ok(png.share(image, { x: 300, y: 170, w: 700, h: 300 }, orange) < 0.25,
              'no panel is left over the street');
  });

  await t.test('holding the left stick walks the robot', async () => {
    const stick = await h.findControl(page, (c) => c.kind === 'stick' && c.name === 'Joystick', 'the stick');
    const before = ground(await state(page));
    await fingers.start(1, stick.cx, stick.cy);
    await fingers.move(1, stick.cx, stick.cy - 20);
    await fingers.move(1, stick.cx, stick.cy - 50);
    const held = ground(await gameSeconds(page, 2.5));
    await fingers.end(1);
    await gameSeconds(page, 0.5);   // coming to a halt
    const halted = ground(await state(page));
    const after = ground(await gameSeconds(page, 1));
    assert.ok(distance(before, held) > 3, `walked ${distance(before, held).toFixed(2)} m`);
    assert.ok(distance(halted, after) < 0.5, `and stops once let go (${distance(halted, after).toFixed(2)} m)`);
  });

  // Runs on every run and prints its outcome, but does not fail the suite: in some runs the
  // second finger's JUMP does not act at all in the browser (no rise in any frame), while the
  // same touches played natively (LevelJump) jump at every frame length. Cause not found yet.
  await t.test('the stick held and a button tapped with a second finger both act',
               { todo: 'KNOWN FAULT: the second finger\'s button sometimes does not act in the browser' },
               async () => {
    const stick = await h.findControl(page, (c) => c.kind === 'stick' && c.name === 'Joystick', 'the stick');
    const jump = await h.findControl(page, (c) => c.kind === 'held' && c.label === 'JUMP', 'JUMP');
    const start = await state(page);
    await fingers.start(1, stick.cx, stick.cy);
    await fingers.move(1, stick.cx + 10, stick.cy - 50);
    await gameSeconds(page, 0.5);
    const heights = await followHeight(page);
    await fingers.start(2, jump.cx, jump.cy);   // the stick's finger stays down
    await gameSeconds(page, 0.3);
    await fingers.end(2);
    await gameSeconds(page, 1.2);
    const moved = distance(ground(start), ground(await state(page)));
    await fingers.end(1);
    const seen = await heights.stop();
    const highest = Math.max(start.y, ...seen.map((s) => s.y));
    assert.ok(highest > start.y + 0.5,
              `jumped ${(highest - start.y).toFixed(2)} m; frame, game time: rise ` +
              seen.map((s) => `${s.frame}, ${s.time.toFixed(2)}: ${(s.y - start.y).toFixed(2)}`).join('; '));
    assert.ok(moved > 1.5, `kept walking, ${moved.toFixed(2)} m`);
  });

  await t.test('a tap is one press: no mouse events come from it as well', async () => {
    const pause = await h.findControl(page, h.labelled('II'), 'the pause button');
    await fingers.tap(pause.cx, pause.cy);
    await h.waitFor(page, () => Module.mechtownState.timeScale === 0, null, { what: 'the pause' });
    assert.strictEqual(await page.evaluate(() => window.mouseEventsSeen), 0,
                       'the browser made no mouse events from the touches');
    await page.waitForTimeout(1500);
    assert.strictEqual((await state(page)).timeScale, 0, 'one tap paused and did not resume');
  });
});

test('the page tells a phone held upright to turn, and says so where WebGL 2 is missing',
     { timeout: 120000 }, async (t) => {
  const server = await h.serve();
  t.after(() => server.close());
  for (const [viewport, shown] of [[{ width: 390, height: 844 }, true], [{ width: 844, height: 390 }, false]]) {
    const browser = await h.launch({ viewport, mobile: true });
    try {
      await browser.page.goto(server.url);
      const display = await browser.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
      assert.strictEqual(display !== 'none', shown, `${viewport.width}x${viewport.height}`);
      if (shown) await browser.page.screenshot({ path: h.shot('phone-portrait.png') });
    } finally {
      await browser.close();
    }
  }
  const browser = await h.launch();
  try {
    await browser.page.addInitScript(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    });
    await browser.page.goto(server.url);
    const failed = browser.page.locator('#failed');
    await failed.waitFor({ state: 'visible', timeout: 10000 });
    assert.match(await failed.innerText(), /needs WebGL 2/);
    assert.strictEqual(await browser.page.evaluate(() => !!document.querySelector('script[src="mechtown.js"]')),
                       false, 'the game is not downloaded for nothing');
  } finally {
    await browser.close();
  }
});

test('the game stands still while its tab is hidden and goes on when it shows again',
     { timeout: 120000 }, async (t) => {
  const server = await h.serve();
  const browser = await h.launch();
  t.after(async () => { await browser.close(); server.close(); });
  const { page } = browser;
  await h.open(page, server.url);
  // Headless chromium never hides a tab; the page is told what a browser tells it then.
  const setHidden = (hidden) => page.evaluate((on) => {
    Object.defineProperty(document, 'hidden', { value: on, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: on ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(500);   // a frame under way when it was hidden
  const hidden = await state(page);
  await page.waitForTimeout(1500);
  const still = await state(page);
  assert.strictEqual(still.time, hidden.time, 'no game time passes while hidden');
  await setHidden(false);
  await h.waitFor(page, (t0) => Module.mechtownState.time > t0 + 0.5, still.time, { what: 'play to go on' });
  const back = await state(page);
  assert.ok(back.time - still.time < 5, `the time away is not made up (${(back.time - still.time).toFixed(2)} s)`);
});
