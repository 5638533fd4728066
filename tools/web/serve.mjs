// Serves the built page on 127.0.0.1 only: node tools/web/serve.mjs FOLDER [PORT]
// "/" is the game's page. Each file goes with its type (the wasm as application/wasm, which
// the browser needs to compile it while it downloads) and with no-cache, so a rebuild shows
// at the next reload; the page is cross-origin isolated, for the precise timers of the
// frame measurements.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const folder = resolve(process.argv[2] ?? 'build-web/apps/slots');
const port = Number(process.argv[3] ?? 8000);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  const relative = path === '/' ? 'slots.html' : normalize(path).replace(/^([/\\])+/, '');
  const file = join(folder, relative);
  let size = -1;
  try {
    if (file.startsWith(folder + sep)) {
      const stat = statSync(file);
      size = stat.isFile() ? stat.size : -1;
    }
  } catch {
    size = -1;
  }
  const headers = {
    'Cache-Control': 'no-cache',
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'X-Content-Type-Options': 'nosniff',
  };
  if (size < 0 || (request.method !== 'GET' && request.method !== 'HEAD')) {
    response.writeHead(size < 0 ? 404 : 405, { ...headers, 'Content-Type': 'text/plain' });
    response.end(size < 0 ? 'not found\n' : 'method not allowed\n');
    return;
  }
  response.writeHead(200, {
    ...headers,
    'Content-Type': types[extname(file)] ?? 'application/octet-stream',
    'Content-Length': size,
  });
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(file).pipe(response);
});

server.on('error', (error) => {
  console.error(`web: cannot serve on 127.0.0.1:${port}: ${error.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  const address = server.address();
  console.log(`web: the game is on http://127.0.0.1:${address.port}/ (Ctrl-C stops the server)`);
});
