// The site is self-contained: the index leads to the three pages, every request stays on
// the site's own server, and each intro's page loads at most 256 KB.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { browserForFile } from './harness.mjs';

const session = browserForFile();

// Loads a page and whatever it loads (the intro's worker and its code included), and lists
// every request with the size of its answer.
async function load(path, ready) {
  const page = await session.browser.newPage();
  const requests = [];
  const sizes = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('response', (response) => {
    sizes.push(
      response.buffer().then(
        (body) => ({ url: response.url(), status: response.status(), bytes: body.length }),
        () => ({ url: response.url(), status: response.status(), bytes: 0 }),
      ),
    );
  });
  await page.goto(session.server.url + path);
  await page.waitForFunction(ready, { timeout: 20000 });
  return { page, requests, responses: await Promise.all(sizes) };
}

test('the index shows the three intros with their pictures and links to their pages', async () => {
  const { page, requests, responses } = await load('index.html', () =>
    Array.from(document.images).every((image) => image.complete && image.naturalWidth > 0),
  );
  const links = await page.evaluate(() => Array.from(document.querySelectorAll('a[href]'), (a) => a.getAttribute('href')));
  for (const intro of ['zendok', 'lumora', 'vusk']) assert.ok(links.includes(`${intro}.html`), `no link to ${intro}.html`);
  assert.equal(await page.evaluate(() => document.images.length), 3);
  for (const url of requests) assert.ok(url.startsWith(session.server.url), `request to ${url}`);
  for (const response of responses) assert.equal(response.status, 200, response.url);
  await page.close();
});

test('each intro page loads only from its own site and at most 256 KB', async () => {
  for (const intro of ['zendok', 'lumora', 'vusk']) {
    const { page, requests, responses } = await load(`${intro}.html`, () => window.introPage && introPage.stats.pictures > 0);
    for (const url of requests) assert.ok(url.startsWith(session.server.url), `${intro}: request to ${url}`);
    for (const response of responses) assert.equal(response.status, 200, response.url);
    const loaded = new Set(responses.map((response) => new URL(response.url).pathname));
    for (const file of [`/${intro}.html`, '/page_stats.js', '/page.js', '/page.css', '/intro_worker.js', `/${intro}.js`, `/${intro}.wasm`])
      assert.ok(loaded.has(file), `${intro}: ${file} not loaded`);
    const bytes = responses.reduce((sum, response) => sum + response.bytes, 0);
    assert.ok(bytes <= 256 * 1024, `${intro}: ${bytes} bytes`);
    await page.close();
  }
});
