// Keys and taps on the page reach the intro as the keyboard model's events.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { browserForFile, holdKey, openIntro, waitForEnd, waitOnPage } from './harness.mjs';

const session = browserForFile();

// Waits until the intro has run this long, on its own clock.
async function runFor(page, retraces) {
  await waitOnPage(page, page.url(), (n) => introPage.stats.retraces >= n, 20000, retraces);
}

const zendokCredits = /^ *\.\.\. zendok intro by vortalis of zendok \.\.\. *$/;

test('a held key ends zendok with exit code 0 and its credits as text', async () => {
  const page = await openIntro(session, 'zendok');
  await runFor(page, 70);
  await holdKey(page, 'KeyK');
  const end = await waitForEnd(page);
  assert.equal(end.exitCode, 0);
  assert.match(end.rows[0], zendokCredits);
  assert.match(end.rows[1], /vortalis@zendok\.example/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a key pressed and let go within one task of the page still ends zendok', async () => {
  const page = await openIntro(session, 'zendok');
  await runFor(page, 70);
  // Both events at once, as when the page could not run between them: the fire, which looks
  // at the port once a frame, must still see the key go down.
  await page.evaluate(() => {
    for (const type of ['keydown', 'keyup']) dispatchEvent(new KeyboardEvent(type, { code: 'KeyK' }));
  });
  const end = await waitForEnd(page, 10000);
  assert.equal(end.exitCode, 0);
  assert.match(end.rows[0], zendokCredits);
  await page.close();
});

test('Pause holds zendok until the next key, while its clock goes on', async () => {
  // Pause at 1 s, retrace 70, from the script, so the test knows when.
  const page = await openIntro(session, 'zendok', '?keys=1s:pause');
  await runFor(page, 140);
  // The fire, which makes a new picture every retrace, has made none since, nor ended.
  const last = await page.evaluate(() => introPage.stats.lastPicture);
  assert.ok(last > 0 && last <= 72, `the newest picture is of retrace ${last}`);
  assert.equal(await page.evaluate(() => introPage.phase), 'running');
  // The next key ends the pause; the fire sees it at the port and stops as for any key.
  await holdKey(page, 'KeyK');
  const end = await waitForEnd(page);
  assert.equal(end.exitCode, 0);
  assert.match(end.rows[0], zendokCredits);
  await page.close();
});

test('a finger held on the picture is Space: it ends zendok when lifted', async () => {
  const page = await openIntro(session, 'zendok', '', { width: 800, height: 600, hasTouch: true, isMobile: true });
  await runFor(page, 70);
  await page.touchscreen.touchStart(400, 300);
  // The fire stops while the finger is down, and the last frame stays.
  await waitOnPage(page, page.url(), () => introPage.stats.retraces > introPage.stats.lastPicture + 10, 10000);
  assert.equal(await page.evaluate(() => introPage.phase), 'running');
  await page.touchscreen.touchEnd();
  const end = await waitForEnd(page);
  assert.equal(end.exitCode, 0);
  assert.match(end.rows[0], zendokCredits);
  await page.close();
});

test('Ctrl+Pause ends lumora with ^C and exit code 255', async () => {
  const page = await openIntro(session, 'lumora');
  await runFor(page, 35);
  await page.keyboard.down('ControlLeft');
  await holdKey(page, 'Pause');
  await page.keyboard.up('ControlLeft');
  // The fade writes its next message at the darkest, 3.6 s in: that console output acts on it.
  const end = await waitForEnd(page, 20000);
  assert.equal(end.exitCode, 255);
  assert.ok(end.rows.some((row) => row.includes('^C')), end.rows.join('\n'));
  await page.close();
});

test('keys held when the page loses the focus are let go', async () => {
  const page = await openIntro(session, 'zendok');
  await runFor(page, 70);
  // Held, never released on the page: the fire stops and the last frame stays up.
  await page.keyboard.down('KeyA');
  await waitOnPage(page, page.url(), () => introPage.stats.retraces > introPage.stats.lastPicture + 10, 10000);
  assert.equal(await page.evaluate(() => introPage.phase), 'running');
  // Another tab takes the focus: the release the page will never see is made for it.
  const other = await session.browser.newPage();
  await other.bringToFront();
  const end = await waitForEnd(page);
  assert.equal(end.exitCode, 0);
  assert.match(end.rows[0], zendokCredits);
  await other.close();
  await page.close();
});

test('F11 switches fullscreen without reaching the intro, and so does the button', async () => {
  const page = await openIntro(session, 'zendok');
  await runFor(page, 70);
  const fullscreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
  await holdKey(page, 'F11');
  await waitOnPage(page, page.url(), () => document.fullscreenElement?.id === 'stage', 10000);
  // Any key that reached the fire would stop it: it goes on drawing.
  const drawn = await page.evaluate(() => introPage.stats.pictures);
  await waitOnPage(page, page.url(), (n) => introPage.stats.pictures > n + 20, 10000, drawn);
  await holdKey(page, 'F11');
  await waitOnPage(page, page.url(), () => document.fullscreenElement === null, 10000);
  await page.click('#fullscreen');
  await waitOnPage(page, page.url(), () => document.fullscreenElement?.id === 'stage', 10000);
  assert.equal(await fullscreen(), 'stage');
  assert.equal(await page.evaluate(() => introPage.phase), 'running');
  await page.close();
});
