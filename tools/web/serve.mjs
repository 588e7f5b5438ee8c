// The site's static server, on 127.0.0.1 at a port the system picks: send answers for the
// files, finalhandler (in production form: no stacks, no paths) for everything refused.
//
//   node tools/web/serve.mjs [SITE_DIR]     prints the URL and serves until stopped
//
// The browser tests and the benchmark start it the same way through serve(). Each file is
// opened once, without waiting (a FIFO cannot hang it), and what was opened is checked: a
// regular file whose real path lies inside the site. send then reads that open file through
// its /proc/self/fd name, so a symbolic link swapped in after the check changes nothing.
// Nothing is kept per request.
import { constants, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import finalhandler from 'finalhandler';
import mime from 'mime-types';
import send from 'send';

// At most this many connections at once; one that has sent no whole header within
// headerSeconds is dropped.
export const connectionLimit = 64;
export const headerSeconds = 5;

const httpError = (status) => Object.assign(new Error(`status ${status}`), { status, expose: false });

// The file a request's path names in the site, opened: { file, name }, or an HTTP status to
// answer instead.
async function openInSite(base, url) {
  // Only the origin form (a path); the absolute form and `*` name nothing here.
  if (!url.startsWith('/')) return 400;
  let pathname;
  try {
    pathname = decodeURIComponent(url.replace(/[?#].*$/s, ''));
  } catch {
    return 400;
  }
  if (pathname.includes('\0')) return 400;
  if (pathname.endsWith('/')) pathname += 'index.html';
  // Dot files and `..` are nobody's business.
  if (pathname.split(/[\\/]/).some((part) => part.startsWith('.'))) return 404;
  const name = path.join(base, pathname);
  let file;
  try {
    file = await fs.open(name, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOCTTY);
  } catch (error) {
    // Missing, a loop of links, or a path through a file.
    return ['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG'].includes(error.code) ? 404 : 500;
  }
  try {
    const real = await fs.readlink(`/proc/self/fd/${file.fd}`);
    if ((await file.stat()).isFile() && real.startsWith(base + path.sep)) return { file, name };
  } catch {
    // Checked or nothing.
  }
  await file.close();
  return 404;
}

// Serves `root`; resolves to { url, close() } once listening.
export async function serve(root) {
  const base = await fs.realpath(root);
  const server = createServer({ headersTimeout: headerSeconds * 1000, requestTimeout: 30000,
    connectionsCheckingInterval: 1000 }, (request, response) => {
    const done = finalhandler(request, response, { env: 'production', onerror: () => {} });
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.setHeader('Allow', 'GET, HEAD');
      done(httpError(405));
      return;
    }
    openInSite(base, request.url).then(
      (opened) => {
        if (typeof opened === 'number') {
          done(httpError(opened));
          return;
        }
        const { file, name } = opened;
        response.once('close', () => file.close().catch(() => {}));
        response.setHeader('Content-Type', mime.contentType(path.extname(name)) || 'application/octet-stream');
        response.setHeader('Cache-Control', 'no-cache');
        send(request, `/proc/self/fd/${file.fd}`, { dotfiles: 'allow', index: false, redirect: false })
          .on('error', done)
          .pipe(response);
      },
      (error) => done(error),
    );
  });
  server.maxConnections = connectionLimit;
  // A connection that breaks or sends garbage ends that connection only; one that sent no
  // whole header in time is dropped.
  server.on('clientError', (error, socket) => {
    if (socket.writable && error.code !== 'ERR_HTTP_REQUEST_TIMEOUT') {
      socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    } else {
      socket.destroy();
    }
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
