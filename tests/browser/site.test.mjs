// The site is self-contained: the index leads to the three pages, every request stays on
// the site's own server, and each intro is one file of at most 192 KB that plays from the
// server and from disk alike, asking for nothing but itself (and the index's picture of it,
// which says whether the index is beside it). Their Content-Security-Policy lets them do
// all that and nothing else.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { pathToFileURL } from 'node:url';

import { browserForFile, openIntro, site, siteOnDisk, temporaryFolder, waitForEnd, waitOnPage } from './harness.mjs';

const session = browserForFile();

// Loads a page and whatever it loads, and lists every request with the size of its answer.
async function load(url, ready) {
  const page = await session.browser.newPage();
  const requests = [];
  const sizes = [];
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (event) => violations.push(event.violatedDirective));
  });
  page.on('request', (request) => requests.push(request.url()));
  page.on('response', (response) => {
    sizes.push(
      response.buffer().then(
        (body) => ({ url: response.url(), status: response.status(), bytes: body.length }),
        () => ({ url: response.url(), status: response.status(), bytes: 0 }),
      ),
    );
  });
  await page.goto(url);
  await waitOnPage(page, url, ready, 30000);
  return { page, requests, errors, responses: await Promise.all(sizes) };
}

test('the index shows the three intros with their pictures, at most 400 KB in all, and links to their pages', async () => {
  const { page, requests, responses } = await load(session.server.url + 'index.html', () =>
    Array.from(document.images).every((image) => image.complete && image.naturalWidth > 0),
  );
  const links = await page.evaluate(() => Array.from(document.querySelectorAll('a[href]'), (a) => a.getAttribute('href')));
  for (const intro of ['zendok', 'lumora', 'vusk']) assert.ok(links.includes(`${intro}.html`), `no link to ${intro}.html`);
  const downloads = await page.evaluate(() => Array.from(document.querySelectorAll('a[download]'), (a) => [a.getAttribute('href'), a.textContent]));
  assert.deepEqual(downloads, ['zendok', 'lumora', 'vusk'].map((intro) => [`${intro}.html`, 'download this intro as one file']));
  assert.equal(await page.evaluate(() => document.images.length), 3);
  for (const url of requests) assert.ok(url.startsWith(session.server.url) || url.startsWith('data:'), `request to ${url}`);
  for (const response of responses) assert.equal(response.status, 200, response.url);
  assert.deepEqual(await page.evaluate(() => violations), []);
  assert.ok(await page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]') !== null));
  const bytes = responses.reduce((sum, response) => sum + response.bytes, 0);
  assert.ok(bytes <= 400 * 1024, `the index loads ${bytes} bytes`);
  await page.close();
});

test('on a phone the bar of an intro page stays one line, whatever it says', async () => {
  const phone = { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const page = await openIntro(session, 'lumora', '?limit=1s', phone);
  // One line: every visible item of the bar overlaps every other one vertically.
  const bar = () =>
    page.evaluate(() => {
      const boxes = Array.from(document.getElementById('bar').children)
        .filter((child) => !child.hidden && getComputedStyle(child).display !== 'none')
        .map((child) => child.getBoundingClientRect())
        .filter((box) => box.height > 0);
      const oneLine = Math.max(...boxes.map((box) => box.top)) < Math.min(...boxes.map((box) => box.bottom));
      return { height: document.getElementById('bar').getBoundingClientRect().height, items: boxes.length, oneLine };
    });
  const running = await bar();
  // At the end it says the exit code and the limit's line, and shows Play again besides.
  await waitForEnd(page);
  const ended = await bar();
  assert.ok(running.oneLine && ended.oneLine, JSON.stringify({ running, ended }));
  assert.equal(ended.items, running.items + 2, "the status and Play again");
  assert.ok(ended.height <= running.height + 1, JSON.stringify({ running, ended }));
  assert.ok(running.height < 40, JSON.stringify(running));
  await page.close();
});

// What a page of the site asks for besides itself: the index's picture of that intro.
const indexPictures = { zendok: 'zendok-still.png', lumora: 'lumora-scanout.png', vusk: 'vusk-scanout.png' };

test('each intro is one file of at most 192 KB that plays from the server and from disk, asking for nothing else', async () => {
  const alone = temporaryFolder('alone');
  try {
    for (const intro of ['zendok', 'lumora', 'vusk']) {
      const bytes = fs.statSync(path.join(site, `${intro}.html`)).size;
      assert.ok(bytes <= 192 * 1024, `${intro}.html: ${bytes} bytes`);
      // From the site, on the server and on disk, the link to the index shows; a page saved
      // alone has none.
      fs.copyFileSync(path.join(site, `${intro}.html`), path.join(alone, `${intro}.html`));
      for (const [base, beside] of [[session.server.url, 'yes'], [siteOnDisk, 'yes'], [pathToFileURL(alone).href + '/', 'no']]) {
        const url = `${base}${intro}.html?limit=1s`;
        const { page, requests, errors } = await load(
          url,
          () => window.introPage && introPage.phase === 'ended' && document.getElementById('index').dataset.beside,
        );
        // Firefox reports no request for a file: there, only that nothing else was asked for.
        const others = requests.filter(
          (request) => request !== url && request !== base + indexPictures[intro] && !request.startsWith('blob:') && !request.startsWith('data:'),
        );
        assert.deepEqual(others, [], url);
        if (base === session.server.url) assert.ok(requests.includes(url), url);
        assert.equal(await page.evaluate(() => introPage.exitCode), 124, url);
        assert.equal(await page.evaluate(() => introPage.message), 'ZENDOK_LIMIT: stopped after 1 s of intro time', url);
        assert.deepEqual(errors, [], url);
        const link = await page.evaluate(() => {
          const index = document.getElementById('index');
          return [index.dataset.beside, index.hidden, index.getBoundingClientRect().width > 0];
        });
        assert.deepEqual(link, beside === 'yes' ? ['yes', false, true] : ['no', true, false], url);
        // The policy let the page, its worker and its credits be; a script put in afterwards
        // does not run.
        assert.deepEqual(await page.evaluate(() => violations), [], url);
        const injected = await page.evaluate(() => {
          const script = document.createElement('script');
          script.textContent = 'window.injected = true;';
          document.body.append(script);
          return window.injected === true;
        });
        assert.equal(injected, false, url);
        assert.deepEqual(await page.evaluate(() => violations), ['script-src-elem'], url);
        await page.close();
      }
    }
  } finally {
    fs.rmSync(alone, { recursive: true, force: true });
  }
});
