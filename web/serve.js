// Serves the built site on loopback with the MIME types a browser insists on (application/wasm for
// the game's code), gzip where the browser takes it, and nothing outside the site's folder.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(process.argv[2] || 'build-web/site');
const port = Number(process.argv[3] || 8000);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve: the port must be a number from 0 (any free one) to 65535, not '${process.argv[3]}'`);
  process.exit(2);
}
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.ttc': 'font/collection', '.ttf': 'font/ttf', '.css': 'text/css',
};
const COMPRESSED = new Set(['.html', '.js', '.wasm', '.data', '.json', '.webmanifest', '.ttc', '.ttf', '.css']);
const gzipped = new Map();  // path -> {mtime, bytes}

const server = http.createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, {Allow: 'GET, HEAD'});
    return res.end();
  }
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400);
    return res.end();
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(root, '.' + rel);
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403);
    return res.end();
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      return res.end('not found\n');
    }
    const ext = path.extname(file);
    const headers = {'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache'};
    // The service worker script must never come from the HTTP cache, or a new version goes unseen.
    if (path.basename(file) === 'sw.js') headers['Cache-Control'] = 'no-store';
    const gzip = COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    const send = (body) => {
      if (gzip) {
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    };
    const fail = () => {
      res.writeHead(500);
      res.end();
    };
    if (!gzip) {
      fs.readFile(file, (e, body) => (e ? fail() : send(body)));
      return;
    }
    compressed(file, st.mtimeMs).then(send, fail);
  });
});

// Compressed off the event loop, once per version of a file, so a big file being compressed holds up
// no other request; every file of the site is compressed ahead, as a host would keep it.
function compressed(file, mtime) {
  const hit = gzipped.get(file);
  if (hit && hit.mtime === mtime) return hit.bytes;
  const bytes = fs.promises.readFile(file).then((body) => new Promise((resolve, reject) => {
    zlib.gzip(body, {level: 6}, (e, out) => (e ? reject(e) : resolve(out)));
  }));
  gzipped.set(file, {mtime, bytes});
  bytes.catch(() => gzipped.delete(file));
  return bytes;
}

function compressAhead(dir) {
  for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) compressAhead(file);
    else if (COMPRESSED.has(path.extname(file))) compressed(file, fs.statSync(file).mtimeMs).catch(() => {});
  }
}

server.on('error', (e) => {
  console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  try {
    compressAhead(root);
  } catch (e) {
    console.error(`serve: ${e.message}`);
  }
  console.log(`Serving ${root} on http://127.0.0.1:${server.address().port}/`);
});
