// Runs one browser test file under node's test runner, or skips it (exit code 77, which
// CTest counts as skipped) with one line naming what is missing and the command that makes it.
//
//   node run_test.mjs FILE.test.mjs [--no-site]     --no-site: the file needs no built site
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const site = process.env.INTRO_SITE || '';

function skip(reason) {
  console.log(`browser test skipped: ${reason}`);
  process.exit(77);
}

const needsSite = !process.argv.includes('--no-site');
for (const intro of needsSite ? ['zendok', 'lumora', 'vusk'] : []) {
  if (!fs.existsSync(path.join(site, `${intro}.html`)))
    skip(`no ${intro}.html in ${site}; the build makes the site when Debian's emscripten is installed (./intro test installs it)`);
}
for (const module of ['puppeteer-core', 'send']) {
  if (!fs.existsSync(path.join(root, 'node_modules', module)))
    skip(`${module} is not installed; install it with: (cd ${root} && PUPPETEER_SKIP_DOWNLOAD=1 npm ci)`);
}

// The file runs in this one process, not in one the test runner would start, so that a file
// that ends as skipped (77) says so to CTest.
const result = spawnSync(process.execPath, ['--expose-gc', '--test-reporter=spec', path.resolve(here, process.argv[2])], {
  stdio: 'inherit',
});
process.exit(result.status ?? 1);
