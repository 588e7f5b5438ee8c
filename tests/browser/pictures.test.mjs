// The pages' pictures are the native headless run's, retrace by retrace, every pixel; the
// credits stay as text in the colours the native scan-out gives them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  browserForFile,
  cellColours,
  differingPixels,
  nativeRun,
  openIntro,
  pictureAt,
  siteOnDisk,
  textCells,
  waitForEnd,
  waitOnPage,
} from './harness.mjs';

const session = browserForFile();

// The page's picture at (or just after, when it drew none at) each of these retraces
// against the native capture of the retrace it shows.
async function comparePictures(page, native, retraces) {
  const compared = [];
  for (const retrace of retraces) {
    const shown = await pictureAt(page, retrace);
    if (shown === null) break;
    assert.ok(shown.retrace <= native.retraces, `the page drew retrace ${shown.retrace}, past the native run`);
    assert.equal(differingPixels(shown, native.picture(shown.retrace)), 0, `retrace ${shown.retrace} differs`);
    compared.push(shown.retrace);
  }
  return compared;
}

test('zendok with a fixed time and a key script shows the headless pictures', async () => {
  const settings = { time: '21:47:05.33', keys: '3s:space' };
  const native = await nativeRun('zendok', { ZENDOK_TIME: settings.time, ZENDOK_KEYS: settings.keys });
  try {
    assert.equal(native.exitCode, 0);
    const page = await openIntro(session, 'zendok', `?time=${settings.time}&keys=${settings.keys}`);
    // The fire as it rises, and the last frame held while Space is down (3 s is retrace 211).
    const compared = await comparePictures(page, native, [1, 20, 70, 140, 200, 212]);
    assert.ok(compared.length >= 5, `compared ${compared}`);
    const end = await waitForEnd(page);
    assert.equal(end.exitCode, 0);
    assert.match(end.rows[0], /\.\.\. zendok intro by vortalis of zendok \.\.\./);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    native.remove();
  }
});

test('lumora across a whole cycle shows the headless pictures, drawn only when they change, then the credits', async () => {
  const keys = '500ms:space';
  const native = await nativeRun('lumora', { ZENDOK_KEYS: keys });
  try {
    assert.equal(native.exitCode, 0);
    const page = await openIntro(session, 'lumora', `?keys=${keys}`);
    // The first fade-out, the first message at the darkest, the fade-in, its end.
    const compared = await comparePictures(page, native, [1, 60, 200, 254, 300, 400, 505]);
    assert.ok(compared.length >= 6, `compared ${compared}`);
    const end = await waitForEnd(page);
    assert.equal(end.exitCode, 0);

    // Each picture the page drew differs from the one it drew before: the fade changes the
    // palette on every fourth retrace, and only those are drawn.
    const drawn = await page.evaluate(() => introPage.stats.pictureRetraces);
    assert.ok(drawn.length > 50, `drew ${drawn.length} pictures`);
    for (let i = 1; i < drawn.length; ++i) {
      const changed = differingPixels(native.picture(drawn[i]), native.picture(drawn[i - 1]));
      assert.notEqual(changed, 0, `retrace ${drawn[i]} drawn unchanged since ${drawn[i - 1]}`);
    }

    // The credits as text, each cell in colours that cell shows in the native run's last picture.
    assert.equal(end.rows.length, 25);
    assert.match(end.rows[1], /^tRUMEL - %zENDOK%rUK!% *$/);
    const cells = await textCells(page);
    const last = cellColours(native.picture(native.retraces));
    assert.equal(cells.length, 25);
    for (let row = 0; row < 25; ++row) {
      assert.equal(cells[row].length, 80, `row ${row}`);
      for (let column = 0; column < 80; ++column) {
        const cell = cells[row][column];
        const shown = last[row][column];
        assert.ok(shown.has(cell.background), `background of ${column},${row}: ${cell.background} not in ${[...shown]}`);
        if (cell.character.trim() !== '') {
          assert.ok(shown.has(cell.foreground), `colour of ${column},${row}: ${cell.foreground} not in ${[...shown]}`);
        }
      }
    }
    // Real text, selectable: a selection of the page copies the credits.
    const selected = await page.evaluate(() => {
      getSelection().selectAllChildren(document.getElementById('text'));
      return getSelection().toString();
    });
    assert.match(selected, /tRUMEL - %zENDOK%rUK!%/);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    native.remove();
  }
});

test('vusk opened from disk shows the headless pictures', async () => {
  const native = await nativeRun('vusk', { ZENDOK_LIMIT: '4s' });
  try {
    assert.equal(native.exitCode, 124);
    const page = await openIntro(session, 'vusk', '?limit=4s', undefined, siteOnDisk);
    const compared = await comparePictures(page, native, [1, 100, 200]);
    assert.ok(compared.length >= 2, `compared ${compared}`);
    const end = await waitForEnd(page);
    assert.equal(end.exitCode, 124);
    assert.equal(end.message, 'ZENDOK_LIMIT: stopped after 4 s of intro time');
    await page.close();
  } finally {
    native.remove();
  }
});

test('the picture fills the largest 4:3 rectangle, enlarged by a whole number before it is smoothed', async () => {
  const cases = [
    { width: 960, height: 760, deviceScaleFactor: 1 },
    { width: 1200, height: 500, deviceScaleFactor: 1 },
    { width: 500, height: 900, deviceScaleFactor: 1 },
    { width: 700, height: 600, deviceScaleFactor: 2 },
  ];
  for (const viewport of cases) {
    const page = await openIntro(session, 'zendok', '?limit=30s', viewport);
    await waitOnPage(page, page.url(), () => introPage.stats.painted > 0, 20000);
    const box = await page.evaluate(() => {
      const rect = (element) => element.getBoundingClientRect();
      const screen = document.getElementById('screen');
      return { stage: rect(document.getElementById('stage')).toJSON(), picture: rect(screen).toJSON(), backing: [screen.width, screen.height] };
    });
    const ratio = viewport.deviceScaleFactor;
    const width = Math.round(box.stage.width * ratio);
    const height = Math.round(box.stage.height * ratio);
    const rectHeight = Math.min(height, Math.floor((width * 3) / 4));
    const rectWidth = Math.floor((rectHeight * 4) / 3);
    const label = JSON.stringify({ viewport, box });
    // The largest 4:3 rectangle, centred, in device pixels.
    assert.ok(Math.abs(box.picture.width * ratio - rectWidth) < 1, label);
    assert.ok(Math.abs(box.picture.height * ratio - rectHeight) < 1, label);
    // Centred, to the device pixel.
    assert.ok(Math.abs((box.picture.x - box.stage.x) * 2 + box.picture.width - box.stage.width) * ratio <= 1, label);
    assert.ok(Math.abs((box.picture.y - box.stage.y) * 2 + box.picture.height - box.stage.height) * ratio <= 1, label);
    // 320 x 200 enlarged by the smallest whole numbers that reach it.
    assert.deepEqual(box.backing, [320 * Math.max(1, Math.ceil(rectWidth / 320)), 200 * Math.max(1, Math.ceil(rectHeight / 200))], label);
    await page.close();
  }
});
