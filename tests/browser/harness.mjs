// What the browser tests share: the site served on a free port, Debian's chromium or
// firefox-esr headless on a fresh profile, the intro pages, and the native programs'
// headless captures to hold the pages' pictures to.
//
//   INTRO_SITE       the built site (build/web/site)
//   INTRO_PROGRAMS   the native programs (build/release/programs)
//   INTRO_BROWSER    chromium (the default) or firefox
//   INTRO_CHROMIUM, INTRO_FIREFOX  where they are (tools/web/browsers.mjs)
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before } from 'node:test';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';

import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

import { launchOptions } from '../../tools/web/browsers.mjs';
import { serve } from '../../tools/web/serve.mjs';

const run = promisify(execFile);

export const site = process.env.INTRO_SITE;
// The site as a page saved to disk opens it.
export const siteOnDisk = site ? pathToFileURL(site).href + '/' : '';
export const programs = process.env.INTRO_PROGRAMS;
const browserName = process.env.INTRO_BROWSER || 'chromium';

// Every folder made here, so that a run that stops short still removes what is left.
const folders = new Set();
export function temporaryFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `zendok-${name}-`));
  folders.add(folder);
  return folder;
}

// Whether a test of this file has failed yet.
let failed = false;
afterEach((context) => {
  if (!context.passed) failed = true;
});

// Firefox now and then stops answering a page for good: its content process's main thread
// and the page's worker both wait on locks of the browser's own, its helper threads idle,
// whatever ran beside it. Such a run can test nothing further, and has shown nothing wrong
// with the page, so it ends as skipped (77), saying so, with its browsers, servers and
// folders gone; unless a test failed before it, or the browser is chromium, whose pages never
// did that: then the wait's failure stands.
const browsers = new Set();
async function stopIfStalled(page, url, error) {
  const state = await pageState(page);
  if (state !== 'not answering' || browserName !== 'firefox' || failed) {
    throw new Error(`${url}: ${error.message}; the page: ${state}`);
  }
  console.log(`browser test skipped: firefox stopped answering ${url} (${error.message}); the rest of this file did not run`);
  for (const browser of browsers) browser.process()?.kill('SIGKILL');
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
  process.exit(77);
}

// Waits for `condition` on the page (looked at on a timer); a page that stopped answering
// ends the run as above.
export async function waitOnPage(page, url, condition, timeout, ...args) {
  try {
    return await page.waitForFunction(condition, { timeout, polling: 50 }, ...args);
  } catch (error) {
    return stopIfStalled(page, url, error);
  }
}

