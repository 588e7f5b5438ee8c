// The picture of the page in docs/browser.md: zendok in a headless chromium (Debian's) at a fixed time
// of day, taken once the page has drawn retrace 150.
//
//   node tools/web/screenshot.mjs [SITE_DIR] [OUT.png]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { launchOptions } from './browsers.mjs';
import { serve } from './serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build/web/site'));
const out = path.resolve(process.argv[3] || path.join(root, 'docs/browser.png'));

const server = await serve(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zendok-screenshot-'));
const browser = await puppeteer.launch(launchOptions(profile));
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 630 });
  await page.goto(`${server.url}zendok.html?time=21:47:05.33`);
  await page.waitForFunction(() => window.introPage && introPage.stats.lastPainted >= 150, { timeout: 20000 });
  await page.screenshot({ path: out });
  console.log(`screenshot: ${out}`);
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
