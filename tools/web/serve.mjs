// A static file server for the site, on 127.0.0.1 at a port the system picks.
//
//   node tools/web/serve.mjs [SITE_DIR]     prints the URL and serves until stopped
//
// The browser tests and the benchmark start it the same way through serve().
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.gif': 'image/gif',
};

// Serves `root`; resolves to { url, requests, close() } once listening. `requests` lists the
// paths asked for, so a test can see what a page loaded.
export function serve(root) {
  const base = path.resolve(root);
  const requests = [];
  const server = createServer(async (request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    requests.push(pathname);
    const file = path.join(base, pathname.endsWith('/') ? pathname + 'index.html' : pathname);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const stat = await fs.stat(file);
      if (!stat.isFile()) throw new Error('not a file');
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        requests,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || path.join(path.dirname(fileURLToPath(import.meta.url)), '../../build/web/site');
  try {
    await fs.access(path.join(root, 'index.html'));
  } catch {
    console.error(`serve: no site at ${root} (build it: cmake --preset web && cmake --build --preset web)`);
    process.exit(2);
  }
  const { url } = await serve(root);
  console.log(`The intros are at ${url} (Ctrl-C stops the server)`);
}
