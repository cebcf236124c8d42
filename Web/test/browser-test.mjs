// The browser build, played in the system's headless Chromium (WebGL 2 on SwiftShader):
//
//   1. the menu appears (first drawn frame; screenshot menu.png) while the atlas of Bubble
//      Pop's pictures is held back by the server
//   2. a tap opens a game: next page, Bubble Pop's card, its levels without their pictures
//      yet; the atlas is let through and the very same level cards show them (screenshots
//      levels-waiting.png, levels.png); level 1 (screenshot game.png)
//   3. the level is won by tapping its target bubbles, and the save reaches IndexedDB; then
//      every one of the fifteen games is entered from its menu card and level 1 by touch
//      (screenshots visit_<id>.png), and each 3D game takes one real move that counts (a toy
//      down the slide, a creature into the basket); in Colour Baskets a picture is dragged
//      about, and most frames of the drag redraw only what changed
//   4. a reload: the progress is still there
//   5. the service worker keeps every file; the server stops; a reload still plays
// With --tavlo (the desktop program), the menu, the game and every game's level 1 are compared
// with the desktop tour's shots of the same screens (in English), scaled to the page: the same
// layout, pictures and texts within a small mean difference. Any GL warning in the page's
// console (WebGL's own complaints about a call) fails the run.
// It prints the figures: download sizes, time to the first drawn menu and to the menu
// answering a tap, frame time in Bubble Pop, memory of the page.
//
//   node browser-test.mjs --site build/web/site [--shots DIR] [--tavlo build/asan/bin/tavlo] [--query textures=etc2]
// Exit status 77 (a skip for CTest) when the site, playwright-core or Chromium is missing,
// unless CI=true, where that is a failure: CI builds the site (Tools/setup.sh test).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { enterGame, frameIntervals, frameStats, openChromium, parseArgs, requireBrowser } from './harness.mjs';
import { serve } from './serve.mjs';
import { findNodes } from './find-nodes.mjs';

const args = parseArgs();
const { site, chromiumPath, chromium } = await requireBrowser('browser test', args);
const shots = path.resolve(args.shots || path.join(os.tmpdir(), 'tavlo-web-shots'));

const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) throw new Error(name + (detail ? ': ' + detail : ''));
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

fs.mkdirSync(shots, { recursive: true });
const server = await serve(site);
let serverUp = true;
const { profile, context } = await openChromium(chromium, chromiumPath, 'tavlo-chromium-');
const page = context.pages()[0] || (await context.newPage());
const problems = [];
page.on('pageerror', (e) => problems.push('page error: ' + e.message));
page.on('console', (m) => {
  const text = m.text();
  if (/\[(App|Platform)\]|error/i.test(text)) console.log('  page: ' + text);
  if (m.type() === 'error' && !/favicon/.test(text)) problems.push('console error: ' + text);
  // Any GL complaint of the browser (WebGL: INVALID_OPERATION ..., GL_INVALID_ENUM: ...).
  else if (/WebGL:|GL_INVALID|GL ERROR|INVALID_(OPERATION|ENUM|VALUE|FRAMEBUFFER)/.test(text)) {
    if (!problems.some((p) => /^GL warning/.test(p))) console.log('  page: ' + text);
    problems.push('GL warning: ' + text);
  }
});

