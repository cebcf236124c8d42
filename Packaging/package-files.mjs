// The package files that are made from other files at build time:
//
//   node package-files.mjs changelog --changelog CHANGELOG.md --version V --maintainer "N <M>" --out F
//       the Debian changelog (uncompressed), one entry per version of CHANGELOG.md
//   node package-files.mjs metainfo --changelog CHANGELOG.md --version V --in F.xml.in --out F.xml
//       the AppStream file with @TAVLO_RELEASES@ replaced by one <release> per version
//   node package-files.mjs notices --license LICENSE --lock Content/package-lock.json
//       --modules Content/node_modules --soundfont F.sf2 [--font F.ttf]... [--speech-data F] --contact "N <M>"
//       --homepage URL --out F
//       the third-party notices, as a machine-readable Debian copyright file: our own licence,
//       each npm picture package (its licence and copyright line), the soundfont the sounds are
//       rendered with and each font shipped (its copyright from the font itself, its licence
//       text from the Debian package that installed it)
//
// CHANGELOG.md: "## VERSION (YYYY-MM-DD)" headings, newest first, each followed by "- " items
// (continued on lines indented by two spaces). The top version must be --version: a release
// without its changelog entry fails the build. Deterministic: the same inputs give the same
// files (no clock, no machine names).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const [command, ...rest] = process.argv.slice(2);
const args = { font: [] };
for (let i = 0; i < rest.length; i += 2) {
  const key = rest[i].replace(/^--/, '');
  if (Array.isArray(args[key])) args[key].push(rest[i + 1]);
  else args[key] = rest[i + 1];
}

function fail(message) {
  console.error(`package-files: ${message}`);
  process.exit(1);
}
function need(...keys) {
  for (const key of keys) if (!args[key]) fail(`${command}: --${key} is missing`);
}
function read(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch (e) {
    return fail(`cannot read ${file}: ${e.message}`);
  }
}
function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  // Unchanged contents keep their time stamp, so nothing downstream runs again for nothing.
  if (fs.existsSync(file) && fs.readFileSync(file, 'utf8') === text) return;
  fs.writeFileSync(file, text);
}

// --- CHANGELOG.md ---
function releases() {
  const list = [];
  for (const line of read(args.changelog).split('\n')) {
    const heading = /^## (\S+) \((\d{4}-\d{2}-\d{2})\)\s*$/.exec(line);
    if (heading) list.push({ version: heading[1], date: heading[2], items: [] });
    else if (line.startsWith('## ')) fail(`${args.changelog}: "${line}" is not "## VERSION (YYYY-MM-DD)"`);
    else if (!list.length) continue;
    else if (line.startsWith('- ')) list.at(-1).items.push(line.slice(2).trim());
    else if (/^ {2}\S/.test(line) && list.at(-1).items.length) list.at(-1).items[list.at(-1).items.length - 1] += ' ' + line.trim();
    else if (line.trim()) fail(`${args.changelog}: "${line}" is neither a "- " item nor its continuation`);
  }
  if (!list.length) fail(`${args.changelog} has no "## VERSION (YYYY-MM-DD)" entry`);
  if (list[0].version !== args.version)
    fail(`${args.changelog}: the newest entry is ${list[0].version}, the project's version is ${args.version}`);
  for (const r of list) if (!r.items.length) fail(`${args.changelog}: ${r.version} lists no change`);
  return list;
}

// Words of `text` wrapped to lines of at most `width` characters, each starting with `indent`.
function wrap(text, width, first, indent) {
  const lines = [];
  let line = first;
  for (const word of text.split(/\s+/).filter(Boolean)) {
    if (line.length > indent.length && line.trim() && (line + ' ' + word).length > width) {
      lines.push(line);
      line = indent + word;
    } else line = line.trim() ? `${line} ${word}` : line + word;
  }
  lines.push(line);
  return lines.join('\n');
}

function debianChangelog() {
  need('changelog', 'version', 'maintainer', 'out');
  const days = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
  const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  const entries = releases().map((r) => {
    const d = new Date(`${r.date}T12:00:00Z`);
    const when = `${days[d.getUTCDay()]}, ${String(d.getUTCDate()).padStart(2, '0')} ${months[d.getUTCMonth()]} ` +
      `${d.getUTCFullYear()} 12:00:00 +0000`;
    const items = r.items.map((item) => wrap(item, 79, '  *', '    ')).join('\n');
    return `tavlo (${r.version}) unstable; urgency=medium\n\n${items}\n\n -- ${args.maintainer}  ${when}\n`;
  });
  write(args.out, entries.join('\n'));
}

