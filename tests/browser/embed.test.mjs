// The embed: an intro in another site's <iframe>, without the bar, filling its frame at 4:3,
// started only once it can be seen, telling the page around it when it starts and ends.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { serve } from '../../tools/web/serve.mjs';
import { browserForFile, siteOnDisk, temporaryFolder, waitOnPage } from './harness.mjs';

const session = browserForFile();

// Host pages of another origin: a folder of their own, served on a port of its own.
let hosts;
let hostServer;
let hostCount = 0;
before(async () => {
  hosts = temporaryFolder('hosts');
  hostServer = await serve(hosts);
});
after(async () => {
  await hostServer?.close();
  fs.rmSync(hosts, { recursive: true, force: true });
});

// A host page (from the host server, or from disk) with the documented snippet below the
// fold, keeping every message the frame sends.
async function hostPage(src, size = { width: 480, height: 300 }, { fromDisk = false } = {}) {
  const name = `host-${++hostCount}.html`;
  fs.writeFileSync(path.join(hosts, name), `<!doctype html>
<body style="margin:0">
<div style="height:2000px">above the fold</div>
<iframe src="${src}" width="${size.width}" height="${size.height}" style="border:0" allow="fullscreen" title="intro"></iframe>
<script>
window.messages = [];
addEventListener('message', (event) => {
  if (event.data && event.data.source === 'zendok-intro') messages.push(event.data);
});
</script>
</body>`);
  const page = await session.browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(fromDisk ? pathToFileURL(path.join(hosts, name)).href : hostServer.url + name);
  const handle = await page.$('iframe');
  const frame = await handle.contentFrame();
  await waitOnPage(frame, frame.url(), () => window.introPage !== undefined, 20000);
  return { page, handle, frame };
}

test('an embedded intro waits until it can be seen, then tells its parent it started and how it ended', async () => {
  const { page, handle, frame } = await hostPage(`${session.server.url}zendok.html?embed&limit=1s`);
  // Out of sight: loaded, but nothing runs. Two of the host's frames go by first.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.equal(await frame.evaluate(() => introPage.phase), 'waiting');
  assert.equal(await frame.evaluate(() => introPage.stats.retraces), 0);
  assert.deepEqual(await page.evaluate(() => messages), []);

  await handle.evaluate((element) => element.scrollIntoView());
  await waitOnPage(page, page.url(), () => messages.some((message) => message.event === 'end'), 30000);
  assert.deepEqual(await page.evaluate(() => messages), [
    { source: 'zendok-intro', intro: 'zendok', event: 'start' },
    { source: 'zendok-intro', intro: 'zendok', event: 'end', exitCode: 124, message: 'ZENDOK_LIMIT: stopped after 1 s of intro time' },
  ]);
  await page.close();
});

test('an embedded intro has no bar and fills its frame at 4:3, however the frame is shaped', async () => {
  for (const size of [{ width: 480, height: 300 }, { width: 300, height: 400 }, { width: 640, height: 480 }]) {
    const { page, handle, frame } = await hostPage(`${session.server.url}lumora.html?embed=1&limit=2s`, size);
    await handle.evaluate((element) => element.scrollIntoView());
    await waitOnPage(frame, frame.url(), () => introPage.stats.painted > 0, 20000);
    const box = await frame.evaluate(() => ({
      bar: document.getElementById('bar').getBoundingClientRect().height,
      picture: document.getElementById('screen').getBoundingClientRect().toJSON(),
    }));
    const label = JSON.stringify({ size, box });
    assert.equal(box.bar, 0, label);
    const width = Math.min(size.width, Math.floor((size.height * 4) / 3));
    const height = Math.floor((width * 3) / 4);
    assert.ok(Math.abs(box.picture.width - width) <= 1 && Math.abs(box.picture.height - height) <= 1, label);
    assert.ok(Math.abs(box.picture.x * 2 + box.picture.width - size.width) <= 1, label);
    assert.ok(Math.abs(box.picture.y * 2 + box.picture.height - size.height) <= 1, label);
    await page.close();
  }
});

test('a bad embed value is refused on the page and to the parent', async () => {
  const { page, handle, frame } = await hostPage(`${session.server.url}vusk.html?embed=yes`);
  await handle.evaluate((element) => element.scrollIntoView());
  const error = 'URL parameter "embed" takes no value, or 1 (not "yes")';
  assert.equal(await frame.evaluate(() => introPage.error), error);
  assert.deepEqual(await page.evaluate(() => messages), [{ source: 'zendok-intro', intro: 'vusk', event: 'refused', error }]);
  await page.close();
});

test("the frame's messages go to its parent's origin only, and to anyone only from disk", async () => {
  const cases = [
    [`${session.server.url}zendok.html?embed&limit=1s`, {}, new URL(hostServer.url).origin],
    [`${siteOnDisk}zendok.html?embed&limit=1s`, { fromDisk: true }, '*'],
  ];
  for (const [src, where, origin] of cases) {
    const { page, handle, frame } = await hostPage(src, undefined, where);
    // The frame's parent, replaced by one that notes where each message was addressed.
    await frame.evaluate(() => {
      window.addressed = [];
      window.parent = { postMessage: (message, target) => addressed.push([message.event, target]) };
    });
    await handle.evaluate((element) => element.scrollIntoView());
    await waitOnPage(frame, frame.url(), () => addressed.some(([event]) => event === 'end'), 30000);
    assert.deepEqual(await frame.evaluate(() => addressed), [['start', origin], ['end', origin]], src);
    await page.close();
  }
});
