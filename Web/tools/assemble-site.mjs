// Puts the browser build's site together: the page, the game (tavlo.js, tavlo.wasm), the
// baked resources, the app icons, files.json (what the loader fetches, and when) and the
// service worker with the exact list of files it keeps for offline play, and notices.html, the
// third-party notices of what the site ships (the parents' panel opens it).
//
//   node assemble-site.mjs --web <Web folder> --bin <build>/bin --out <build>/site --notices <file>
//     [--content <Content>]
//
// Groups: "first" is fetched before the game starts (the sprite table, fonts, the asset
// library, colouring pages); "atlas" holds the sprite atlases, with their sizes: the game
// asks for those its first screen draws from before it starts (marked "early": fetched from
// the start), and the rest arrive with "later" (the recorded sounds, the baked speech clips,
// the whole fallback font) once the menu is drawn. Deterministic: the same inputs give the same site, and the version
// that names the offline cache is a hash of every file, so any change replaces the cache.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const key of ['web', 'bin', 'out', 'notices']) {
  if (!args[key]) {
    console.error(`assemble-site: --${key} is missing`);
    process.exit(2);
  }
}

const out = args.out;
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

function copy(from, to) {
  if (!fs.existsSync(from)) {
    console.error(`assemble-site: ${from} is missing`);
    process.exit(1);
  }
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
}

function listFiles(dir, prefix = '') {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const rel = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) found.push(...listFiles(path.join(dir, entry.name), rel));
    else if (entry.isFile()) found.push(rel);
  }
  return found;
}

