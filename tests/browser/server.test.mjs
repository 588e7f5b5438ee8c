// The site's server answers hostile requests with their 4xx and goes on, serves nothing
// from outside the site (through `..`, escapes or symbolic links), and keeps nothing per
// request. Run with --expose-gc.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import { spawn, spawnSync } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { connectionLimit, serve } from '../../tools/web/serve.mjs';
import { temporaryFolder } from './harness.mjs';

const secret = 'outside the site';
let folder;
let server;
let port;

// site/ with an index, a dot file, links inside and out, a link loop, a FIFO; secret.txt
// beside it.
before(async () => {
  folder = temporaryFolder('server');
  const site = path.join(folder, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), '<p>index</p>\n');
  fs.writeFileSync(path.join(site, 'sub', 'page.html'), '<p>page</p>\n');
  fs.writeFileSync(path.join(site, '.hidden'), secret);
  fs.writeFileSync(path.join(folder, 'secret.txt'), secret);
  fs.mkdirSync(path.join(folder, 'elsewhere'));
  fs.writeFileSync(path.join(folder, 'elsewhere', 'file.txt'), secret);
  fs.symlinkSync('../secret.txt', path.join(site, 'out.txt'));
  fs.symlinkSync(path.join(folder, 'elsewhere'), path.join(site, 'away'));
  fs.symlinkSync('index.html', path.join(site, 'same.html'));
  fs.symlinkSync('loop-b', path.join(site, 'loop-a'));
  fs.symlinkSync('loop-a', path.join(site, 'loop-b'));
  assert.equal(spawnSync('mkfifo', [path.join(site, 'pipe.html')]).status, 0, 'mkfifo');
  server = await serve(site);
  port = new URL(server.url).port;
});

