// Shared by the browser tests: a static server for build/web/site on 127.0.0.1, Debian's
// chromium driven by playwright-core (never a downloaded browser), and touches sent through
// the DevTools protocol as a phone delivers them.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
// MECHTOWN_SITE serves another build of the page (benchmarks comparing two builds in one run).
const site = process.env.MECHTOWN_SITE || path.join(root, 'build', 'web', 'site');
const shots = process.env.MECHTOWN_SHOTS || path.join(root, 'build', 'web', 'shots');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

function serve() {
  if (!fs.existsSync(path.join(site, 'mechtown.wasm'))) {
    throw new Error(`no web build in ${site}: run ./scripts/test.sh web (or scripts/web-build.sh)`);
  }
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404); res.end('not found'); return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
      .toString().trim();
  } catch {
    throw new Error('chromium not found: scripts/install-deps.sh web installs it (or set CHROMIUM)');
  }
}

const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
const chromiumArgs = [
  '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-quic', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
];

// A browser with its own profile folder (kept between launches when `profile` is given, as a
// browser restart keeps it), `scale` device pixels to a CSS pixel. The sandbox stays on unless
// this runs as root, where chromium cannot start with it.
async function launch({ profile, viewport = { width: 1280, height: 720 }, mobile = false,
                        scale = 1 } = {}) {
  const dir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'mechtown-profile-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: !isRoot,
    args: chromiumArgs,
    viewport,
    isMobile: mobile,
    hasTouch: true,
    deviceScaleFactor: scale,
  });
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  const close = async () => {
    await context.close();
    if (!profile) fs.rmSync(dir, { recursive: true, force: true });
  };
  return { context, page, cdp, dir, close };
}

async function waitFor(page, fn, arg, { timeout = 60000, what = 'condition' } = {}) {
  try {
    return await page.waitForFunction(fn, arg, { timeout, polling: 100 });
  } catch (error) {
    const state = await page.evaluate(() => ({ state: window.Module && Module.mechtownState,
                                               log: window.mechtown && mechtown.log.slice(-15) }));
    throw new Error(`timed out waiting for ${what}: ${JSON.stringify(state)}`);
  }
}

async function open(page, url, query = '') {
  await page.goto(url + (query ? '?' + query : ''));
  await waitFor(page, () => window.Module && Module.mechtownState && Module.mechtownState.frame > 2,
                null, { what: 'the game to run' });
}

// The pressable things on screen, with their centres in the page's CSS pixels.
async function controls(page) {
  await page.evaluate(() => { Module.mechtownButtons = null; Module.mechtownWantButtons = true; });
  await page.waitForFunction(() => Module.mechtownButtons !== null, null, { timeout: 60000, polling: 50 });
  return page.evaluate(() => {
    const c = Module.canvas;
    const r = c.getBoundingClientRect();
    return (Module.mechtownButtons || []).map((b) => ({
      ...b,
      cx: r.left + (b.x + b.w / 2) * r.width / c.width,
      cy: r.top + (c.height - (b.y + b.h / 2)) * r.height / c.height,
    }));
  });
}

async function findControl(page, match, what, timeout = 30000) {
  const until = Date.now() + timeout;
  let seen = [];
  while (Date.now() < until) {
    seen = await controls(page);
    const found = seen.find(match);
    if (found) return found;
    await page.waitForTimeout(100);
  }
  throw new Error(`no ${what} on screen; seen: ${seen.map((c) => c.label || c.name).join(' | ')}`);
}

// Fingers by id, as a phone reports them: every event lists all fingers still down.
class Fingers {
  constructor(cdp) { this.cdp = cdp; this.down = new Map(); }
  points() { return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 })); }
  async start(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
  }
  async end(id) {
    this.down.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: this.points() });
  }
  async tap(x, y, id = 0, holdMs = 120) {
    await this.start(id, x, y);
    await new Promise((r) => setTimeout(r, holdMs));
    await this.end(id);
  }
}

async function tapControl(page, fingers, match, what) {
  const c = await findControl(page, match, what);
  await fingers.tap(c.cx, c.cy);
  return c;
}

function shot(name) {
  fs.mkdirSync(shots, { recursive: true });
  return path.join(shots, name);
}

const labelled = (words) => (c) => c.kind === 'button' &&
  (c.label || c.name).toLowerCase().includes(words.toLowerCase());

module.exports = { serve, launch, open, waitFor, controls, findControl, tapControl, Fingers, shot,
                   labelled, root, site };
