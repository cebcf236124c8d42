// The browser build on the screens toddlers meet it on, in the system's headless Chromium
// (WebGL 2 on SwiftShader, touch, device-pixel ratio 2):
//
//   1. a slow link (1.6 Mbit/s, 150 ms latency, emulated through the DevTools protocol): the
//      menu's first frame, the bytes sent before it and the time it took
//   2. an upright tablet (820 x 1180) plays by touch, letterboxed, with no prompt; turned on
//      its side mid-level and back, the level goes on where it was
//   3. an upright phone (390 x 844) asks to be turned; turned, it plays
//   4. on a notched tablet (safe-area insets emulated): the game, the padlock and the page
//      arrows clear of the notch; the parents' panel (two fingers held on the padlock): no
//      Quit, the line about the device's own lock, Full screen through the Fullscreen API and
//      back
//   5. the WebGL context lost (WEBGL_lose_context) and given back on the menu and mid-level in
//      Rainbow Music and in the 3D Toy Slide: the same picture as before the loss, the level
//      where it was, still played by touch, no GL warning
//   6. a 4:3 tablet on its side (1024 x 768): Rainbow Music's keys inside the screen, played
//      by touch
// and the sound through an AudioWorklet with no deprecated script processor.
// It prints the figures: bytes before the first frame and its time on the slow link, frame
// interval of the busiest 2D (Bubble Pop) and 3D (Fishing Basket) screens, page memory.
//
//   node tablet-test.mjs --site build/web/site [--shots DIR] [--port N] [--only 2,4]
// Exit status 77 (a skip for CTest) when the site, playwright-core or Chromium is missing,
// unless CI=true, where that is a failure.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { frameIntervals, parseArgs, requireBrowser, screenshotDifference } from './harness.mjs';
import { serve } from './serve.mjs';

const args = parseArgs();
const { site, chromiumPath, chromium } = await requireBrowser('tablet test', args);
const shots = path.resolve(args.shots || path.join(os.tmpdir(), 'tavlo-tablet-shots'));
// --only 2,4: just those parts (while working on one).
const want = (part) => !args.only || args.only.split(',').includes(String(part));

// The slow link's budget: bytes before the menu's first frame and the time it comes.
const FirstScreenBytes = 700 * 1000;
const FirstFrameMs = 5000;

const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) throw new Error(name + (detail ? ': ' + detail : ''));
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

fs.mkdirSync(shots, { recursive: true });
const server = await serve(site, Number(args.port || 0));
const profiles = [];
const contexts = [];

