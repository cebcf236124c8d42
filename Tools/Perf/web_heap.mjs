// The browser build's wasm heap through every game: serves build/web/site, opens it in the
// system's headless Chromium (as Web/test/browser-test.mjs does) and walks the menu, every
// game's card, its first level (a few seconds in) and its Menu button back, printing the
// page's wasm heap (it only ever grows: the figure after a screen is that screen's peak and
// every one before) and what the in-memory file system still holds. Budget: 48 MB after
// every game.
//
//   node Tools/Perf/web_heap.mjs [--site build/web/site] [--port 8146] [--seconds 3]
//
// Needs Web/test's playwright-core (bash Tools/setup.sh installs it) and /usr/bin/chromium.
import path from 'node:path';
import os from 'node:os';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const testDir = path.join(here, '../../Web/test');
const { serve } = await import(path.join(testDir, 'serve.mjs'));
const { findNodes } = await import(path.join(testDir, 'find-nodes.mjs'));
const { chromium } = createRequire(path.join(testDir, 'package.json'))('playwright-core');
const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const site = path.resolve(args.site || path.join(here, '../../build/web/site'));
const seconds = +(args.seconds || 3);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await serve(site, +(args.port || 0));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlo-web-heap-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.TAVLO_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
    '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling'],
  viewport: { width: 1280, height: 720 },
  hasTouch: true,
});
const page = context.pages()[0] || (await context.newPage());
const find = (prefix) => findNodes(page, prefix);
async function tap(prefix, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const nodes = await find(prefix);
    if (nodes.length) {
      await page.touchscreen.tap(nodes[0].x, nodes[0].y);
      return true;
    }
    if (Date.now() > end) return false;
    await sleep(100);
  }
}
const memory = () => page.evaluate(() => {
  const kept = (dir) => Module.FS.readdir(dir).filter((n) => n !== '.' && n !== '..').reduce((n, name) => {
    const full = dir + '/' + name;
    const st = Module.FS.stat(full);
    return n + (Module.FS.isDir(st.mode) ? kept(full) : st.size);
  }, 0);
  return `wasm heap ${(Module.HEAPU8.length / 1048576).toFixed(1)} MB, files kept ${(kept('/Resources') / 1048576).toFixed(1)} MB`;
});

try {
  await page.goto(server.url + "?mute");
  await page.waitForFunction(() => window.Module && Module.tavloState && Module.tavloState.firstFrame, null,
    { timeout: 120000 });
  await sleep(4000); // the other atlases and the sounds arrive
  console.log(`menu: ${await memory()}`);
  const ids = ['01_ConnectDots', '02_ShapeMatch', '03_Hedgehog'].concat(
    Array.from({ length: 12 }, (_, i) => String(i + 4).padStart(2, '0') + '_Game'));
  for (const id of ids) {
    if (!(await find('GameCard_' + id)).length) {
      await tap(id >= '09' ? 'NextPageBtn' : 'PrevPageBtn');
      await sleep(1200);
    }
    const ok = (await tap('GameCard_' + id)) && (await tap('LevelCard_1')) && (await sleep(seconds * 1000), true);
    const inGame = await memory();
    const home = (await tap('HomeBtn', 3000)) || (await tap('MenuButton', 3000));
    await sleep(1500);
    console.log(`${id}: ${ok && home ? '' : '(walk failed) '}in level 1: ${inGame}; menu after: ${await memory()}`);
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
