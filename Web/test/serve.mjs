// A small static server for the browser build's site, on 127.0.0.1 only. It compresses
// what compresses (code, JSON, fonts, raw maps) with gzip as any static host does, answers
// a revalidation of an unchanged file with 304 (ETag), and counts the bytes it sends (the
// test's download figures). hold(path) keeps the answers for that path back until the
// returned release() is called (a slow network, for one file); holding an atlas's PNG holds
// the WebP the site may send in its place too.
//
//   node serve.mjs <site folder> [port]        serve until stopped (port 8080 by default)
//   import { serve } from './serve.mjs'        const s = await serve(dir); ...; await s.close()
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webp': 'image/webp', '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.ttf': 'font/ttf', '.bytes': 'application/octet-stream',
};
const COMPRESS = new Set(['.html', '.js', '.json', '.webmanifest', '.wasm', '.ttf', '.bytes']);

export async function serve(root, port = 0) {
  root = path.resolve(root);
  const gzipped = new Map();
  const stats = { requests: 0, bytes: 0, log: [] };
  const held = new Map(); // path -> answers waiting for release
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const wanted = decodeURIComponent(url.pathname);
    const wait = held.get(wanted) || held.get(wanted.replace(/\.webp$/, '.png'));
    if (wait) wait.push(() => answer(req, res));
    else answer(req, res);
  });
  function answer(req, res) {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, rel);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    const ext = path.extname(file);
    const stat = fs.statSync(file);
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache', ETag: etag };
    stats.requests++;
    if (req.headers['if-none-match'] === etag) {
      stats.log.push({ path: rel, bytes: 0, at: Date.now() });
      res.writeHead(304, headers);
      res.end();
      return;
    }
    let body = fs.readFileSync(file);
    if (COMPRESS.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const key = file + ':' + fs.statSync(file).mtimeMs;
      if (!gzipped.has(key)) gzipped.set(key, zlib.gzipSync(body, { level: 9 }));
      body = gzipped.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    stats.bytes += body.length;
    stats.log.push({ path: rel, bytes: body.length, at: Date.now() });
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  }
  const sockets = new Set();
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stats,
    hold: (rel) => {
      held.set(rel, []);
      return () => {
        const waiting = held.get(rel) || [];
        held.delete(rel);
        for (const go of waiting) go();
      };
    },
    close: () => new Promise((resolve) => {
      server.close(resolve);
      for (const s of sockets) s.destroy();
    }),
  };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const s = await serve(process.argv[2] || '.', Number(process.argv[3] || 8080));
  console.log(`serving ${process.argv[2] || '.'} at ${s.url}`);
}