// --- A small PNG writer for the icons ---
const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const td = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(td));
  return Buffer.concat([len, td, crc]);
}
// Opaque pictures as RGB; every row through the Paeth filter (smooth gradients shrink to a
// fraction: the 192 px icon 37 -> 15 kB).
function png(w, h, rgba) {
  let opaque = true;
  for (let i = 3; i < rgba.length && opaque; i += 4) opaque = rgba[i] === 255;
  const n = opaque ? 3 : 4;
  const stride = w * n;
  const px = Buffer.alloc(stride * h);
  for (let i = 0, o = 0; i < rgba.length; i += 4, o += n) for (let k = 0; k < n; k++) px[o + k] = rgba[i + k];
  const raw = Buffer.alloc((stride + 1) * h);
  const paeth = (a, b, c) => {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  for (let y = 0; y < h; y++) {
    raw[y * (stride + 1)] = 4;
    for (let x = 0; x < stride; x++) {
      const at = y * stride + x;
      const a = x >= n ? px[at - n] : 0, b = y ? px[at - stride] : 0, c = x >= n && y ? px[at - stride - n] : 0;
      raw[y * (stride + 1) + 1 + x] = (px[at] - paeth(a, b, c)) & 0xff;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = opaque ? 2 : 6;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// The icon: soap bubbles on the menu's sky, full bleed (it is also the maskable icon).
function icon(size) {
  const px = Buffer.alloc(size * size * 4);
  const bubbles = [[0.5, 0.52, 0.3], [0.24, 0.27, 0.1], [0.78, 0.24, 0.08], [0.8, 0.78, 0.06]];
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const u = (x + 0.5) / size, v = (y + 0.5) / size;
      // Sky: light blue at the top to pale green at the bottom.
      let r = 0.55 + 0.25 * v, g = 0.82 + 0.08 * v, b = 0.98 - 0.35 * v;
      for (const [cx, cy, rad] of bubbles) {
        const dx = (u - cx) / rad, dy = (v - cy) / rad;
        const d = Math.sqrt(dx * dx + dy * dy);
        if (d > 1) continue;
        const aa = Math.min(1, (1 - d) * rad * size * 0.5);
        // A rainbow rim, a clear middle and a highlight at the top left.
        const hue = (Math.atan2(dy, dx) / (2 * Math.PI) + 1) % 1;
        const rim = Math.pow(d, 6);
        const hr = 0.5 + 0.5 * Math.cos(2 * Math.PI * hue), hg = 0.5 + 0.5 * Math.cos(2 * Math.PI * (hue - 1 / 3)),
          hb = 0.5 + 0.5 * Math.cos(2 * Math.PI * (hue - 2 / 3));
        const hx = dx + 0.4, hy = dy + 0.45;
        const spot = Math.max(0, 1 - Math.sqrt(hx * hx + hy * hy) / 0.28);
        const a = aa * (0.25 + 0.75 * rim);
        r = r * (1 - a) + (0.85 * hr + 0.15) * a;
        g = g * (1 - a) + (0.85 * hg + 0.15) * a;
        b = b * (1 - a) + (0.85 * hb + 0.15) * a;
        const s = aa * Math.min(1, spot * 1.6);
        r = r * (1 - s) + s;
        g = g * (1 - s) + s;
        b = b * (1 - s) + s;
      }
      const o = (y * size + x) * 4;
      px[o] = Math.round(Math.min(1, r) * 255);
      px[o + 1] = Math.round(Math.min(1, g) * 255);
      px[o + 2] = Math.round(Math.min(1, b) * 255);
      px[o + 3] = 255;
    }
  }
  return png(size, size, px);
}

// --- The site ---
copy(path.join(args.bin, 'tavlo.js'), path.join(out, 'tavlo.js'));
copy(path.join(args.bin, 'tavlo.wasm'), path.join(out, 'tavlo.wasm'));
for (const name of ['index.html', 'manifest.webmanifest']) copy(path.join(args.web, name), path.join(out, name));
// 32: the page's own icon (a tab's), a kilobyte before the first screen rather than 37.
for (const size of [32, 192, 512]) fs.writeFileSync(path.join(out, `icon-${size}.png`), icon(size));
if (!fs.existsSync(args.notices)) {
  console.error(`assemble-site: ${args.notices} is missing`);
  process.exit(1);
}
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
fs.writeFileSync(path.join(out, 'notices.html'), `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Kid Game Tavlo: licences and notices</title>
<style>body { font: 15px/1.4 sans-serif; margin: 1em; } pre { white-space: pre-wrap; font-size: 13px; }</style>
</head>
<body>
<h1>Giấy phép và ghi công · Licences and notices</h1>
<p><a href="./">Về trò chơi · Back to the game</a></p>
<pre>${escapeHtml(fs.readFileSync(args.notices, 'utf8'))}</pre>
</body>
</html>
`);

const resourcesDir = path.join(args.bin, 'Resources');
if (!fs.existsSync(path.join(resourcesDir, 'Sprites', 'sprites.json'))) {
  console.error(`assemble-site: no baked resources in ${resourcesDir}`);
  process.exit(1);
}
// A PNG's size from its header; null when it is not a PNG.
function pngSize(file) {
  const head = Buffer.alloc(24);
  const fd = fs.openSync(file, 'r');
  const n = fs.readSync(fd, head, 0, 24, 0);
  fs.closeSync(fd);
  if (n < 24 || head.readUInt32BE(0) !== 0x89504e47 || head.toString('ascii', 12, 16) !== 'IHDR') return null;
  return { width: head.readUInt32BE(16), height: head.readUInt32BE(20) };
}

// The atlases of the first screen's pictures (the sprite manifest's "firstScreen" list, with
// --content): marked "early", the loader fetches them beside the game's code.
const earlyAtlases = new Set();
if (args.content) {
  const manifest = JSON.parse(fs.readFileSync(path.join(args.content, 'sprites.json'), 'utf8'));
  const table = JSON.parse(fs.readFileSync(path.join(resourcesDir, 'Sprites/sprites.json'), 'utf8'));
  for (const key of manifest.firstScreen || [])
    if (table.sprites[key]) earlyAtlases.add('Sprites/' + table.atlases[table.sprites[key].atlas]);
}

const resources = [];
for (const rel of listFiles(resourcesDir)) {
  // An atlas the baker also wrote as WebP (where smaller) ships as that alone: the loader
  // decodes it with the browser's decoder and hands the game its pixels under the PNG's
  // name ("as"), so the game reads the same path either way.
  if (/^Sprites\/.*\.webp$/.test(rel)) continue;
  const webp = rel.replace(/\.png$/, '.webp');
  if (/^Sprites\/.*\.png$/.test(rel) && fs.existsSync(path.join(resourcesDir, webp))) {
    // The PNG stays on the site for a browser that cannot decode the WebP (not kept offline).
    copy(path.join(resourcesDir, webp), path.join(out, 'Resources', webp));
    copy(path.join(resourcesDir, rel), path.join(out, 'Resources', rel));
    resources.push({ path: `Resources/${webp}`, size: fs.statSync(path.join(resourcesDir, webp)).size, group: 'atlas',
      as: rel, decode: 'image', fallback: `Resources/${rel}`, ...(pngSize(path.join(resourcesDir, rel)) || {}),
      ...(earlyAtlases.has(rel) ? { early: true } : {}) });
    continue;
  }
  copy(path.join(resourcesDir, rel), path.join(out, 'Resources', rel));
  const entry = { path: `Resources/${rel}`, size: fs.statSync(path.join(resourcesDir, rel)).size, group: 'first' };
  // Recorded sounds and the baked speech clips come once the menu is drawn (the small speech
  // index is there from the start, so that a prompt finds its clip as soon as it arrives); so
  // does the whole fallback font, for text outside the set the bundled fonts were cut to.
  if (rel.startsWith('TavloSounds/') || (rel.startsWith('Speech/') && rel.endsWith('.ogg')) ||
    rel.startsWith('Fonts/Full/')) entry.group = 'later';
  else if (/^Sprites\/.*\.png$/.test(rel)) {
    entry.group = 'atlas';
    Object.assign(entry, pngSize(path.join(resourcesDir, rel)) || {});
    if (earlyAtlases.has(rel)) entry.early = true;
  }
  resources.push(entry);
}

const shell = ['./', 'index.html', 'manifest.webmanifest', 'icon-32.png', 'icon-192.png', 'icon-512.png', 'tavlo.js',
  'tavlo.wasm', 'files.json', 'notices.html'];
const hash = createHash('sha256');
for (const rel of listFiles(out)) hash.update(rel).update(fs.readFileSync(path.join(out, rel)));
const version = hash.digest('hex').slice(0, 16);
fs.writeFileSync(path.join(out, 'files.json'), JSON.stringify({ version, files: resources }, null, 1) + '\n');

const worker = fs.readFileSync(path.join(args.web, 'sw.js'), 'utf8')
  .replace('__TAVLO_VERSION__', version)
  .replace('["__TAVLO_FILES__"]', JSON.stringify([...shell, ...resources.map((f) => f.path)]));
fs.writeFileSync(path.join(out, 'sw.js'), worker);

const sum = (list) => list.reduce((n, f) => n + f.size, 0);
const code = fs.statSync(path.join(out, 'tavlo.wasm')).size + fs.statSync(path.join(out, 'tavlo.js')).size;
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const of = (group) => resources.filter((f) => f.group === group);
console.log(`assemble-site: ${out} (version ${version}): code ${mb(code)}, before the game ` +
  `${mb(code + sum(of('first')))}, atlases ${mb(sum(of('atlas')))}, sounds ${mb(sum(of('later')))}, ` +
  `all ${mb(code + sum(resources))} (uncompressed)`);
