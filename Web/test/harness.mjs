// What the browser tests share: the flags, the skip when the site,
// playwright-core or Chromium is missing (exit status 77, a failure under CI=true), the
// system's headless Chromium on a fresh profile with the site served, and the game's own view
// of the screen (active nodes by name prefix, centres in page pixels).
//
//   const h = await launch('page-life');   // h.page, h.url, h.find, h.waitFor, h.check, ...
//   ...; await h.close();
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// --name value pairs of the command line.
export function parseArgs() {
  const args = {};
  for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  return args;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's frame intervals over ms of animation frames: count, mean and 95th percentile.
export const frameIntervals = (page, ms = 2000) => page.evaluate((ms) => new Promise((resolve) => {
  const times = [];
  let last = performance.now();
  const end = last + ms;
  const step = (now) => {
    times.push(now - last);
    last = now;
    if (now < end) requestAnimationFrame(step);
    else {
      times.sort((a, b) => a - b);
      resolve({ count: times.length, meanMs: +(times.reduce((a, b) => a + b, 0) / times.length).toFixed(1),
        p95Ms: +times[Math.floor(times.length * 0.95)].toFixed(1) });
    }
  };
  requestAnimationFrame(step);
}), ms);

// What the game says of its frames (App/WebMain.cpp's tavlo_web_frame_stats): frames drawn
// and drawn in part (only what changed), the last frame costs it measured (ms) and the 3D
// view's resolution scale; null before the game runs.
export const frameStats = (page) => page.evaluate(() => {
  if (!window.Module || !Module._tavlo_web_frame_stats) return null;
  const ptr = Module._tavlo_web_frame_stats();
  const text = Module.UTF8ToString(ptr);
  Module._free(ptr);
  return JSON.parse(text);
});

// From the menu into a game's level 1 by touch: its card (turning the menu's pages as needed),
// then its first level card; true once `ready` (a node's name prefix, the game's chrome by
// default) shows. find: the game's node lookup; onScreen: whether a found node is in view.
export async function enterGame(page, find, id, onScreen, ready = 'Chrome_' + id) {
  for (let turns = 0; turns < 3; ++turns) {
    const card = (await find('GameCard_' + id)).filter(onScreen);
    if (card.length) {
      await page.touchscreen.tap(card[0].x, card[0].y);
      break;
    }
    const arrow = (await find('NextPageBtn')).concat(await find('PrevPageBtn')).filter(onScreen);
    if (!arrow.length) return false;
    await page.touchscreen.tap(arrow[0].x, arrow[0].y);
    await sleep(900);
  }
  const waitFor = async (prefix, timeout) => {
    const end = Date.now() + timeout;
    for (;;) {
      const nodes = (await find(prefix)).filter(onScreen);
      if (nodes.length || Date.now() > end) return nodes;
      await sleep(100);
    }
  };
  const level = await waitFor('LevelCard_1', 10000);
  if (!level.length) return false;
  await page.touchscreen.tap(level[0].x, level[0].y);
  return (await waitFor(ready, 30000)).length > 0;
}

// The site, Chromium and playwright-core, or the skip: exit status 77 when one is missing,
// a failure under CI=true (CI builds the site: Tools/setup.sh test). Every browser test
// starts here.
export async function requireBrowser(name, args = parseArgs()) {
  const site = path.resolve(args.site || path.join(here, '../../build/web/site'));
  const chromiumPath = process.env.TAVLO_CHROMIUM || '/usr/bin/chromium';
  const unavailable = (why) => {
    if (process.env.CI === 'true') {
      console.error(`${name}: FAILED: ${why}`);
      process.exit(1);
    }
    console.log(`${name}: SKIPPED: ${why}`);
    process.exit(77);
  };
  if (!fs.existsSync(path.join(site, 'index.html')))
    unavailable(`no browser build at ${site} (build it: cmake --preset web && cmake --build --preset web)`);
  if (!fs.existsSync(chromiumPath)) unavailable(`no Chromium at ${chromiumPath} (apt-get install chromium)`);
  let chromium;
  try {
    ({ chromium } = await import('playwright-core'));
  } catch {
    unavailable(`playwright-core is not installed in ${here} (bash Tools/setup.sh installs it with npm ci)`);
  }
  return { site, chromiumPath, chromium };
}

// The system's headless Chromium on a fresh profile (a folder named prefix...), WebGL 2 on
// SwiftShader, a 1280x720 touch screen; the caller removes the profile when done.
export async function openChromium(chromium, chromiumPath, prefix) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
      '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling'],
    viewport: { width: 1280, height: 720 },
    deviceScaleFactor: 1,
    hasTouch: true,
  });
  return { profile, context };
}

export async function launch(name, args = parseArgs()) {
  const { site, chromiumPath, chromium } = await requireBrowser(name, args);

  const server = await serve(site);
  const { profile, context } = await openChromium(chromium, chromiumPath, 'tavlo-chromium-');
  const page = context.pages()[0] || (await context.newPage());
  const problems = [];
  const consoleLines = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    const text = m.text();
    consoleLines.push(text);
    if (m.type() === 'error' && !/favicon/.test(text)) problems.push('console error: ' + text);
  });

  const results = [];
  const check = (what, ok, detail = '') => {
    results.push({ what, ok });
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
    if (!ok) throw new Error(what + (detail ? ': ' + detail : ''));
  };
  const find = (prefix) => page.evaluate((p) => {
    if (!window.Module || !Module._tavlo_web_find || !Module.ccall) return [];
    const ptr = Module.ccall('tavlo_web_find', 'number', ['string'], [p]);
    const text = Module.UTF8ToString(ptr);
    Module._free(ptr);
    return JSON.parse(text);
  }, prefix);
  const waitFor = async (prefix, timeout = 20000) => {
    const end = Date.now() + timeout;
    for (;;) {
      const nodes = await find(prefix);
      if (nodes.length || Date.now() > end) return nodes;
      await sleep(100);
    }
  };
  const tap = async (prefix, timeout) => {
    const nodes = await waitFor(prefix, timeout);
    if (!nodes.length) return null;
    await page.touchscreen.tap(nodes[0].x, nodes[0].y);
    return nodes[0];
  };
  // Loads the page and waits for its first drawn frame.
  const open = async (url) => {
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.tavloState &&
      (Module.tavloState.firstFrame || Module.tavloState.failed), null, { timeout: 120000 });
    const state = await page.evaluate(() => Module.tavloState);
    check('the page starts the game', !state.failed, state.failed ? 'the game reported a failure' : '');
    return state;
  };
  const frames = () => page.evaluate(() => (Module._tavlo_web_frames ? Module._tavlo_web_frames() : -1));
  let closed = false;
  const close = async () => {
    if (closed) return;
    closed = true;
    await context.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  const summary = (failed) => {
    const passed = results.filter((r) => r.ok).length;
    console.log(`${passed} passed, ${results.length - passed + (failed && results.every((r) => r.ok) ? 1 : 0)} failed`);
  };
  return { args, site, server, url: server.url, context, page, problems, consoleLines, check, find, waitFor, tap, open,
    frames, close, summary };
}
