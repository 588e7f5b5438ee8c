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
import { after, before } from 'node:test';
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

export function temporaryFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `zendok-${name}-`));
}

// A browser on a profile of its own; close() stops it and removes the profile, whatever
// state it is in.
async function startBrowser() {
  const profile = temporaryFolder('profile');
  let browser;
  try {
    browser = await puppeteer.launch(launchOptions(profile, browserName));
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// One browser and the site's server for all the tests of the calling file: started before
// the first, closed after the last. The object it returns is the session once the first
// test runs.
export function browserForFile() {
  const session = { ownBrowsers: new Set() };
  before(async () => {
    const server = await serve(site);
    try {
      Object.assign(session, await startBrowser(), { server });
    } catch (error) {
      await server.close();
      throw error;
    }
  });
  after(async () => {
    for (const own of session.ownBrowsers) await own.close();
    await session.close?.();
    await session.server?.close();
  });
  return session;
}

// A new page for `url`. A page from disk gets a browser of its own, closed with it: in
// firefox, the pages opened after one from disk in the same browser now and then never
// answered again, its file:// content process standing still with a worker.
export async function newPageFor(session, url) {
  if (!url.startsWith('file:')) return session.browser.newPage();
  const own = await startBrowser();
  session.ownBrowsers.add(own);
  const page = await own.browser.newPage();
  page.close = async () => {
    session.ownBrowsers.delete(own);
    await own.close();
  };
  return page;
}

// An intro's page with these URL parameters, once the program has started or refused; from
// the site's server, or from `base` (siteOnDisk).
export async function openIntro(session, name, query = '', viewport = { width: 960, height: 760 }, base = session.server.url) {
  const url = `${base}${name}.html${query}`;
  const page = await newPageFor(session, url);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.setViewport(viewport);
  await page.goto(url);
  try {
    await page.waitForFunction(() => window.introPage && introPage.phase !== 'loading', { timeout: 20000, polling: 50 });
  } catch (error) {
    throw new Error(`${url}: ${error.message}; the page: ${await pageState(page)}`);
  }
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
  await page.waitForFunction(() => introPage.phase === 'ended', { timeout, polling: 50 });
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
