// The page keeps the intro's own 70.086 Hz retrace clock: over 10 s it shows every retrace,
// none skipped, and draws each changed picture once.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { differingPixels, nativeRun, openIntro, startBrowser, waitForEnd } from './harness.mjs';

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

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
      seconds: (introPage.endMs - introPage.startMs) / 1000,
    }));
    // 10 s of the clock is 700 retraces begun, and took 10 s on the wall.
    assert.equal(run.retraces, native.retraces);
    assert.equal(run.retraces, 700);
    const perSecond = run.retraces / run.seconds;
    assert.ok(perSecond > 69 && perSecond < 71.5, `${perSecond.toFixed(2)} retraces a second over ${run.seconds} s`);
    // Every retrace was handed to the page on time; the pictures drawn are exactly the
    // retraces whose picture changed, each once.
    assert.equal(run.skipped, 0);
    assert.equal(run.shown, run.retraces);
    const changed = [1];
    let previous = native.picture(1);
    for (let retrace = 2; retrace <= native.retraces; ++retrace) {
      const picture = native.picture(retrace);
      if (differingPixels(picture, previous) !== 0) changed.push(retrace);
      previous = picture;
    }
    assert.deepEqual(run.drawnRetraces, changed);
    assert.equal(run.drawn, changed.length);
    await page.close();
  } finally {
    native.remove();
  }
});
