// Plays zendok and lumora for 10 s each in a headless chromium (Debian's) and reports the
// CPU time the whole browser used per second of wall time, beside the same browser in the
// same run on an idle page, measured once the browser's CPU use has settled, and on a floor page that only puts a new
// 320 x 200 picture on the screen at each animation frame, enlarged as the intro pages
// enlarge theirs; how late the retraces were handed over and received (median and 95th
// percentile); and the size of every file of the site, plain and gzipped. Figures only: it
// fails on no target.
//
//   node bench/browser/run.mjs [SITE_DIR] [SECONDS]
//
// SITE_DIR defaults to build/release/web/site (the release build makes it).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { chromium, launchOptions } from '../../tools/web/browsers.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build/release/web/site'));
const seconds = Number(process.argv[3] || 10);

function fail(message) {
  console.error(`browser_bench: ${message}`);
  process.exit(2);
}

if (!fs.existsSync(path.join(site, 'zendok.html'))) fail(`no site at ${site} (build it first: ./intro test or cmake --build --preset release)`);
if (!fs.existsSync(chromium)) fail(`no browser at ${chromium} (apt-get install chromium)`);
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  fail(`puppeteer-core is not installed (cd ${root} && PUPPETEER_SKIP_DOWNLOAD=1 npm ci)`);
}
const { serve } = await import('../../tools/web/serve.mjs');