// A fresh browser (empty cache, no service worker) with the page's screen.
async function newTablet(viewport, scale = 2) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlo-chromium-'));
  profiles.push(profile);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
      '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling'],
    viewport,
    deviceScaleFactor: scale,
    hasTouch: true,
    isMobile: true,
  });
  contexts.push(context);
  const page = context.pages()[0] || (await context.newPage());
  const cdp = await context.newCDPSession(page);
  const problems = [];
  const glWarnings = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    const text = m.text();
    if (/\[(App|Platform|Page|Resources)\]|error/i.test(text)) console.log('  page: ' + text);
    if (m.type() === 'error' && !/favicon/.test(text)) problems.push('console error: ' + text);
    if (/ScriptProcessorNode/.test(text)) problems.push('deprecated: ' + text);
    // A picture the renderer could not bring back.
    if (/draws white|cannot decode atlas|cannot make its released pixels/.test(text)) problems.push('picture lost: ' + text);
    // Any GL complaint of the browser but the one a forced loss makes ("WebGL:
    // CONTEXT_LOST_WEBGL: loseContext: context lost").
    if (/WebGL:|GL_INVALID|GL ERROR|INVALID_(OPERATION|ENUM|VALUE|FRAMEBUFFER)/.test(text) &&
      !/CONTEXT_LOST_WEBGL: loseContext/.test(text)) {
      console.log('  page: ' + text);
      glWarnings.push(text);
    }
  });
  const tablet = { page, cdp, context, problems, glWarnings };
  // The game's own view of the screen: active nodes by name prefix, centres in page pixels.
  tablet.find = (prefix) => page.evaluate((p) => {
    if (!window.Module || !Module._tavlo_web_find || !Module.ccall) return [];
    const ptr = Module.ccall('tavlo_web_find', 'number', ['string'], [p]);
    const text = Module.UTF8ToString(ptr);
    Module._free(ptr);
    // The game answers in the canvas's pixels; letterboxed or inset, the canvas is not at the
    // page's corner.
    const r = document.getElementById('canvas').getBoundingClientRect();
    return JSON.parse(text).map((n) => ({ ...n, x: n.x + r.x, y: n.y + r.y }));
  }, prefix);
  tablet.waitFor = async (prefix, timeout = 20000) => {
    const end = Date.now() + timeout;
    for (;;) {
      const nodes = await tablet.find(prefix);
      if (nodes.length) return nodes;
      if (Date.now() > end) return [];
      await sleep(100);
    }
  };
  tablet.tap = async (prefix, timeout) => {
    const nodes = await tablet.waitFor(prefix, timeout);
    if (!nodes.length) return null;
    await page.touchscreen.tap(nodes[0].x, nodes[0].y);
    return nodes[0];
  };
  // Until the first frame, or (upright phone: nothing is drawn under the prompt) the start.
  tablet.open = async (url, until = 'firstFrame') => {
    await page.goto(url);
    await page.waitForFunction((u) => window.Module && Module.tavloState &&
      (Module.tavloState[u] || Module.tavloState.failed), until, { timeout: 120000 });
    const state = await page.evaluate(() => Module.tavloState);
    check('the page starts the game', !state.failed, state.failed ? 'the game reported a failure' : '');
    return state;
  };
  // Straight to a game's level through the menu, by touch: its card (on whichever page),
  // then the level's card.
  tablet.openGame = async (cardName, level = 1) => {
    for (let turns = 0; turns < 4 && !(await tablet.find(cardName)).length; ++turns) {
      if (!(await tablet.tap('NextPageBtn', 3000))) break;
      await sleep(700);
    }
    check(`the menu shows ${cardName}`, !!(await tablet.tap(cardName)));
    check(`${cardName} opens its levels`, !!(await tablet.tap('LevelCard_' + level)));
  };
  // Frame intervals over two seconds.
  tablet.frames = () => frameIntervals(page);
  // The count of a game's counter text ("2 / 5"), -1 without one.
  tablet.counter = async (prefix = 'Count') => {
    const c = (await tablet.find(prefix)).find((n) => /^\d+ \/ \d+$/.test(n.text || ''));
    return c ? Number(c.text.split(' / ')[0]) : -1;
  };
  // Whether the page drew something other than one flat colour lately.
  tablet.drawsGame = async (name) => {
    const shot = await page.screenshot({ path: path.join(shots, name + '.png') });
    return page.evaluate(async (png) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + png;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = 64;
      c.height = 64;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, 64, 64);
      const d = g.getImageData(0, 0, 64, 64).data;
      const colours = new Set();
      for (let i = 0; i < d.length; i += 4) colours.add((d[i] >> 4) * 256 + (d[i + 1] >> 4) * 16 + (d[i + 2] >> 4));
      return colours.size > 12;
    }, shot.toString('base64'));
  };
  return tablet;
}

// Pops n bubbles of the level by touch; true when the counter went up by n.
async function popBubbles(t, n) {
  const before = await t.counter();
  for (let popped = 0, tries = 0; popped < n && tries < 40; ++tries) {
    const vp = t.page.viewportSize();
    const targets = (await t.find('Bubble_pop_candy')).filter((b) => b.y > vp.height * 0.2 && b.y < vp.height * 0.85 &&
      b.x > 0 && b.x < vp.width);
    if (!targets.length) {
      await sleep(300);
      continue;
    }
    const c0 = await t.counter();
    await t.page.touchscreen.tap(targets[0].x, targets[0].y);
    await sleep(250);
    if ((await t.counter()) > c0) ++popped;
  }
  return (await t.counter()) === before + n;
}

