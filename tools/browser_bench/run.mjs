// Plays zendok and lumora for 10 s each in a headless chromium (Debian's) and reports the
// CPU time the whole browser used per second of wall time, beside the same browser on an
// idle page in the same run; how late the retraces were handed over and drawn (median and
// 95th percentile); and the size of each intro's page, plain and gzipped. Figures only: it
// fails on no target.
//
//   node tools/browser_bench/run.mjs [SITE_DIR] [SECONDS]
//
// SITE_DIR defaults to build/release/web/site (the release build makes it).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { chromium, launchOptions } from '../web/browsers.mjs';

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
const { serve } = await import('../web/serve.mjs');

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

// user + system ticks of every process in the tree under `pid`, by pid.
function treeTicks(pid) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    // The command name is in parentheses and may hold blanks: count fields after it.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  const inTree = (p) => {
    for (let q = p; q > 1; q = parents.get(q) ?? 0) if (q === pid) return true;
    return false;
  };
  const result = new Map();
  for (const [p, t] of ticks) if (inTree(p)) result.set(p, t);
  return result;
}

function cpuBetween(before, after) {
  let ticks = 0;
  for (const [p, t] of after) ticks += t - (before.get(p) ?? 0);
  return ticks / ticksPerSecond;
}

const quantile = (values, q) => {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
};

const server = await serve(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zendok-bench-profile-'));
const browser = await puppeteer.launch(launchOptions(profile));

async function measure(name, url, ready) {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 760 });
  await page.goto(url.startsWith('about:') ? url : server.url + url);
  await page.waitForFunction(ready, { timeout: 20000 });
  const pid = browser.process().pid;
  const before = treeTicks(pid);
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = treeTicks(pid);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const stats = await page.evaluate(() => (window.introPage ? { ...introPage.stats } : null));
  await page.close();
  return { name, cpu: cpuBetween(before, after) / wall, stats };
}

const runs = [];
try {
  runs.push(await measure('idle page (about:blank)', 'about:blank', () => document.readyState === 'complete'));
  runs.push(await measure('zendok', 'zendok.html', () => window.introPage && introPage.phase === 'running'));
  runs.push(await measure('lumora', 'lumora.html', () => window.introPage && introPage.phase === 'running'));
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

console.log(`\nbrowser_bench: headless chromium at 960 x 760, ${seconds} s each, CPU of the whole browser`);
console.log('| page | CPU s/s | retraces shown / skipped | pictures drawn | hand-over lateness median / p95 | drawn lateness median / p95 |');
console.log('|---|---|---|---|---|---|');
for (const run of runs) {
  const s = run.stats;
  const ms = (v) => `${v.toFixed(2)} ms`;
  console.log(
    s
      ? `| ${run.name} | ${run.cpu.toFixed(3)} | ${s.shown} / ${s.skipped} | ${s.pictures} | ${ms(quantile(s.lateness, 0.5))} / ${ms(quantile(s.lateness, 0.95))} | ${ms(quantile(s.pictureLateness, 0.5))} / ${ms(quantile(s.pictureLateness, 0.95))} |`
      : `| ${run.name} | ${run.cpu.toFixed(3)} | | | | |`,
  );
}

console.log('\n| intro page | bytes | gzipped |');
console.log('|---|---|---|');
for (const intro of ['zendok', 'lumora', 'vusk']) {
  const files = [`${intro}.html`];
  let plain = 0;
  let gzipped = 0;
  for (const file of files) {
    const bytes = fs.readFileSync(path.join(site, file));
    plain += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`| ${intro} | ${plain} (${(plain / 1024).toFixed(1)} KiB) | ${gzipped} (${(gzipped / 1024).toFixed(1)} KiB) |`);
}
