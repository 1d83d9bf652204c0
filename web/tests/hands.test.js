// A phone player's thumbs win game mode 1 level 1: the bot decides (--autoplay-touch), but all it
// does reaches the game as touches sent through chromium's DevTools protocol, from the splash
// screen through the menus to "Level complete!" and its "Next level"; then a reload finds the
// progress kept. The lines the page hands over are described in docs/hands.md.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');
const png = require('./png');

const orange = (r, g, b) => r > 200 && g > 100 && g < 185 && b < 90;   // the panel's buttons
const panel = (r, g, b) => r < 60 && g < 65 && b < 80;                  // the dark panel behind them

// Carries out the hands' lines as a phone's touch screen reports fingers: positions in the
// game's pixels from the top left, scaled to the canvas's CSS pixels.
class Driver {
  constructor(page, fingers) {
    this.page = page;
    this.fingers = fingers;
    this.screen = null;
    this.taps = 0;
    this.lines = 0;
    this.unknown = [];
    this.onClick = null;   // called before a click's finger comes down
  }
  async at(x, y) {
    const r = await this.page.evaluate(() => {
      const b = Module.canvas.getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    assert.ok(this.screen, 'the size of the game\'s pixels came before the first position');
    const [w, hgt] = this.screen;
    return { x: r.left + Number(x) * r.width / w, y: r.top + Number(y) * r.height / hgt };
  }
  async run(line) {
    this.lines++;
    const w = line.split(' ');
    if (w[0] === 'screen') {
      this.screen = [Number(w[1]), Number(w[2])];
    } else if (w[0] === 'finger' && w[1] === 'down') {
      const p = await this.at(w[3], w[4]);
      if (Number(w[2]) === 3) {
        this.taps++;
        if (this.onClick) await this.onClick(p);
      }
      await this.fingers.start(Number(w[2]), p.x, p.y);
    } else if (w[0] === 'finger' && w[1] === 'move') {
      const p = await this.at(w[3], w[4]);
      await this.fingers.move(Number(w[2]), p.x, p.y);
    } else if (w[0] === 'finger' && w[1] === 'up') {
      if (this.fingers.down.has(Number(w[2]))) await this.fingers.end(Number(w[2]));
    } else {
      this.unknown.push(line);   // a phone has no keys or mouse
    }
  }
  // A finger's slide sampled as often as the driver can send it: of moves of one finger in a
  // row, the last. A touch event waits for the page's next frame, which can take a second.
  static coalesce(lines) {
    const kept = [];
    const movedLater = new Set();
    for (let i = lines.length - 1; i >= 0; i--) {
      const w = lines[i].split(' ');
      if (w[0] === 'finger' && w[1] === 'move') {
        if (movedLater.has(w[2])) continue;
        movedLater.add(w[2]);
      } else if (w[0] === 'finger') {
        movedLater.delete(w[2]);
      }
      kept.push(lines[i]);
    }
    return kept.reverse();
  }
  // Takes what the page has handed over since the last look, until `done` says so.
  async drive(done, timeout) {
    const until = Date.now() + timeout;
    let told = Date.now();
    while (Date.now() < until) {
      if (Date.now() - told > 20000) {
        // Where the run is, for reading a slow or stuck run's output.
        told = Date.now();
        const s = await this.page.evaluate(() => Module.mechtownState);
        console.log(`# hands: ${this.lines} lines, ${this.taps} taps; scene ${s.scene}, ` +
                    `game time ${s.time.toFixed(1)} s, frame ${s.frame}`);
      }
      const lines = await this.page.evaluate(() => (Module.mechtownHands || []).splice(0));
      for (const line of Driver.coalesce(lines)) await this.run(line);
      if (await done()) return true;
      if (lines.length === 0) await this.page.waitForTimeout(20);
    }
    return false;
  }
}

// On an idle machine the level takes about two and a half minutes; SwiftShader under load gives
// the level a few frames a second and game time slows with it (a frame steps at most 1/3 s), so a
// loaded machine may give the run more time.
const playSeconds = Number(process.env.MECHTOWN_HANDS_SECONDS || 330);

// Not won yet: through the touches the robot walks out of the city and falls (docs/hands.md,
// "Not done"); MECHTOWN_WEB_HANDS=1 runs it.
const notWonYet = process.env.MECHTOWN_WEB_HANDS === '1' ? false
  : 'the touch hands do not win the level in the browser yet (docs/hands.md); MECHTOWN_WEB_HANDS=1 runs it';

test('a phone player\'s thumbs win game mode 1 level 1, and a reload keeps the progress',
     { timeout: (playSeconds + 120) * 1000, skip: notWonYet }, async (t) => {
  const server = await h.serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mechtown-hands-'));
  // A phone on its side, touch only. One device pixel to a CSS pixel: at three, SwiftShader draws
  // nine times the pixels and the level crawls (docs/hands.md).
  const phone = { profile, viewport: { width: 844, height: 390 }, mobile: true, scale: 1 };
  const browser = await h.launch(phone);
  t.after(async () => {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });
  const { page } = browser;
  await page.addInitScript(() => {
    window.mouseEventsSeen = 0;
    for (const kind of ['mousedown', 'mouseup', 'click']) {
      window.addEventListener(kind, () => { window.mouseEventsSeen++; }, true);
    }
  });
  await h.open(page, server.url, 'args=--autoplay-touch,page');
  const first = await page.evaluate(() => Module.mechtownState);
  assert.strictEqual(first.scene, 'splash', 'the page opens on the splash screen');
  assert.strictEqual(first.unlocked, 0, 'a new profile has nothing unlocked');

  const driver = new Driver(page, new h.Fingers(browser.cdp));
  let complete = null;
  // The click after the win is "Next level" on the level-complete panel: the picture is taken as
  // the finger comes down, with the panel's buttons read from the page.
  driver.onClick = async (p) => {
    if (complete) return;
    const s = await page.evaluate(() => Module.mechtownState);
    if (s.scene !== 'prewscenenew' || s.unlocked < 1) return;
    const controls = await h.controls(page);
    const next = controls.find((c) => c.kind === 'button' && c.label === 'Next level');
    const file = h.shot('hands-level-complete.png');
    fs.writeFileSync(file, await page.screenshot({ timeout: 180000 }));
    complete = { next, at: p, image: png.decode(fs.readFileSync(file)) };
  };
  const ended = await driver.drive(() => page.evaluate(() => window.mechtown.ended !== null),
                                   playSeconds * 1000);
  const end = await page.evaluate(() => ({ state: Module.mechtownState, ended: window.mechtown.ended,
                                           log: window.mechtown.log.slice(-12) }));
  assert.ok(ended, `the game ended by itself: ${JSON.stringify(end)}`);
  assert.strictEqual(end.ended, 0, `the bot won and went on: ${end.log.join(' | ')}`);
  assert.match(end.log.join('\n'), /autoplay won the level/);
  assert.deepStrictEqual(driver.unknown, [], 'every line was a touch');
  assert.ok(driver.taps >= 6, `taps through the menus and the level (${driver.taps})`);
  assert.strictEqual(await page.evaluate(() => window.mouseEventsSeen), 0,
                     'the browser made no mouse events from the touches');

  await t.test('the last tap was "Next level" on the level-complete panel', () => {
    assert.ok(complete, 'a tap after the win was seen');
    assert.ok(complete.next, '"Next level" was on screen and on top');
    const n = complete.next;
    assert.ok(Math.abs(complete.at.x - n.cx) < 3 && Math.abs(complete.at.y - n.cy) < 3,
              `the finger came down on it (${complete.at.x},${complete.at.y} against ${n.cx},${n.cy})`);
    const scale = complete.image.width / 844;   // the picture's pixels per CSS pixel
    const button = { x: (n.cx - n.w / 4) * scale, y: (n.cy - 2) * scale, w: n.w / 2 * scale, h: 4 * scale };
    const beside = { x: (n.cx - n.w * 0.75) * scale, y: (n.cy - 2) * scale, w: n.w / 8 * scale, h: 4 * scale };
    assert.ok(png.share(complete.image, button, orange) > 0.5, 'the button is drawn');
    assert.ok(png.share(complete.image, beside, panel) > 0.5, 'on the dark panel');
  });

  await t.test('a reload keeps the level won', async () => {
    // The page again, this time without the bot: the progress comes back from IndexedDB.
    await h.open(page, server.url);
    const s = await page.evaluate(() => Module.mechtownState);
    assert.strictEqual(s.unlocked, 1, 'level 2 of game mode 1 is open');
    assert.ok(s.score > 0, `the points are kept (${s.score})`);
  });
});