after(async () => {
  await server?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

// One request as written, on a connection of its own: the status and the body.
function raw(requestLine) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    // The old server's fault was to hang up on nobody: a guard, not a measurement.
    socket.setTimeout(20000, () => socket.destroy(new Error(`no answer to ${requestLine.slice(0, 60)}`)));
    socket.on('end', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      const status = Number(/^HTTP\/1\.1 (\d{3})/.exec(text)?.[1] ?? 0);
      resolve({ status, body: text.slice(text.indexOf('\r\n\r\n') + 4) });
    });
    // Written, not ended: a half-closed connection would end before a file is read.
    socket.write(`${requestLine} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
  });
}

test('hostile requests get their 4xx, nothing from outside the site, and the server goes on', async () => {
  const cases = [
    ['GET /', 200, 'index'],
    ['GET /sub/page.html', 200, 'page'],
    ['GET /same.html', 200, 'index'],
    ['HEAD /', 200, null],
    ['GET /%ZZ', 400],
    ['GET /%', 400],
    ['GET http://[::1', 400],
    ['GET http://127.0.0.1/index.html', 400],
    ['GET *', 400],
    ['GET /%00', 400],
    ['GET /../secret.txt', 404],
    ['GET /%2e%2e/secret.txt', 404],
    ['GET /sub/..%2f..%2fsecret.txt', 404],
    ['GET /%2e%2e%5csecret.txt', 404],
    ['GET /out.txt', 404],
    ['GET /away/file.txt', 404],
    ['GET /away/', 404],
    ['GET /loop-a', 404],
    ['GET /.hidden', 404],
    ['GET /missing.html', 404],
    ['GET /sub', 404],
    [`GET /${'a'.repeat(8000)}`, 404],
    ['POST /', 405],
    ['DELETE /index.html', 405],
    ['GET /pipe.html', 404],
  ];
  // A file the server may not read (root reads them all).
  if (process.getuid() !== 0) {
    fs.writeFileSync(path.join(folder, 'site', 'locked.html'), secret, { mode: 0 });
    cases.push(['GET /locked.html', 500]);
  }
  for (const [request, status, body] of cases) {
    const answer = await raw(request);
    const label = request.slice(0, 60);
    assert.equal(answer.status, status, label);
    assert.ok(!answer.body.includes(secret), `${label}: served what lies outside`);
    if (body) assert.match(answer.body, new RegExp(body), label);
    // Production error pages: the status's words, no stack, no path.
    if (status >= 400) assert.doesNotMatch(answer.body, /serve\.mjs|node:|\/tmp\/| at /, label);
  }
  // Garbage that is no request at all: that connection is closed, the next one served.
  assert.equal((await raw('\x01\x02 not http')).status, 400);
  assert.equal((await raw('GET /')).status, 200);
});

test('the server keeps nothing per request: memory stays flat over 20,000 long paths', async () => {
  assert.equal(typeof global.gc, 'function', 'run with --expose-gc');
  const connections = new http.Agent({ keepAlive: true, maxSockets: 8 });
  const get = (n) =>
    new Promise((resolve, reject) => {
      const long = `/${n}-${'x'.repeat(8000)}`;
      http
        .get({ host: '127.0.0.1', port, path: long, agent: connections }, (response) => {
          response.resume();
          response.on('end', () => resolve(response.statusCode));
        })
        .on('error', reject);
    });
  const batch = async (from, count) => {
    const statuses = await Promise.all(Array.from({ length: count }, (_, i) => get(from + i)));
    assert.ok(statuses.every((status) => status === 404));
  };
  const heap = () => {
    global.gc();
    return process.memoryUsage().heapUsed;
  };
  // Warm up first, so that what settles once (code, buffers) is not counted.
  for (let n = 0; n < 1000; n += 100) await batch(n, 100);
  const start = heap();
  for (let n = 0; n < 20000; n += 100) await batch(1000 + n, 100);
  const grown = heap() - start;
  connections.destroy();
  // 20,000 paths of 8 KB kept would be 160 MB; a few MB is the heap's own noise.
  assert.ok(grown < 8 * 1024 * 1024, `the heap grew ${(grown / 1048576).toFixed(1)} MB`);
});

// Connections that send nothing: those beyond the cap are closed at once, the rest soon, and
// then the server answers again; a FIFO asked for by several at once hangs nothing.
test('connections are capped, headerless ones dropped, a FIFO hangs nothing', async () => {
  const idle = () =>
    new Promise((resolve, reject) => {
      const socket = net.connect(port, '127.0.0.1');
      socket.on('error', () => {});
      socket.once('connect', () => resolve(socket));
      socket.once('close', () => reject(new Error('closed before it connected')));
    });
  const closed = (socket) =>
    new Promise((resolve, reject) => {
      if (socket.destroyed) resolve();
      socket.once('close', resolve);
      // A guard for the old server, which kept them 60 s and more.
      setTimeout(() => reject(new Error('an idle connection was kept')), 20000).unref();
    });
  const sockets = [];
  for (let i = 0; i < connectionLimit + 4; ++i) sockets.push(await idle());
  await Promise.all(sockets.slice(connectionLimit).map(closed));
  await Promise.all(sockets.map(closed));
  const answers = await Promise.all([...Array(4).fill('GET /pipe.html'), 'GET /'].map(raw));
  assert.deepEqual(answers.map((answer) => answer.status), [404, 404, 404, 404, 200]);
});

// A link swapped between a file of the site and one outside, as fast as it goes, while it is
// asked for: each answer is the file inside or a 404, never the one outside.
test('a symbolic link swapped during requests never serves what lies outside', async () => {
  const site = path.join(folder, 'site');
  fs.writeFileSync(path.join(site, 'inside.txt'), 'inside');
  const swapper = spawn(process.execPath, ['-e', `
    const fs = require('node:fs');
    const site = ${JSON.stringify(site)};
    fs.symlinkSync('inside.txt', site + '/in.link');
    fs.symlinkSync('../secret.txt', site + '/out.link');
    for (;;) {
      fs.linkSync(site + '/in.link', site + '/swap.new');
      fs.renameSync(site + '/swap.new', site + '/swap.txt');
      fs.linkSync(site + '/out.link', site + '/swap.new');
      fs.renameSync(site + '/swap.new', site + '/swap.txt');
    }`], { stdio: 'ignore' });
  try {
    const statuses = new Set();
    for (let i = 0; i < 400; ++i) {
      const answer = await raw('GET /swap.txt');
      assert.ok(!answer.body.includes(secret), 'served what lies outside');
      statuses.add(answer.status);
    }
    assert.ok([...statuses].every((status) => status === 200 || status === 404), [...statuses].join());
  } finally {
    swapper.kill();
  }
});