let failed = false;
const figures = {};
try {
  // 1. The slow link: a phone network of 1.6 Mbit/s with 150 ms latency.
  if (want(1)) {
    const t = await newTablet({ width: 1180, height: 820 });
    await t.cdp.send('Network.enable');
    await t.cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
    });
    const from = server.stats.log.length;
    const state = await t.open(server.url + '?lang=en');
    const firstFrameAt = await t.page.evaluate(() => performance.timeOrigin + Module.tavloState.firstFrame);
    const before = server.stats.log.slice(from).filter((e) => e.at <= firstFrameAt);
    figures.slowLink = {
      firstFrameMs: Math.round(state.firstFrame),
      bytesBeforeFirstFrame: before.reduce((n, e) => n + e.bytes, 0),
      filesBeforeFirstFrame: before.map((e) => `${e.path} ${e.bytes}`),
    };
    check('the menu is drawn on the slow link', (await t.waitFor('GameCard_01')).length === 1);
    check('the app manifest is there once the menu is drawn (installable)',
      await t.page.evaluate(() => !!document.querySelector('link[rel="manifest"]')));
    check(`at most ${FirstScreenBytes / 1000} kB come before the first frame`,
      figures.slowLink.bytesBeforeFirstFrame <= FirstScreenBytes, `${figures.slowLink.bytesBeforeFirstFrame} bytes`);
    check(`the first frame comes within ${FirstFrameMs / 1000} s`, state.firstFrame <= FirstFrameMs,
      `${figures.slowLink.firstFrameMs} ms`);
    await t.context.close();
  }

  // 2. An upright tablet plays, letterboxed; turned mid-level the level goes on.
  if (want(2)) {
    const t = await newTablet({ width: 820, height: 1180 });
    await t.open(server.url + '?lang=en');
    const prompt = await t.page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
    check('an upright tablet shows no turn prompt', prompt === 'none', prompt);
    const box = await t.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    check('the game is letterboxed into the upright screen', Math.abs(box.width / box.height - 4 / 3) < 0.02 &&
      box.y > 0 && box.y + box.height < 1180, JSON.stringify(box));
    await t.waitFor('GameCard_01');
    check('the upright tablet draws the menu', await t.drawsGame('upright-menu'));
    await t.openGame('GameCard_15_Game');
    check('Bubble Pop starts on the upright tablet', (await t.waitFor('Bubble_pop_candy', 30000)).length > 0);
    await sleep(1500);
    check('bubbles pop by touch on the upright tablet', await popBubbles(t, 2));
    const count = await t.counter();
    await t.page.screenshot({ path: path.join(shots, 'upright-game.png') });
    await t.page.setViewportSize({ width: 1180, height: 820 });
    await sleep(800);
    check('turned on its side, the level goes on', (await t.counter()) === count &&
      (await t.find('Bubble_pop_candy')).length > 0, `count ${count} -> ${await t.counter()}`);
    check('on its side it draws the game', await t.drawsGame('turned-game'));
    check('on its side a bubble pops by touch', await popBubbles(t, 1));
    await t.page.setViewportSize({ width: 820, height: 1180 });
    await sleep(800);
    check('turned upright again, the level goes on', (await t.counter()) === count + 1);
    figures.frames2D = await t.frames();
    // The sound plays through an AudioWorklet, fed block after block.
    const audio = () => t.page.evaluate(() => Module.tavloAudio &&
      { path: Module.tavloAudio.path, blocks: Module.tavloAudio.blocks, state: Module.tavloAudio.ctx.state });
    const a0 = await audio();
    await sleep(1000);
    const a1 = await audio();
    check('the sound plays through an AudioWorklet', a1 && a1.path === 'AudioWorklet' && a1.blocks > a0.blocks + 10,
      JSON.stringify(a1));
    check('no page errors on the tablet', t.problems.length === 0, t.problems.join('; '));
    await t.context.close();
  }

  // 3. An upright phone asks to be turned; turned, it plays.
  if (want(3)) {
    const t = await newTablet({ width: 390, height: 844 }, 3);
    await t.open(server.url + '?lang=en', 'started');
    const shown = () => t.page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
    check('an upright phone shows the turn prompt', (await shown()) === 'flex');
    await t.page.screenshot({ path: path.join(shots, 'phone-upright.png') });
    await t.page.setViewportSize({ width: 844, height: 390 });
    await sleep(800);
    check('turned, the phone hides the prompt', (await shown()) === 'none');
    check('turned, the phone plays', !!(await t.tap('NextPageBtn')) && (await t.waitFor('GameCard_15_Game')).length > 0);
    await t.context.close();
  }

  // 4. The parents' panel: two fingers held still on the padlock for three seconds; then
  // Fishing Basket (3D), its frame interval and the page's memory.
  if (want(4)) {
    const t = await newTablet({ width: 1180, height: 820 });
    // A notch on the left, a rounded corner's inset on the right and a home bar below.
    const safe = { top: 0, left: 44, right: 30, bottom: 20 };
    await t.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: safe });
    await t.open(server.url);
    const lock = (await t.waitFor('ParentsBtn'))[0];
    check('the padlock is on the menu', !!lock);
    const box = await t.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, right: r.right, bottom: r.bottom };
    });
    check('the game keeps inside the safe area', box.x === safe.left && box.y === safe.top &&
      box.right === 1180 - safe.right && box.bottom === 820 - safe.bottom, JSON.stringify(box));
    const clear = [lock, ...(await t.find('PrevPageBtn')), ...(await t.find('NextPageBtn'))];
    check('the padlock and the page arrows are clear of the notch and the corners', clear.length === 3 &&
      clear.every((n) => n.x > safe.left + 20 && n.x < 1180 - safe.right - 20 && n.y < 820 - safe.bottom - 20),
    JSON.stringify(clear.map((n) => [n.name, Math.round(n.x), Math.round(n.y)])));
    const openPanel = async () => {
      const points = [{ x: lock.x, y: lock.y - 12, id: 1 }, { x: lock.x, y: lock.y + 12, id: 2 }];
      await t.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
      await sleep(3400);
      await t.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      return (await t.waitFor('GatePanel', 3000)).length > 0;
    };
    check('two fingers held on the padlock open the parents\' panel', await openPanel());
    check('the panel has no Quit in a page', (await t.find('GateQuitBtn')).length === 0);
    const note = (await t.find('GateLockNote'))[0];
    check('the panel tells the parent about the device\'s own lock', !!note && /Ghim màn hình/.test(note.text), note && note.text);
    await t.page.screenshot({ path: path.join(shots, 'parents-panel.png') });
    const full = () => t.page.evaluate(() => !!document.fullscreenElement);
    await t.tap('GateFullscreenBtn');
    await t.page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 5000 }).catch(() => {});
    check('Full screen in the panel takes the page full screen', await full());
    check('the second opening offers the way back', await openPanel());
    await t.tap('GateFullscreenBtn');
    await t.page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 }).catch(() => {});
    check('and the way back leaves full screen', !(await full()));

    await t.openGame('GameCard_06_Game');
    check('Fishing Basket starts', (await t.waitFor('CounterText', 30000)).length > 0 ||
      (await t.waitFor('Count', 5000)).length > 0);
    await sleep(2000);
    figures.frames3D = await t.frames();
    figures.memory = await t.page.evaluate(() => ({
      wasmHeapMB: +(Module.HEAPU8.length / 1048576).toFixed(1),
      jsHeapMB: performance.memory ? +(performance.memory.usedJSHeapSize / 1048576).toFixed(1) : null,
    }));
    check('no page errors in the panel and the 3D game', t.problems.length === 0, t.problems.join('; '));
    await t.context.close();
  }

  // 5. The WebGL context lost and given back on the menu, in a 2D game (Rainbow Music: the
  // star on its key) and in the 3D Toy Slide (toys down the slide): the page draws again what
  // it drew before, the level goes on where it was and answers a touch, and the browser logs
  // no GL warning but the loss itself.
  if (want(5)) {
    const t = await newTablet({ width: 1180, height: 820 });
    await t.open(server.url + '?lang=en');
    const loseAndRestore = async (name, whileLost = async () => {}) => {
      const lost = await t.page.evaluate(() => {
        const ext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
        if (!ext) return false;
        window.tavloLoseContext = ext;
        ext.loseContext();
        return true;
      });
      check('the test can take the WebGL context away', lost);
      await sleep(300);
      const framesLost = await t.page.evaluate(() => Module._tavlo_web_frames());
      await sleep(1000);
      check('the game goes on while the context is gone',
        (await t.page.evaluate(() => Module._tavlo_web_frames())) > framesLost + 20);
      await t.page.screenshot({ path: path.join(shots, name + '-lost.png') });
      await whileLost();
      await t.page.evaluate(() => window.tavloLoseContext.restoreContext());
      await sleep(2000);
    };
    const before = (shot) => t.page.screenshot({ path: path.join(shots, shot + '.png') });
    const sameScreen = async (a, b, most, what) => {
      const difference = await screenshotDifference(t.page, a, b);
      figures.contextRestored = { ...(figures.contextRestored || {}), [what]: +difference.toFixed(2) };
      check(`${what} draws again what it drew before the loss`, difference <= most,
        `mean difference ${difference.toFixed(2)} (at most ${most})`);
    };
    const starKey = async () => {
      const star = (await t.find('TargetStar'))[0];
      const keys = await t.find('Key_');
      if (!star || !keys.length) return null;
      keys.sort((a, b) => Math.abs(a.x - star.x) - Math.abs(b.x - star.x));
      return { star, key: keys[0].name };
    };

    // The first screen's atlas came as raw pixels; once read, a PNG of it takes their place.
    await t.page.waitForFunction(() => {
      try {
        const head = Module.FS.readFile('/Resources/Sprites/atlas_0.png').subarray(0, 4);
        return head[0] === 0x89 && head[1] === 0x50 && head[2] === 0x4e && head[3] === 0x47;
      } catch { return false; }
    }, null, { timeout: 10000 }).then(() => true, () => false).then((png) =>
      check('the first screen\'s atlas lies in the page\'s files as a PNG to decode again', png));
    figures.firstAtlasPngBytes = await t.page.evaluate(() => Module.FS.stat('/Resources/Sprites/atlas_0.png').size);

    // The menu, drawn from that atlas.
    await t.waitFor('GameCard_01');
    await sleep(1000);
    const menu = await before('context-menu-before');
    await loseAndRestore('context-menu');
    await sameScreen(menu, await t.page.screenshot({ path: path.join(shots, 'context-menu-restored.png') }), 2.6,
      'the menu');

    // Rainbow Music: two starred keys played, then the loss.
    await t.openGame('GameCard_14_Game');
    check('Rainbow Music shows its keys', (await t.waitFor('Key_', 20000)).length === 7);
    await sleep(1000);
    for (let i = 0; i < 2; ++i) {
      const s0 = await starKey();
      await t.page.touchscreen.tap(s0.star.x, s0.star.y);
      await sleep(500);
    }
    const starred = await starKey();
    const shot2D = await before('context-2d-before');
    // A touch on the undrawn page does nothing.
    await loseAndRestore('context-2d', () => t.page.touchscreen.tap(starred.star.x, starred.star.y));
    const shot2DAfter = await t.page.screenshot({ path: path.join(shots, 'context-2d-restored.png') });
    await sameScreen(shot2D, shot2DAfter, 4, 'Rainbow Music');
    const back = await starKey();
    check('the star waits on the same key after the context came back (a touch meanwhile did nothing)',
      back && back.key === starred.key,
      `${starred.key} -> ${back && back.key}`);
    await t.page.touchscreen.tap(back.star.x, back.star.y);
    await sleep(500);
    const next = await starKey();
    check('a touch on the starred key still moves the star on', next && next.key !== starred.key,
      `${starred.key} -> ${next && next.key}`);

    // Toy Slide: one toy down the slide, then the loss.
    check('back to the menu', !!(await t.tap('HomeBtn', 5000)) && (await t.waitFor('GameCard_', 10000)).length > 0);
    await sleep(800);
    await t.openGame('GameCard_05_Game');
    check('Toy Slide shows its toys', (await t.waitFor('Toy_', 30000)).length > 0);
    await sleep(1500);
    const slide = async () => {
      const before = await t.counter();
      const toys = await t.find('Toy_');
      toys.sort((a, b) => a.y - b.y);
      await t.page.touchscreen.tap(toys[0].x, toys[0].y);
      for (let i = 0; i < 100 && (await t.counter()) === before; ++i) await sleep(100);
      return (await t.counter()) === before + 1;
    };
    check('a tapped toy rides down the slide and counts', await slide());
    await sleep(2000);
    const count = await t.counter();
    const shot3D = await before('context-3d-before');
    await loseAndRestore('context-3d');
    const shot3DAfter = await t.page.screenshot({ path: path.join(shots, 'context-3d-restored.png') });
    await sameScreen(shot3D, shot3DAfter, 6, 'Toy Slide');
    check('the level keeps its count after the context came back', (await t.counter()) === count,
      `${count} -> ${await t.counter()}`);
    check('a tapped toy still rides down the slide and counts', await slide());
    check('no GL warning around the context losses', t.glWarnings.length === 0, t.glWarnings.join('; '));
    check('no page errors around the context losses', t.problems.length === 0, t.problems.join('; '));
    await t.context.close();
  }

  // 6. A 4:3 tablet on its side: Rainbow Music's seven keys on the screen, played by touch.
  if (want(6)) {
    const t = await newTablet({ width: 1024, height: 768 });
    await t.open(server.url + '?lang=en');
    await t.openGame('GameCard_14_Game');
    const keys = await t.waitFor('Key_', 20000);
    check('Rainbow Music shows its seven keys at 4:3', keys.length === 7);
    check('every key is on the screen', keys.every((k) => k.x > 0 && k.x < 1024 && k.y > 0 && k.y < 768),
      JSON.stringify(keys.map((k) => [Math.round(k.x), Math.round(k.y)])));
    await sleep(1000);
    let moved = 0;
    for (let i = 0; i < 3; ++i) {
      const star = (await t.find('TargetStar'))[0];
      if (!star) break;
      await t.page.touchscreen.tap(star.x, star.y);
      await sleep(400);
      const next = (await t.find('TargetStar'))[0];
      if (next && Math.abs(next.x - star.x) > 20) ++moved;
    }
    check('a touch on the starred key moves the star on', moved === 3, `${moved} of 3`);
    const restAt = Date.now();
    await t.page.waitForFunction(() => Module.tavloLoad.restDone, null, { timeout: 60000 }).catch(() => {});
    figures.restArrivesMs = Date.now() - restAt;
    await sleep(500);
    await t.page.screenshot({ path: path.join(shots, 'xylophone-4x3.png') });
    await t.context.close();
  }
} catch (e) {
  failed = true;
  console.error('tablet test: ' + (e && e.stack ? e.stack : e));
} finally {
  for (const c of contexts) await c.close().catch(() => {});
  await server.close();
  for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
}
console.log('figures: ' + JSON.stringify(figures, null, 1));
const passed = results.filter((r) => r.ok).length;
console.log(`${passed} passed, ${results.length - passed + (failed && results.every((r) => r.ok) ? 1 : 0)} failed`);
process.exit(failed ? 1 : 0);