function escapeXml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

function metainfo() {
  need('changelog', 'version', 'in', 'out');
  const entries = releases().map((r) =>
    `    <release version="${r.version}" date="${r.date}">\n      <description>\n        <ul>\n` +
    r.items.map((item) => `          <li>${escapeXml(item.replace(/`/g, ''))}</li>\n`).join('') +
    `        </ul>\n      </description>\n    </release>`);
  const template = read(args.in);
  if (!template.includes('@TAVLO_RELEASES@')) fail(`${args.in} has no @TAVLO_RELEASES@`);
  write(args.out, template.replace('@TAVLO_RELEASES@', entries.join('\n')));
}

// --- The notices ---

// A Debian machine-readable copyright file as paragraphs of fields (continuation lines kept).
function parseDep5(text) {
  const paragraphs = [];
  for (const block of text.split(/\n\s*\n/)) {
    const fields = {};
    let key = null;
    for (const line of block.split('\n')) {
      if (/^\s/.test(line) && key) fields[key] += '\n' + line;
      else {
        const m = /^([A-Za-z-]+):\s?(.*)$/.exec(line);
        if (!m) continue;
        key = m[1];
        fields[key] = m[2];
      }
    }
    if (Object.keys(fields).length) paragraphs.push(fields);
  }
  return paragraphs;
}

function globMatches(pattern, file) {
  const re = new RegExp('^' + pattern.split('*').map((s) => s.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('.*') + '$');
  return re.test(file);
}

// The Debian package that installed `file` and its copyright paragraphs.
function debianCopyright(file) {
  let owner;
  try {
    owner = execFileSync('dpkg-query', ['-S', fs.realpathSync(file)], { encoding: 'utf8' }).split(':')[0].trim();
  } catch {
    fail(`${file} belongs to no Debian package (dpkg-query -S); its licence cannot be told`);
  }
  const copyrightFile = `/usr/share/doc/${owner}/copyright`;
  const paragraphs = parseDep5(read(copyrightFile));
  if (!paragraphs[0]?.Format) fail(`${copyrightFile} is not a machine-readable copyright file`);
  // The last Files paragraph that matches wins; packaging files (debian/*) are not what we ship.
  const base = path.basename(file);
  let files = null;
  for (const p of paragraphs) {
    if (!p.Files) continue;
    const patterns = p.Files.split(/\s+/).filter(Boolean);
    if (patterns.some((pat) => !pat.startsWith('debian/') && globMatches(path.basename(pat), base))) files = p;
  }
  if (!files) fail(`${copyrightFile} says nothing about ${base}`);
  const licenseName = files.License.split('\n')[0].trim();
  let licenseText = files.License.split('\n').slice(1).join('\n');
  if (!licenseText.trim()) {
    const standalone = paragraphs.find((p) => !p.Files && p.License && p.License.split('\n')[0].trim() === licenseName);
    if (!standalone) fail(`${copyrightFile} has no text for the licence ${licenseName}`);
    licenseText = standalone.License.split('\n').slice(1).join('\n');
  }
  return { owner, copyright: files.Copyright.trim(), licenseName, licenseText };
}

// The copyright string (name ID 0) of a TrueType/OpenType font, from its name table.
function fontCopyright(file) {
  const data = fs.readFileSync(file);
  const tables = data.readUInt16BE(4);
  for (let i = 0; i < tables; i++) {
    const rec = 12 + i * 16;
    if (data.toString('latin1', rec, rec + 4) !== 'name') continue;
    const table = data.readUInt32BE(rec + 8);
    const count = data.readUInt16BE(table + 2);
    const strings = table + data.readUInt16BE(table + 4);
    let mac = '';
    for (let n = 0; n < count; n++) {
      const r = table + 6 + n * 12;
      const [platform, encoding, language, nameId, length, offset] =
        [0, 2, 4, 6, 8, 10].map((o) => data.readUInt16BE(r + o));
      if (nameId !== 0) continue;
      const bytes = data.subarray(strings + offset, strings + offset + length);
      if (platform === 3 && encoding === 1 && language === 0x409) {
        const be = Buffer.from(bytes);
        return be.swap16().toString('utf16le').trim();
      }
      if (platform === 1 && !mac) mac = bytes.toString('latin1').trim();
    }
    if (mac) return mac;
  }
  return fail(`${file} has no copyright string in its name table`);
}

// A Comment field's value: the text wrapped to 79 columns, continued on indented lines.
function comment(text) {
  return wrap(text, 79, 'Comment:', ' ').slice('Comment: '.length);
}

// Field continuation: every line indented by one space, empty lines as " .".
function continuation(text) {
  return text.split('\n').map((l) => (l.trim() ? ' ' + l.trim() : ' .')).join('\n');
}
function licenseBody(text) {
  // Kept as the source file indents it (one leading space, "." for empty lines).
  return text.split('\n').map((l) => (l.trim() === '' || l.trim() === '.' ? ' .' : ' ' + l.replace(/^ /, ''))).join('\n')
    .replace(/^(\s\.\n)+/, '').replace(/(\n\s\.)+$/, '');
}

// The makers of what a picture package repackages, where its own files name only the packager:
// the 3D Fluent Emoji are Microsoft's (MIT, "Copyright (c) Microsoft Corporation").
const upstreamCopyright = { '@lobehub/fluent-emoji-3d': ['Microsoft Corporation'] };

// Picture packages: every package in the lock file (the baker's picture sources), with the
// licence npm records for it and the copyright line of its LICENSE file or README.
function npmPackages() {
  const lock = JSON.parse(read(args.lock));
  const list = [];
  for (const [where, info] of Object.entries(lock.packages || {})) {
    if (!where.startsWith('node_modules/') || info.dev) continue;
    const dir = path.join(args.modules, where.slice('node_modules/'.length));
    const meta = JSON.parse(read(path.join(dir, 'package.json')));
    const license = meta.license || info.license;
    if (license !== 'MIT') fail(`${meta.name}: licence "${license}" is not one these notices know how to state`);
    const lines = [];
    for (const doc of fs.readdirSync(dir).filter((f) => /^(licen[cs]e|copying|readme)/i.test(f)).sort()) {
      for (const line of read(path.join(dir, doc)).split('\n')) {
        const m = /^\s*Copyright\s*(?:\(c\)|©)?\s*(.*)$/i.exec(line);
        // "[LobeHub][profile-url]" in a README is "LobeHub".
        if (m && /\d{4}/.test(m[1])) lines.push(m[1].replace(/\[([^\]]+)\]\[[^\]]*\]/g, '$1').replace(/<br\s*\/?>/g, '').replace(/[.\s]+$/, ''));
      }
    }
    // Pictures a package redistributes from elsewhere carry their makers' notice too.
    for (const line of upstreamCopyright[meta.name] || []) lines.push(line);
    if (!lines.length && meta.author) lines.push(typeof meta.author === 'string' ? meta.author : meta.author.name);
    if (!lines.length) fail(`${meta.name}: no copyright line in its LICENSE, README or author`);
    list.push({ name: meta.name, version: meta.version, homepage: meta.homepage || '', description: meta.description || '',
      copyright: [...new Set(lines)], license });
  }
  if (!list.length) fail(`${args.lock} lists no picture package`);
  return list;
}

function notices() {
  need('license', 'lock', 'modules', 'soundfont', 'contact', 'homepage', 'out');
  const ours = read(args.license);
  const holder = /^Copyright \(c\) (.+)$/m.exec(ours);
  if (!holder) fail(`${args.license} has no "Copyright (c)" line`);
  const grant = ours.indexOf('Permission is hereby granted');
  if (grant < 0) fail(`${args.license} is not the MIT licence`);
  const mitText = ours.slice(grant).split('\n\nThis licence covers')[0].trim();
  const out = [];
  const paragraph = (fields) => out.push(Object.entries(fields).filter(([, v]) => v !== undefined)
    .map(([k, v]) => `${k}: ${v}`).join('\n'));
  paragraph({ Format: 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/',
    'Upstream-Name': 'Kid Game Tavlo', 'Upstream-Contact': args.contact, Source: args.homepage,
    Comment: comment('The third-party notices of what this build ships, made from the files themselves ' +
      'when it was built. Paths are inside the program\'s resource folder (Resources).') });
  paragraph({ Files: '*', Copyright: holder[1], License: 'Expat',
    Comment: comment('Our code, and our own drawings, music scores and sounds.') });

  const licenses = new Map([['Expat', mitText]]);
  const packages = npmPackages();
  for (const p of packages) {
    paragraph({ Files: 'Resources/Sprites/*', Copyright: `${holder[1]}\n` + p.copyright.map((c) => ' ' + c).join('\n'),
      License: 'Expat',
      Comment: comment(`The sprite atlases hold our own drawings and pictures baked from the npm package ` +
        `${p.name} ${p.version} (${p.license}${p.homepage ? ', ' + p.homepage : ''}): ${p.description}.`) });
  }

  const sf = debianCopyright(args.soundfont);
  paragraph({ Files: 'Resources/TavloSounds/*', Copyright: `${holder[1]}\n${continuation(sf.copyright)}`,
    License: sf.licenseName,
    Comment: comment(`Our music scores, rendered at build time with the instrument samples of the ` +
      `soundfont ${path.basename(args.soundfont)} (Debian package ${sf.owner}).`) });
  licenses.set(sf.licenseName, sf.licenseText);

  // The baked speech clips (Resources/Speech): rendered at build time with espeak-ng's voice
  // data. Its Debian copyright file is not machine-readable: the holders and the licence are
  // read from its text.
  if (args['speech-data']) {
    let owner;
    try {
      owner = execFileSync('dpkg-query', ['-S', fs.realpathSync(args['speech-data'])], { encoding: 'utf8' })
        .split(':')[0].trim();
    } catch {
      fail(`${args['speech-data']} belongs to no Debian package (dpkg-query -S); its licence cannot be told`);
    }
    const text = read(`/usr/share/doc/${owner}/copyright`);
    const holders = /^Copyright Holders:\s*([\s\S]*?)\n\s*\n/m.exec(text);
    if (!holders) fail(`/usr/share/doc/${owner}/copyright names no "Copyright Holders:"`);
    if (!/either version 3 of the License, or/.test(text))
      fail(`/usr/share/doc/${owner}/copyright: its licence is not the GPL 3 or later`);
    const lines = holders[1].split('\n').map((l) => l.trim()).filter(Boolean);
    paragraph({ Files: 'Resources/Speech/*', Copyright: lines[0] + (lines.length > 1 ? '\n' + lines.slice(1).map((l) => ' ' + l).join('\n') : ''),
      License: 'GPL-3+',
      Comment: comment(`The spoken texts, rendered at build time with espeak-ng and its voice data ` +
        `(Debian package ${owner}).`) });
    licenses.set('GPL-3+', ['This program is free software: you can redistribute it and/or modify it under the ' +
      'terms of the GNU General Public License as published by the Free Software Foundation, either ' +
      'version 3 of the License, or (at your option) any later version.\n\nThis program is distributed ' +
      'in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even the implied warranty ' +
      'of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU General Public License for ' +
      'more details.\n\nOn Debian systems the complete text of the GNU General Public License version 3 ' +
      'is in /usr/share/common-licenses/GPL-3; it is also at https://www.gnu.org/licenses/gpl-3.0.html.']
      .join('').split('\n\n').map((p) => wrap(p, 78, '', '')).join('\n\n'));
  }

  for (const font of args.font) {
    const d = debianCopyright(font);
    paragraph({ Files: `Resources/Fonts/${path.basename(font)}`, Copyright: continuation(fontCopyright(font)).slice(1),
      License: d.licenseName,
      Comment: comment(`From the Debian package ${d.owner}.`) });
    licenses.set(d.licenseName, d.licenseText);
  }

  for (const [name, text] of licenses) out.push(`License: ${name}\n${licenseBody(text)}`);
  write(args.out, out.join('\n\n') + '\n');
}

const commands = { changelog: debianChangelog, metainfo, notices };
if (!commands[command]) fail('usage: node package-files.mjs changelog|metainfo|notices [--flag value]...');
commands[command]();