// The game's own view of the screen: active nodes by name prefix, centres in page pixels.
const find = (prefix) => findNodes(page, prefix);
async function waitFor(prefix, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const nodes = await find(prefix);
    if (nodes.length) return nodes;
    if (Date.now() > end) return [];
    await sleep(100);
  }
}
async function tap(prefix, timeout) {
  const nodes = await waitFor(prefix, timeout);
  if (!nodes.length) return null;
  await page.touchscreen.tap(nodes[0].x, nodes[0].y);
  return nodes[0];
}
async function open(url) {
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.tavloState &&
    (Module.tavloState.firstFrame || Module.tavloState.failed), null, { timeout: 120000 });
  const state = await page.evaluate(() => Module.tavloState);
  check('the page starts the game', !state.failed, state.failed ? 'the game reported a failure' : '');
  return { state, wall: Date.now() - started };
}
// Mean difference (0..255) between two screenshots, b scaled to a's size: inside squares
// around points, or over the whole picture when points is null; pixels inside the rectangle
// skip ([x0, y0, x1, y1] in a's pixels) are left out.
const meanDifference = (a, b, points = null, half = 0, skip = null) => page.evaluate(async ({ a, b, points, half, skip }) => {
  const pixels = async (png, w, h) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = w || img.width;
    c.height = h || img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0, c.width, c.height);
    return g.getImageData(0, 0, c.width, c.height);
  };
  const pa = await pixels(a);
  const pb = await pixels(b, pa.width, pa.height);
  const squares = points
    ? points.map((p) => [Math.round(p.x - half), Math.round(p.y - half), p.x + half, p.y + half])
    : [[0, 0, pa.width, pa.height]];
  let sum = 0, n = 0;
  for (const [x0, y0, x1, y1] of squares)
    for (let y = Math.max(0, y0); y < Math.min(pa.height, y1); y++)
      for (let x = Math.max(0, x0); x < Math.min(pa.width, x1); x++) {
        if (skip && x >= skip[0] && x < skip[2] && y >= skip[1] && y < skip[3]) continue;
        const i = (y * pa.width + x) * 4;
        for (let k = 0; k < 3; k++) sum += Math.abs(pa.data[i + k] - pb.data[i + k]);
        n += 3;
      }
  return n ? sum / n : 0;
}, { a: a.toString('base64'), b: b.toString('base64'), points, half, skip });
// The desktop tour's shots of some screens, in English, rendered in one run (an empty map
// without --tavlo).
function desktopShots(names) {
  if (!args.tavlo) return new Map();
  const dir = path.join(shots, 'desktop');
  fs.mkdirSync(dir, { recursive: true });
  const run = spawnSync(args.tavlo, ['--lang', 'en', '--tour', dir], {
    env: { ...process.env, TAVLO_TOUR_FILTER: names.join(','), SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8',
    timeout: 600000,
  });
  const found = new Map();
  for (const name of names) {
    const file = path.join(dir, name + '.png');
    check(`the desktop tour draws ${name}`, run.status === 0 && fs.existsSync(file), (run.stderr || '').slice(-300));
    found.set(name, fs.readFileSync(file));
  }
  return found;
}
const progressFile = () => page.evaluate(() => {
  try { return Module.FS.readFile('/data/kid_game_tavlo_progress.json', { encoding: 'utf8' }); } catch { return ''; }
});
const bubblePopWon = (text) => {
  try {
    const games = JSON.stringify(JSON.parse(text));
    return /15_Game/.test(games) && /\b0\b/.test(games);
  } catch { return false; }
};

// Every game from its menu card, level 1, beside the desktop tour's shot of the same screen
// (English). ready: a node that shows once the game is on screen; home: its way back to the
// menu. most: the largest mean difference that still counts as the same screen (the still
// screens are as close as the menu; where things move by themselves, clouds, fish, bubbles,
// a dancing bear, the shots are taken at other moments of the motion). swimIn: nodes that ring
// the place where things swim; the rest of the screen is held to the menu's tolerance too.
const visits = [
  { id: '01_ConnectDots', shot: 'connectdots_level01_start_en', most: 4 },
  { id: '02_ShapeMatch', shot: 'shapematch_level1_en', most: 4, ready: 'MenuButton', home: 'MenuButton' },
  { id: '03_Hedgehog', shot: 'hedgehog_level1_en', most: 8 },
  { id: '04_Game', shot: 'colorsort_level1', most: 4, move: 'drag' },
  { id: '05_Game', shot: 'toyslide_level1_en', most: 6, move: 'slide' },
  { id: '06_Game', shot: 'fishing_level1_en', most: 8, move: 'fish', swimIn: 'Pebble_' },
  { id: '07_Game', shot: 'coloring_house_blank_en', most: 4 },
  { id: '08_Game', shot: 'countandfeed_level1_en', most: 4 },
  { id: '09_Game', shot: 'sizeorder_level1_en', most: 4 },
  { id: '10_Game', shot: 'oddoneout_level1_en', most: 4 },
  { id: '11_Game', shot: 'patterntrain_level1_en', most: 4 },
  { id: '12_Game', shot: 'shadowpairs_level1_en', most: 4 },
  { id: '13_Game', shot: 'dressup_level1_en', most: 4 },
  { id: '14_Game', shot: 'xylophone_level1_en', most: 4 },
  { id: '15_Game', shot: 'bubblepop_level1', most: 10 },
];

let failed = false;
const figures = {};
try {
  // The atlas of Bubble Pop's pictures arrives late: a slow network for that one file.
  const table = JSON.parse(fs.readFileSync(path.join(site, 'Resources/Sprites/sprites.json'), 'utf8'));
  const lateAtlas = 'Sprites/' + table.atlases[table.sprites.pop_candy.atlas];
  const releaseLateAtlas = server.hold('/Resources/' + lateAtlas);

  // 1. The menu appears.
  // --query adds to the page's query (textures=etc2: the atlases forced to ETC2).
  const url = server.url + '?lang=en' + (args.query ? '&' + args.query : '');
  const first = await open(url);
  figures.firstFrameMs = Math.round(first.state.firstFrame);
  // What came before the first drawn frame, by the server's clock (the same machine's).
  const firstFrameAt = await page.evaluate(() => performance.timeOrigin + Module.tavloState.firstFrame);
  const firstScreenBytes = server.stats.log.filter((e) => e.at <= firstFrameAt).reduce((n, e) => n + e.bytes, 0);
  check('the menu appears', (await waitFor('GameCard_01')).length === 1);
  check('the menu does not wait for the atlas of later screens',
    await page.evaluate((f) => !!Module.tavloLoad.pending[f], lateAtlas), lateAtlas);
  await sleep(2500);
  const menuShot = await page.screenshot({ path: path.join(shots, 'menu.png') });

  // 2. A tap opens a game. The first tap on the menu also times how soon it answers.
  const tapAt = await page.evaluate(() => performance.now());
  check('the next-page button is there', !!(await tap('NextPageBtn')));
  const card = await waitFor('GameCard_15_Game');
  figures.menuAnswersTapMs = Math.round(figures.firstFrameMs + (await page.evaluate(() => performance.now())) - tapAt);
  check('a tap turns the menu to its second page', card.length === 1);
  await sleep(600);
  check('a tap on Bubble Pop opens its levels', !!(await tap('GameCard_15_Game')) && (await waitFor('LevelCard_1')).length > 0);
  await sleep(1500);
  // Its level cards are there before their pictures; the pictures fill in when the atlas lands.
  const thumbs = await waitFor('Thumb');
  const waiting = await page.screenshot({ path: path.join(shots, 'levels-waiting.png') });
  releaseLateAtlas();
  await page.waitForFunction((f) => !Module.tavloLoad.pending[f], lateAtlas, { timeout: 20000 });
  await sleep(500);
  const filled = await page.screenshot({ path: path.join(shots, 'levels.png') });
  const change = await meanDifference(waiting, filled, thumbs, 30);
  check('the level cards show their pictures once the atlas arrives', thumbs.length > 0 && change > 20,
    `${thumbs.length} pictures, mean change ${change.toFixed(1)}`);
  await tap('LevelCard_1');
  const bubbles = await waitFor('Bubble_pop_candy', 30000);
  check('a tap on level 1 starts Bubble Pop', bubbles.length > 0);
  await sleep(1500);
  const gameShot = await page.screenshot({ path: path.join(shots, 'game.png') });
  // The same screens on the desktop. The menu is still: the same pixels but for the two
  // rasterisers' edges (1.7 here; the Vietnamese menu would be 3.3, the second page 23); in
  // the game the bubbles float elsewhere (5.3; another screen would be over 40).
  const desktop = desktopShots(['menu_page1_en', 'bubblepop_level1', ...visits.map((v) => v.shot)]);
  for (const [name, shot, most] of [['menu_page1_en', menuShot, 2.6], ['bubblepop_level1', gameShot, 10]]) {
    if (!desktop.has(name)) continue;
    const difference = await meanDifference(shot, desktop.get(name));
    figures.desktopDifference = { ...(figures.desktopDifference || {}), [name]: +difference.toFixed(2) };
    check(`the browser's ${name} looks like the desktop's`, difference <= most,
      `mean difference ${difference.toFixed(2)} (at most ${most})`);
  }

  // Frame time of the busiest 2D screen: bubbles rising, over two seconds.
  figures.frames = await frameIntervals(page);

  // 3. The level is won by real taps on the bubbles that carry its picture. First two
  // fingers at once on two of them: both pop (two pointers, not one).
  const counter = async () => {
    const c = (await find('Count')).find((n) => /^\d+ \/ \d+$/.test(n.text || ''));
    return c ? Number(c.text.split(' / ')[0]) : -1;
  };
  const cdp = await context.newCDPSession(page);
  let twoFingers = false;
  for (let tries = 0; tries < 10 && !twoFingers; ++tries) {
    const targets = (await waitFor('Bubble_pop_candy', 5000)).filter((b) => b.y > 120 && b.y < 640);
    if (targets.length < 2) {
      await sleep(500);
      continue;
    }
    const before = await counter();
    const points = targets.slice(0, 2).map((b, i) => ({ x: b.x, y: b.y, id: i + 1 }));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(400);
    twoFingers = (await counter()) === before + 2;
  }
  check('two fingers pop two bubbles at once', twoFingers);
  let pops = 2;
  for (let tries = 0; tries < 60 && !bubblePopWon(await progressFile()); ++tries) {
    const targets = await waitFor('Bubble_pop_candy', 5000);
    if (!targets.length) break;
    // The lowest one has been on screen longest (bubbles rise).
    targets.sort((a, b) => b.y - a.y);
    const t = targets.find((b) => b.y > 80 && b.y < 700) || targets[0];
    await page.touchscreen.tap(t.x, t.y);
    pops++;
    await sleep(450);
  }
  const won = bubblePopWon(await progressFile());
  check('the level is won by tapping bubbles', won, `${pops} taps`);
  await page.waitForFunction(() => Module.tavloSync && !Module.tavloSync.busy &&
    Module.tavloSync.done > 0 && !Module.tavloSync.again, null, { timeout: 20000 });
  await sleep(500);

  // 3b. Every game from the menu, by touch, in the same page: its level 1 beside the desktop's
  // shot, and one real move in each 3D game.
  const onScreen = (n) => n.x >= 0 && n.x <= 1280 && n.y >= 0 && n.y <= 720;
  const pendingLoads = () => page.evaluate(() => Object.keys(Module.tavloLoad.pending).length);
  const counterOf = async () => {
    const c = (await find('Count')).find((n) => /^\d+ \/ \d+$/.test(n.text || ''));
    return c ? Number(c.text.split(' / ')[0]) : -1;
  };
  async function dragTouch(from, to, steps = 12) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y, id: 1 }] });
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
        touchPoints: [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }] });
      await sleep(30);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async function backToMenu(visit) {
    if (!(await tap(visit.home || 'HomeBtn', 5000))) return false;
    return (await waitFor('GameCard_', 10000)).length > 0;
  }
  const enter = (visit) => enterGame(page, find, visit.id, onScreen, visit.ready);
  async function slideMove() {
    // Tap the toy at the top; the counter rises once it lands in the pool.
    const before = await counterOf();
    const toys = (await find('Toy_')).filter(onScreen);
    if (!toys.length) return 'no toy on screen';
    toys.sort((a, b) => a.y - b.y);
    await page.touchscreen.tap(toys[0].x, toys[0].y);
    for (let i = 0; i < 100 && (await counterOf()) === before; ++i) await sleep(100);
    const after = await counterOf();
    return after === before + 1 ? '' : `counter ${before} -> ${after}`;
  }
  async function fishMove() {
    // Drag a creature into the basket; they swim, so each try takes a fresh position.
    const before = await counterOf();
    for (let tries = 0; tries < 8; ++tries) {
      const basket = (await find('CatchBasket3D')).filter(onScreen);
      const creatures = (await find('SeaCreature_')).filter(onScreen);
      if (!basket.length || !creatures.length) return 'no creature or basket on screen';
      await dragTouch(creatures[0], basket[0]);
      for (let i = 0; i < 30 && (await counterOf()) === before; ++i) await sleep(100);
      if ((await counterOf()) === before + 1) return '';
    }
    return `counter stays ${before}`;
  }
  async function dragMove() {
    // A picture dragged about over the play area and let go where it was: the frames of the
    // drag redraw only the picture's old and new place (the first and last draw whole).
    const items = (await find('Item_')).filter(onScreen);
    if (!items.length) return 'no picture to drag';
    const from = items[0];
    const before = await frameStats(page);
    const legs = [{ x: from.x + 160, y: from.y - 140 }, { x: from.x - 160, y: from.y - 100 }, from];
    let at = from;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
    for (const to of legs) {
      for (let i = 1; i <= 12; ++i) {
        const p = { x: at.x + ((to.x - at.x) * i) / 12, y: at.y + ((to.y - at.y) * i) / 12 };
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...p, id: 1 }] });
        await sleep(30);
      }
      at = to;
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(300);
    const after = await frameStats(page);
    const drawn = after.drawn - before.drawn, partial = after.partial - before.partial;
    figures.dragFrames = { drawn, partial };
    return drawn >= 20 && partial >= 0.7 * drawn ? '' : `${partial} of ${drawn} drawn frames in part`;
  }
  check('back to the menu from Bubble Pop', await backToMenu({}));
  figures.visits = {};
  const visitStarted = Date.now();
  for (const visit of visits) {
    check(`a touch on ${visit.id}'s card and level 1 opens it`, await enter(visit));
    for (let i = 0; i < 100 && (await pendingLoads()) > 0; ++i) await sleep(100);
    await sleep(1500);
    const shot = await page.screenshot({ path: path.join(shots, `visit_${visit.id}.png`) });
    const glWarnings = problems.filter((p) => /^GL warning/.test(p));
    check(`no GL warning on the way into ${visit.id}`, !glWarnings.length,
      `${glWarnings.length}: ${(glWarnings[0] || '').slice(0, 200)}`);
    if (desktop.has(visit.shot)) {
      const difference = await meanDifference(shot, desktop.get(visit.shot));
      figures.visits[visit.id] = +difference.toFixed(2);
      check(`the browser's ${visit.id} level 1 looks like the desktop's ${visit.shot}`, difference <= visit.most,
        `mean difference ${difference.toFixed(2)} (at most ${visit.most})`);
      const ring = visit.swimIn ? await find(visit.swimIn) : [];
      if (ring.length) {
        const xs = ring.map((n) => n.x), ys = ring.map((n) => n.y);
        const skip = [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
        const still = await meanDifference(shot, desktop.get(visit.shot), null, 0, skip);
        figures.visits[visit.id + ' outside the water'] = +still.toFixed(2);
        check(`outside the water, ${visit.id} matches the desktop as the menu does`, still <= 2.6,
          `mean difference ${still.toFixed(2)} (at most 2.6)`);
      }
    }
    if (visit.move) {
      const moves = {
        slide: ['a tapped toy rides down the slide and counts', slideMove],
        fish: ['a creature dragged into the basket counts', fishMove],
        drag: ['a dragged picture redraws only what changed', dragMove],
      };
      const [what, move] = moves[visit.move];
      const fault = await move();
      check(what, !fault, fault);
    }
    check(`${visit.id} goes back to the menu`, await backToMenu(visit));
  }
  figures.visitsSeconds = Math.round((Date.now() - visitStarted) / 1000);
  console.log('per-game difference from the desktop: ' + JSON.stringify(figures.visits));

  // 4. A reload keeps the progress.
  await open(url);
  check('after a reload the progress is still there', bubblePopWon(await progressFile()));
  await waitFor('GameCard_01');
  await sleep(2000);
  await page.screenshot({ path: path.join(shots, 'menu-after-win.png') });

  // Memory of the page: the game's heap and the script heap.
  // Memory of the page: the game's heap, the script heap and what the in-memory file system
  // still holds of the resources (the game removes each file it read into its heap).
  figures.memory = await page.evaluate(() => {
    const kept = (dir) => Module.FS.readdir(dir).filter((n) => n !== '.' && n !== '..').reduce((n, name) => {
      const full = dir + '/' + name;
      const st = Module.FS.stat(full);
      return n + (Module.FS.isDir(st.mode) ? kept(full) : st.size);
    }, 0);
    return {
      wasmHeapMB: +(Module.HEAPU8.length / 1048576).toFixed(1),
      jsHeapMB: performance.memory ? +(performance.memory.usedJSHeapSize / 1048576).toFixed(1) : null,
      resourceFilesMB: +(kept('/Resources') / 1048576).toFixed(1),
    };
  });

  // 5. Offline: the service worker keeps every file; then the server goes away.
  const kept = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    for (let i = 0; i < 600; ++i) {
      const answer = await new Promise((resolve) => {
        const onMessage = (e) => {
          if (e.data && e.data.type === 'tavlo-offline-ready') {
            navigator.serviceWorker.removeEventListener('message', onMessage);
            resolve(e.data);
          }
        };
        navigator.serviceWorker.addEventListener('message', onMessage);
        reg.active.postMessage({ type: 'tavlo-offline-ready?' });
        setTimeout(() => resolve(null), 1000);
      });
      if (answer && answer.kept === answer.total) return answer;
      await new Promise((r) => setTimeout(r, 200));
    }
    return null;
  });
  check('the service worker keeps every file', !!kept, kept ? `${kept.kept} files` : '');
  figures.totalBytes = server.stats.bytes;
  const kind = (p) => (/\.wasm$/.test(p) ? 'wasm' : /\.js$/.test(p) ? 'js' : /^\/Resources\/Sprites/.test(p) ? 'sprites'
    : /^\/Resources\/Fonts/.test(p) ? 'fonts' : /^\/Resources\/TavloSounds/.test(p) ? 'sounds' : 'page and data');
  figures.byKind = {};
  for (const e of server.stats.log) figures.byKind[kind(e.path)] = (figures.byKind[kind(e.path)] || 0) + e.bytes;
  for (const k of Object.keys(figures.byKind)) figures.byKind[k] = +(figures.byKind[k] / 1e6).toFixed(2);
  figures.revalidated = server.stats.log.filter((e) => e.bytes === 0).length;
  await server.close();
  serverUp = false;
  await context.setOffline(true);
  await open(url);
  check('offline, the menu appears', (await waitFor('GameCard_01')).length === 1);
  await sleep(800);
  await tap('NextPageBtn');
  await sleep(800);
  await tap('GameCard_15_Game');
  await sleep(800);
  await tap('LevelCard_1');
  check('offline, a game still plays', (await waitFor('Bubble_', 30000)).length > 0);
  await page.screenshot({ path: path.join(shots, 'game-offline.png') });
  check('no page errors', problems.length === 0, problems.join('; '));

  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  figures.firstScreen = mb(firstScreenBytes);
  figures.allVisits = mb(figures.totalBytes);
  console.log('figures: ' + JSON.stringify(figures));
} catch (e) {
  failed = true;
  console.error('browser test: ' + e.message);
  try { await page.screenshot({ path: path.join(shots, 'failure.png') }); } catch {}
} finally {
  await context.close();
  if (serverUp) await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
const passed = results.filter((r) => r.ok).length;
console.log(`shots in ${shots}`);
console.log(`${passed} passed, ${results.length - passed + (failed && results.every((r) => r.ok) ? 1 : 0)} failed`);
process.exit(failed ? 1 : 0);
