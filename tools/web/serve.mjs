// The site's static server, on 127.0.0.1 at a port the system picks: serve-static answers
// for the files, finalhandler for everything it refuses.
//
//   node tools/web/serve.mjs [SITE_DIR]     prints the URL and serves until stopped
//
// The browser tests and the benchmark start it the same way through serve(). Only files
// whose real path lies inside the site are served: serve-static refuses `..`, but follows
// symbolic links wherever they lead, so each path is resolved first. Nothing is kept per
// request.
import { promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import finalhandler from 'finalhandler';
import serveStatic from 'serve-static';

const httpError = (status) => Object.assign(new Error(`status ${status}`), { status, expose: false });

// The file a request's path names in the site (as serve-static maps it), or an HTTP status
// to answer instead.
async function fileInSite(base, url) {
  // Only the origin form (a path); the absolute form and `*` name nothing here.
  if (!url.startsWith('/')) return 400;
  let pathname;
  try {
    pathname = decodeURIComponent(url.replace(/[?#].*$/s, ''));
  } catch {
    return 400;
  }
  if (pathname.includes('\0')) return 400;
  const file = path.join(base, pathname.endsWith('/') ? pathname + 'index.html' : pathname);
  let real;
  try {
    real = await fs.realpath(file);
  } catch {
    // Missing, or a loop of links.
    return 404;
  }
  return real === base || real.startsWith(base + path.sep) ? 0 : 404;
}

// Serves `root`; resolves to { url, close() } once listening.
export async function serve(root) {
  const base = await fs.realpath(root);
  const files = serveStatic(base, {
    index: ['index.html'],
    redirect: false,
    fallthrough: false,
    setHeaders: (response) => response.setHeader('Cache-Control', 'no-cache'),
  });
  const server = createServer((request, response) => {
    const done = finalhandler(request, response, { onerror: () => {} });
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.setHeader('Allow', 'GET, HEAD');
      done(httpError(405));
      return;
    }
    fileInSite(base, request.url).then(
      (status) => {
        if (status !== 0) done(httpError(status));
        else files(request, response, done);
      },
      (error) => done(error),
    );
  });
  // A connection that breaks or sends garbage ends that connection only.
  server.on('clientError', (error, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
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
