// Saved progress in the browser: kept in IndexedDB after each acknowledged write, there after a
// reload and a browser restart, and a damaged file set aside with the backup restored, as on
// the desktop.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');

const state = (page) => page.evaluate(() => Module.mechtownState);
const flushes = (page) => page.evaluate(() => window.mechtown.flushes);

async function waitForMenu(page) {
  await h.waitFor(page, () => Module.mechtownState.scene === 'mainmenu', null, { what: 'the menu' });
}

test('progress chosen by taps survives a reload, a browser restart and a damaged file',
     { timeout: 280000 }, async (t) => {
  const server = await h.serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mechtown-progress-'));
  t.after(() => { server.close(); fs.rmSync(profile, { recursive: true, force: true }); });

  let browser = await h.launch({ profile });
  let { page } = browser;
  let fingers = new h.Fingers(browser.cdp);
  await h.open(page, server.url);
  await waitForMenu(page);
  assert.strictEqual((await state(page)).mood, 0, 'a new profile starts with nothing saved');
  // Game mode 2 is saved when its button is tapped; the level grid comes next.
  await h.tapControl(page, fingers, h.labelled('play'), 'Play');
  const before = await flushes(page);
  await h.tapControl(page, fingers, h.labelled('play mode 2'), 'mode 2');
  await h.waitFor(page, () => Module.mechtownState.mood === 2, null, { what: 'mode 2 saved' });
  await h.waitFor(page, (n) => window.mechtown.flushes > n, before, { what: 'the write to reach IndexedDB' });

  await t.test('after a reload', async () => {
    await h.open(page, server.url);
    assert.strictEqual((await state(page)).mood, 2);
    // The store's check and backup at open are flushed too: the backup the next test needs.
    await h.waitFor(page, () => window.mechtown.flushes > 0, null, { what: 'the backup to be kept' });
  });

  await t.test('after the browser is closed and started again', async () => {
    await browser.close();
    browser = await h.launch({ profile });
    page = browser.page;
    await h.open(page, server.url);
    assert.strictEqual((await state(page)).mood, 2);
    const files = await page.evaluate(() => Module.FS.readdir('/save'));
    assert.ok(files.includes('progress.db.bak'), `a backup is kept: ${files}`);
  });

  await t.test('after the saved file is damaged between two plays', async () => {
    await page.addInitScript(() => {
      window.mechtownBeforeGame = (FS) => {
        if (sessionStorage.getItem('damaged')) return;
        sessionStorage.setItem('damaged', '1');
        // The file overwritten and its write-ahead log lost (while the log is there, SQLite
        // reads the newest pages from it and the file's damage does not show).
        FS.writeFile('/save/progress.db', new TextEncoder().encode('not a database '.repeat(300)));
        for (const log of ['/save/progress.db-wal', '/save/progress.db-shm']) {
          try { FS.unlink(log); } catch { /* not there */ }
        }
      };
    });
    await h.open(page, server.url);
    const s = await state(page);
    assert.strictEqual(s.mood, 2, 'the backup came back');
    const files = await page.evaluate(() => Module.FS.readdir('/save'));
    assert.ok(files.some((f) => f.startsWith('progress.db.damaged-')), `the damaged file is kept aside: ${files}`);
    const log = await page.evaluate(() => window.mechtown.log.join('\n'));
    assert.match(log, /damaged/);
    // And the mended store is what the next reload finds.
    await h.waitFor(page, () => window.mechtown.flushes > 0, null, { what: 'the mended store to be kept' });
    await h.open(page, server.url);
    assert.strictEqual((await state(page)).mood, 2);
    const after = await page.evaluate(() => Module.FS.readdir('/save'));
    assert.strictEqual(after.filter((f) => f.startsWith('progress.db.damaged-')).length, 1,
                       `damaged once, set aside once: ${after}`);
  });
  await browser.close();
});