// The site's server and a browser on a profile of its own; close() stops both and removes
// the profile, whatever state they are in.
async function startBrowser() {
  const server = await serve(site);
  const profile = temporaryFolder('profile');
  let browser;
  try {
    browser = await puppeteer.launch(launchOptions(profile, browserName));
    browsers.add(browser);
  } catch (error) {
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    server,
    async close() {
      await browser.close().catch(() => {});
      await server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// One browser for all the tests of the calling file: started before the first, closed after
// the last. The object it returns is the session once the first test runs.
export function browserForFile() {
  const session = {};
  before(async () => {
    Object.assign(session, await startBrowser());
  });
  after(async () => {
    await session.close?.();
  });
  return session;
}

// An intro's page with these URL parameters, once the program has started or refused; from
// the site's server, or from `base` (siteOnDisk).
export async function openIntro(session, name, query = '', viewport = { width: 960, height: 760 }, base = session.server.url) {
  const page = await session.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.setViewport(viewport);
  const url = `${base}${name}.html${query}`;
  await page.goto(url);
  await waitOnPage(page, url, () => window.introPage && introPage.phase !== 'loading', 20000);
  return page;
}

// Where a page stands, for a wait that ran out; a page that does not answer within 5 s
// is said to be so rather than waited for.
export async function pageState(page) {
  let timer;
  const silence = new Promise((resolve) => {
    timer = setTimeout(() => resolve('not answering'), 5000);
  });
  const state = page
    .evaluate(() => `${document.readyState}, ${window.introPage ? 'phase ' + introPage.phase : 'no intro page'}`)
    .catch((error) => `not answering (${error.message})`);
  try {
    return await Promise.race([state, silence]);
  } finally {
    clearTimeout(timer);
  }
}

// Every wait on a page looks on a timer (polling: 50), not on animation frames: a hidden
// page or a tab in the background gets none, and would be looked at once only.
export async function waitForEnd(page, timeout = 30000) {
  await waitOnPage(page, page.url(), () => introPage.phase === 'ended', timeout);
  return page.evaluate(() => ({ exitCode: introPage.exitCode, message: introPage.message, rows: introPage.textRows() }));
}

// The page's picture of the first retrace drawn at or after `retrace`, at its own size.
export async function pictureAt(page, retrace) {
  const picture = await page.evaluate((n) => introPage.pictureAt(n), retrace);
  if (picture === null) return null;
  return { ...picture, rgba: Buffer.from(picture.rgba, 'base64') };
}

// Pixels whose red, green or blue differ (alpha aside).
export function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return a.width * a.height;
  let count = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    if (a.rgba[i] !== b.rgba[i] || a.rgba[i + 1] !== b.rgba[i + 1] || a.rgba[i + 2] !== b.rgba[i + 2]) ++count;
  }
  return count;
}

// The native program run headless with these ZENDOK_* settings and a capture of every
// retrace; picture(n) reads retrace n's picture back.
export async function nativeRun(name, environment) {
  const folder = temporaryFolder(`${name}-capture`);
  let exitCode = 0;
  let stderr = '';
  try {
    await run(path.join(programs, name), [], {
      env: { ...process.env, ZENDOK_DISPLAY: 'headless', ZENDOK_CAPTURE: `${folder}/`, ...environment },
      timeout: 60000,
    });
  } catch (error) {
    if (typeof error.code !== 'number') throw error;
    exitCode = error.code;
    stderr = error.stderr;
  }
  const retraces = fs.readdirSync(folder).filter((file) => file.endsWith('.png')).length;
  return {
    exitCode,
    stderr,
    retraces,
    picture(retrace) {
      const png = PNG.sync.read(fs.readFileSync(path.join(folder, `${String(retrace).padStart(6, '0')}.png`)));
      return { retrace, width: png.width, height: png.height, rgba: png.data };
    },
    remove() {
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

// The one-line error the native program gives for these settings, and its exit code.
export async function nativeError(name, environment) {
  try {
    await run(path.join(programs, name), [], {
      env: { ...process.env, ZENDOK_DISPLAY: 'headless', ZENDOK_LIMIT: '1f', ...environment },
      timeout: 60000,
    });
  } catch (error) {
    return { exitCode: error.code, line: error.stderr.trimEnd() };
  }
  return { exitCode: 0, line: '' };
}

// Each cell of a text-mode picture (720 x 400, 9 x 16 cells) as the colours it shows,
// '#rrggbb' strings.
export function cellColours(picture) {
  const cells = [];
  for (let row = 0; row < 25; ++row) {
    const line = [];
    for (let column = 0; column < 80; ++column) {
      const colours = new Set();
      for (let y = row * 16; y < row * 16 + 16; ++y) {
        for (let x = column * 9; x < column * 9 + 9; ++x) {
          const i = (y * picture.width + x) * 4;
          colours.add('#' + [0, 1, 2].map((c) => picture.rgba[i + c].toString(16).padStart(2, '0')).join(''));
        }
      }
      line.push(colours);
    }
    cells.push(line);
  }
  return cells;
}

// The text screen as the page shows it at the end: for each row, each cell's character and
// colours from the spans' styles.
export async function textCells(page) {
  return page.evaluate(() => {
    const toHex = (css) => {
      const [r, g, b] = css.match(/\d+/g).map(Number);
      return '#' + [r, g, b].map((c) => c.toString(16).padStart(2, '0')).join('');
    };
    const rows = [[]];
    for (const node of document.getElementById('text').childNodes) {
      const style = node.nodeType === Node.ELEMENT_NODE ? getComputedStyle(node) : null;
      for (const character of node.textContent) {
        if (character === '\n') {
          rows.push([]);
          continue;
        }
        rows[rows.length - 1].push({
          character,
          foreground: style ? toHex(style.color) : null,
          background: style ? toHex(style.backgroundColor) : null,
        });
      }
    }
    return rows.filter((row) => row.length > 0);
  });
}

// Holds a key as a person does: down, at least 100 ms, up.
export async function holdKey(page, key, ms = 150) {
  await page.keyboard.down(key);
  await new Promise((resolve) => setTimeout(resolve, ms));
  await page.keyboard.up(key);
}
