// The page keeps the intro's own 70.086 Hz retrace clock: over 10 s it shows every retrace,
// none skipped, and draws each changed picture once; between retraces the worker sleeps.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { browserForFile, differingPixels, holdKey, nativeRun, openIntro, waitForEnd } from './harness.mjs';

const session = browserForFile();

test('over 10 s zendok shows about 70 retraces a second, none skipped, each picture drawn once', async () => {
  const settings = { time: '12:00', limit: '10s' };
  const native = await nativeRun('zendok', { ZENDOK_TIME: settings.time, ZENDOK_LIMIT: settings.limit });
  try {
    const page = await openIntro(session, 'zendok', '?' + new URLSearchParams(settings));
    const end = await waitForEnd(page, 40000);
    assert.equal(end.exitCode, 124);
    const run = await page.evaluate(() => ({
      ...introPage.stats,
      lateness: undefined,
      pictureLateness: undefined,
      seconds: (introPage.endMs - introPage.startMs) / 1000,
    }));
    // 10 s of the clock is 700 retraces begun, and took 10 s on the wall.
    assert.equal(run.retraces, native.retraces);
    assert.equal(run.retraces, 700);
    const perSecond = run.retraces / run.seconds;
    assert.ok(perSecond > 69 && perSecond < 71.5, `${perSecond.toFixed(2)} retraces a second over ${run.seconds} s`);
    // Every retrace was handed to the page on time; the pictures drawn are exactly the
    // retraces whose picture changed, each once.
    assert.deepEqual(run.skippedRetraces, [], 'retraces skipped');
    assert.equal(run.skipped, 0);
    assert.equal(run.shown, run.retraces);
    const changed = [1];
    let previous = native.picture(1);
    for (let retrace = 2; retrace <= native.retraces; ++retrace) {
      const picture = native.picture(retrace);
      if (differingPixels(picture, previous) !== 0) changed.push(retrace);
      previous = picture;
    }
    assert.deepEqual(run.pictureRetraces, changed);
    assert.equal(run.pictures, changed.length);
    await page.close();
  } finally {
    native.remove();
  }
});

test('the worker sleeps between retraces, idle and with key bytes due less than a millisecond apart', async () => {
  const page = await openIntro(session, 'lumora');
  const look = () => page.evaluate(() => ({ retraces: introPage.stats.retraces, reads: introPage.stats.clockReads }));
  const readsPerRetrace = (from, to) => (to.reads - from.reads) / (to.retraces - from.retraces);
  const retracesPast = (n) => page.waitForFunction((r) => introPage.stats.retraces >= r, { timeout: 20000, polling: 50 }, n);
  await retracesPast(70);
  const idle = await look();
  await retracesPast(idle.retraces + 140);
  const keys = await look();
  // Right Ctrl alone is no key to lumora; each press and release is two bytes, E0 and the
  // code, a millisecond apart, and the second is due less than a millisecond after the
  // first is taken: a wait no browser timer keeps, which was once spun.
  for (let i = 0; i < 10; ++i) {
    await holdKey(page, 'ControlRight', 100);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const typed = await look();
  await retracesPast(typed.retraces + 14);
  const settled = await look();
  // A sleeping worker reads its clock a few times a retrace (about 6 here); one that spins
  // through a millisecond reads it hundreds of times.
  const readings = { idle: readsPerRetrace(idle, keys), keys: readsPerRetrace(keys, settled) };
  for (const [what, reads] of Object.entries(readings)) assert.ok(reads < 20, `${reads.toFixed(1)} clock reads a retrace, ${what}`);
  assert.equal(await page.evaluate(() => introPage.phase), 'running');
  await page.close();
});

test('the page draws the newest picture at most once per animation frame', async () => {
  const page = await openIntro(session, 'zendok', '?limit=3s');
  // The page's own frames, counted from now to after its last picture, beside its paints
  // since now.
  await page.evaluate(() => {
    window.paintedBefore = introPage.stats.painted;
    window.animationFrames = 0;
    const count = () => {
      window.animationFrames += 1;
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  await waitForEnd(page);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const run = await page.evaluate(() => ({
    ...introPage.stats,
    frames: window.animationFrames,
    painted: introPage.stats.painted - window.paintedBefore,
    lateness: undefined,
    pictureLateness: undefined,
  }));
  // 3 s of fire is about 210 pictures; a 60 Hz screen has about 180 frames for them.
  assert.ok(run.pictures > 150, `${run.pictures} pictures handed over`);
  assert.ok(run.painted <= run.frames, `${run.painted} paints in ${run.frames} frames`);
  assert.ok(run.painted > 0);
  assert.equal(run.stalePaints, 0);
  await page.close();
});

test('a hidden page keeps the intro clock and skips its pictures', async () => {
  const page = await openIntro(session, 'zendok');
  await page.waitForFunction(() => introPage.stats.retraces > 70, { timeout: 20000, polling: 50 });
  const look = () =>
    page.evaluate(() => ({
      hidden: document.hidden,
      retraces: introPage.stats.retraces,
      drawn: introPage.stats.pictures,
      painted: introPage.stats.painted,
      at: performance.now(),
    }));
  const other = await session.browser.newPage();
  await other.bringToFront();
  // A hidden page has no animation frames: look on a timer.
  await page.waitForFunction(() => document.hidden, { timeout: 10000, polling: 50 });
  const hidden = await look();
  // Two seconds out of sight, by the intro's own clock.
  await page.waitForFunction((n) => introPage.stats.retraces >= n + 140, { timeout: 20000, polling: 50 }, hidden.retraces);
  const later = await look();
  assert.ok(later.hidden);
  assert.ok(later.drawn - hidden.drawn <= 1, `handed over ${later.drawn - hidden.drawn} pictures out of sight`);
  assert.ok(later.painted - hidden.painted <= 1, `drew ${later.painted - hidden.painted} pictures out of sight`);
  const perSecond = ((later.retraces - hidden.retraces) * 1000) / (later.at - hidden.at);
  assert.ok(perSecond > 60 && perSecond < 75, `${perSecond.toFixed(1)} retraces a second out of sight`);
  // Back in sight it draws again, from the picture of the retrace it has reached.
  await page.bringToFront();
  await page.waitForFunction((n) => !document.hidden && introPage.stats.painted > n + 10, { timeout: 10000, polling: 50 }, later.painted);
  assert.ok((await page.evaluate(() => introPage.stats.lastPicture)) > later.retraces);
  await other.close();
  await page.close();
});