// Nanoseconds on a CPU of every thread of every process in the tree under `pid`, by pid:
// the first field of each thread's schedstat, so that a page that nearly always sleeps
// never reads as 0 for want of a clock tick.
function treeNanoseconds(pid) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      // The command name is in parentheses and may hold blanks: count fields after it.
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      continue;
    }
  }
  const inTree = (p) => {
    for (let q = p; q > 1; q = parents.get(q) ?? 0) if (q === pid) return true;
    return false;
  };
  const result = new Map();
  for (const p of parents.keys()) {
    if (!inTree(p)) continue;
    let total = 0;
    try {
      for (const task of fs.readdirSync(`/proc/${p}/task`)) {
        try {
          total += Number(fs.readFileSync(`/proc/${p}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
        } catch {
          // the thread ended meanwhile
        }
      }
    } catch {
      continue;
    }
    result.set(p, total);
  }
  return result;
}

// CPU seconds between two readings of treeNanoseconds.
function cpuBetween(before, after) {
  let nanoseconds = 0;
  // A thread that ended between the readings takes its time with it: never below 0.
  for (const [p, t] of after) nanoseconds += Math.max(0, t - (before.get(p) ?? 0));
  return nanoseconds / 1e9;
}

const quantile = (values, q) => {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
};

const server = await serve(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zendok-bench-profile-'));
const browser = await puppeteer.launch(launchOptions(profile));

// The floor: a new 320 x 200 picture at every animation frame, put on a canvas of its own
// size and drawn enlarged by whole numbers onto a canvas that the browser smooths to the
// largest 4:3 rectangle, as page.js does; nothing else.
const floorPage = `<!doctype html>
<body style="margin:0;background:#000;overflow:hidden">
<canvas id="screen" style="position:absolute;image-rendering:auto"></canvas>
<script>
const screen = document.getElementById('screen');
const context = screen.getContext('2d', { alpha: false });
const picture = document.createElement('canvas');
picture.width = 320;
picture.height = 200;
const pictureContext = picture.getContext('2d');
// Two pictures made beforehand, copied in turn as the pages copy theirs from the worker.
const made = [0, 1].map((n) => {
  const words = new Uint32Array(320 * 200);
  for (let i = 0; i < words.length; ++i) words[i] = 0xff000000 | ((i * 2654435761 + n * 40503) >>> 8);
  return new Uint8ClampedArray(words.buffer);
});
const rectHeight = Math.min(innerHeight, Math.floor((innerWidth * 3) / 4));
const rectWidth = Math.floor((rectHeight * 4) / 3);
Object.assign(screen.style, { left: (innerWidth - rectWidth) / 2 + 'px', top: (innerHeight - rectHeight) / 2 + 'px', width: rectWidth + 'px', height: rectHeight + 'px' });
screen.width = 320 * Math.ceil(rectWidth / 320);
screen.height = 200 * Math.ceil(rectHeight / 200);
window.animationFrames = 0;
function frame() {
  window.animationFrames += 1;
  pictureContext.putImageData(new ImageData(made[window.animationFrames % 2].slice(), 320, 200), 0, 0);
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, 0, screen.width, screen.height);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script>`;

// A browser just started keeps busy for a while (its GPU process, caches, the first page).
// Waits until its CPU use settles: two half-second windows in a row within 20 % of each
// other, or both under 0.01 CPU s/s; at most 30 s, after which the figure is taken anyway.
// Returns how long it took.
async function settle() {
  const pid = browser.process().pid;
  let previous = null;
  const start = Date.now();
  while (Date.now() - start < 30000) {
    const before = treeNanoseconds(pid);
    const began = process.hrtime.bigint();
    await new Promise((resolve) => setTimeout(resolve, 500));
    const rate = cpuBetween(before, treeNanoseconds(pid)) / (Number(process.hrtime.bigint() - began) / 1e9);
    if (previous !== null && ((rate < 0.01 && previous < 0.01) || Math.abs(rate - previous) <= 0.2 * Math.max(rate, previous)))
      return (Date.now() - start) / 1000;
    previous = rate;
  }
  console.error('browser_bench: the browser did not settle within 30 s; the idle figure is taken anyway');
  return 30;
}

// `open(page)` loads the page; `ready` says when to start measuring; `settleFirst`, that the
// browser's CPU use must settle first.
async function measure(name, open, ready, settleFirst = false) {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 760 });
  await open(page);
  await page.waitForFunction(ready, { timeout: 20000 });
  if (settleFirst) await settle();
  const pid = browser.process().pid;
  const before = treeNanoseconds(pid);
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = treeNanoseconds(pid);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const stats = await page.evaluate(() => (window.introPage ? { ...introPage.stats } : null));
  const frames = await page.evaluate(() => (typeof window.animationFrames === 'number' ? window.animationFrames : null));
  await page.close();
  return { name, cpu: cpuBetween(before, after) / wall, stats, frames };
}

const runs = [];
try {
  runs.push(
    await measure(
      'idle page (about:blank, once the browser has settled)',
      (page) => page.goto('about:blank'),
      () => document.readyState === 'complete',
      true,
    ),
  );
  runs.push(await measure('floor (a new 320 x 200 picture per frame)', (page) => page.setContent(floorPage), () => window.animationFrames > 0));
  runs.push(await measure('zendok', (page) => page.goto(server.url + 'zendok.html'), () => window.introPage && introPage.phase === 'running'));
  runs.push(await measure('lumora', (page) => page.goto(server.url + 'lumora.html'), () => window.introPage && introPage.phase === 'running'));
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

console.log(`\nbrowser_bench: headless chromium at 960 x 760, ${seconds} s each, CPU of the whole browser`);
console.log('| page | CPU s/s | beside the floor | retraces shown / skipped | pictures handed over / drawn | hand-over lateness median / p95 | received lateness median / p95 |');
console.log('|---|---|---|---|---|---|---|');
const floor = runs.find((run) => run.name.startsWith('floor')).cpu;
for (const run of runs) {
  const s = run.stats;
  const ms = (v) => `${v.toFixed(2)} ms`;
  const ratio = `${(run.cpu / floor).toFixed(2)}x`;
  console.log(
    s
      ? `| ${run.name} | ${run.cpu.toFixed(3)} | ${ratio} | ${s.shown} / ${s.skipped} | ${s.pictures} / ${s.painted} | ${ms(quantile(s.lateness, 0.5))} / ${ms(quantile(s.lateness, 0.95))} | ${ms(quantile(s.pictureLateness, 0.5))} / ${ms(quantile(s.pictureLateness, 0.95))} |`
      : `| ${run.name} | ${run.cpu.toFixed(3)} | ${ratio} | | ${run.frames === null ? '' : `${run.frames} frames drawn`} | | |`,
  );
}

console.log('\n| file of the site | bytes | gzipped |');
console.log('|---|---|---|');
for (const file of fs.readdirSync(site).sort()) {
  const bytes = fs.readFileSync(path.join(site, file));
  const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`| ${file} | ${bytes.length} (${(bytes.length / 1024).toFixed(1)} KiB) | ${gzipped} (${(gzipped / 1024).toFixed(1)} KiB) |`);
}
