// Makes one intro's page a single self-contained file: the style and the page's scripts
// inline, the worker's code and the WebAssembly gzipped and in base64 inside it, for the
// page to unpack with DecompressionStream. It plays from any web server and from disk.
//
//   node tools/web/one_file.mjs INTRO TEMPLATE SITE_SOURCE MODULE_DIR OUTPUT
//
// TEMPLATE is intro.html.in; SITE_SOURCE holds page.css, page_stats.js, page.js and
// intro_worker.js; MODULE_DIR the emscripten output INTRO.js and INTRO.wasm.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [intro, template, source, modules, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: one_file.mjs INTRO TEMPLATE SITE_SOURCE MODULE_DIR OUTPUT');
  process.exit(2);
}

const read = (folder, file) => fs.readFileSync(path.join(folder, file));

// Text put inline must not end its element early.
function inline(text, element, file) {
  if (new RegExp(`</${element}`, 'i').test(text)) {
    console.error(`one_file: ${file} holds "</${element}" and cannot be put inline`);
    process.exit(1);
  }
  return text;
}

const packed = (bytes) => zlib.gzipSync(bytes, { level: 9 }).toString('base64');

// The worker's script, and the intro's module as a function of Module that the worker
// calls once it has the URL's settings and the WebAssembly.
const workerCode = [
  read(source, 'intro_worker.js').toString(),
  'function startIntro(Module) {',
  read(modules, `${intro}.js`).toString(),
  '}',
].join('\n');

const parts = {
  '@INTRO@': intro,
  '@PAGE_CSS@': inline(read(source, 'page.css').toString(), 'style', 'page.css'),
  '@PAGE_SCRIPTS@': inline(['page_stats.js', 'page.js'].map((file) => read(source, file).toString()).join('\n'), 'script', 'page.js'),
  '@WORKER_CODE@': packed(Buffer.from(workerCode)),
  '@INTRO_WASM@': packed(read(modules, `${intro}.wasm`)),
};

// The page's Content-Security-Policy admits its one inline style and its one script by
// their hashes, filled in once the rest is in place.
const hashes = { '@SCRIPT_HASH@': /<script>([\s\S]*?)<\/script>/, '@STYLE_HASH@': /<style>([\s\S]*?)<\/style>/ };
let html = fs.readFileSync(template, 'utf8').replace(/@[A-Z_]+@/g, (name) => {
  if (name in hashes) return name;
  if (!(name in parts)) {
    console.error(`one_file: ${template} names ${name}, which it does not know`);
    process.exit(1);
  }
  return parts[name];
});
for (const [name, element] of Object.entries(hashes)) {
  const text = element.exec(html)?.[1];
  if (text === undefined) {
    console.error(`one_file: ${template} has no element for ${name}`);
    process.exit(1);
  }
  html = html.replace(name, `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`);
}
// Written beside its place and renamed, so that a broken build leaves no half page.
const partial = `${output}.partial-${process.pid}`;
fs.writeFileSync(partial, html);
fs.renameSync(partial, output);
