// A monkey for the browser build, in the system's headless Chromium: seeded taps (half of
// them on what the game shows: cards, buttons, pieces), drags, two- to four-finger touches,
// mouse clicks and now and then the page hidden and shown, for a while, through the page's
// real input. Watched: the page's errors and console errors, the game's heap (WebAssembly
// memory), the interval between drawn frames while the page shows, and at the end that the
// game still runs and its menu answers.
//
//   node monkey.mjs --site build/web/site [--seed N] [--duration SECONDS=40] [--heap-mb LIMIT=1024]
// A failure prints the seed and the line that replays the run. Exit status 77 (a skip for
// CTest) when the site, playwright-core or Chromium is missing, unless CI=true.
import { launch, parseArgs, sleep } from './harness.mjs';

const args = parseArgs();
const seed = args.seed !== undefined ? Number(args.seed) >>> 0 : (Math.random() * 2 ** 32) >>> 0;
const duration = Number(args.duration || 40);
const heapLimitMb = Number(args['heap-mb'] || 1024);
// A frame longer than this while the page shows is a hang (a game's first frame decodes its
// atlases: tenths of a second on SwiftShader).
const longestFrameMs = Number(args['frame-ms'] || 3000);

// mulberry32: the same seed, the same run.
let state = seed;
const random = () => {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
};
const pick = (list) => list[Math.floor(random() * list.length)];

console.log(`browser monkey: seed ${seed}, ${duration} s`);
const h = await launch('browser monkey', args);
const { page, check } = h;
const W = 1280, H = 720;
const point = () => ({ x: 4 + random() * (W - 8), y: 4 + random() * (H - 8) });
const clampPoint = (p) => ({ x: Math.min(W - 2, Math.max(2, p.x)), y: Math.min(H - 2, Math.max(2, p.y)) });

let failed = false;
const counts = { tap: 0, aimed: 0, drag: 0, fingers: 0, click: 0, hide: 0 };
const figures = {};
try {
  await h.open(h.url + '?lang=en&seed=' + seed);
  check('the menu appears', (await h.waitFor('GameCard_01')).length === 1);
  // The frame watch: the longest interval between frames while the page shows.
  await page.evaluate(() => {
    const w = (window.tavloFrameWatch = { longest: 0, count: 0, intervals: [] });
    let last = performance.now();
    const step = (now) => {
      if (!document.hidden && !w.paused) {
        const gap = now - last;
        w.longest = Math.max(w.longest, gap);
        w.intervals.push(gap);
        if (w.intervals.length > 4000) w.intervals.splice(0, 2000);
        w.count++;
      }
      last = now;
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  const cdp = await h.context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 })),
  });
  const heapMb = () => page.evaluate(() => Module.HEAPU8.length / 1048576);
  const startHeap = await heapMb();
  let maxHeap = startHeap;
  let nodes = [];
  let nodesAt = 0;
  const visited = new Set();

  const end = Date.now() + duration * 1000;
  while (Date.now() < end) {
    if (Date.now() - nodesAt > 1500) {
      const all = await h.find('');
      for (const n of all) if (/^Chrome_/.test(n.name)) visited.add(n.name.slice(7));
      nodes = all.filter((n) => n.x > 0 && n.y > 0 && n.x < W && n.y < H &&
        /Card|Btn|Button|Bubble|Piece|Dot|Toy|Slot|Item|Balloon|Tile|Key|Bar/.test(n.name));
      nodesAt = Date.now();
    }
    const r = random();
    if (r < 0.45) {
      const aimed = nodes.length && random() < 0.5;
      const p = aimed ? pick(nodes) : point();
      await page.touchscreen.tap(p.x, p.y);
      counts.tap++;
      if (aimed) counts.aimed++;
    } else if (r < 0.65) {
      const from = nodes.length && random() < 0.6 ? pick(nodes) : point();
      const to = point();
      const steps = 3 + Math.floor(random() * 8);
      await touch('touchStart', [from]);
      for (let i = 1; i <= steps; i++)
        await touch('touchMove', [{ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps }]);
      await touch('touchEnd', []);
      counts.drag++;
    } else if (r < 0.8) {
      const fingers = Array.from({ length: 2 + Math.floor(random() * 3) }, point);
      await touch('touchStart', fingers);
      const dx = (random() - 0.5) * 200, dy = (random() - 0.5) * 200;
      await touch('touchMove', fingers.map((p) => clampPoint({ x: p.x + dx, y: p.y + dy })));
      await touch('touchEnd', []);
      counts.fingers++;
    } else if (r < 0.85) {
      const p = point();
      await page.mouse.click(p.x, p.y);
      counts.click++;
    } else if (r < 0.87) {
      await page.evaluate(() => {
        window.tavloFrameWatch.paused = true;
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await sleep(300 + random() * 1200);
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
        document.dispatchEvent(new Event('visibilitychange'));
        requestAnimationFrame(() => requestAnimationFrame(() => { window.tavloFrameWatch.paused = false; }));
      });
      counts.hide++;
    }
    await sleep(40 + random() * 200);
    if (h.problems.length) break;
    maxHeap = Math.max(maxHeap, await heapMb());
    if (maxHeap > heapLimitMb) break;
  }

  const watch = await page.evaluate(() => {
    const w = window.tavloFrameWatch;
    const sorted = [...w.intervals].sort((a, b) => a - b);
    return { frames: w.count, longestMs: Math.round(w.longest), p95Ms: +(sorted[Math.floor(sorted.length * 0.95)] || 0).toFixed(1) };
  });
  Object.assign(figures, { actions: counts, gamesVisited: [...visited], heapMb: { start: +startHeap.toFixed(0), max: +maxHeap.toFixed(0) }, ...watch });
  console.log('figures: ' + JSON.stringify(figures));
  check('no page errors', h.problems.length === 0, h.problems.slice(0, 5).join('; '));
  check(`the game's heap stays under ${heapLimitMb} MB`, maxHeap <= heapLimitMb, `${maxHeap.toFixed(0)} MB`);
  check(`no frame takes longer than ${longestFrameMs} ms`, watch.longestMs <= longestFrameMs, `${watch.longestMs} ms`);
  const f0 = await h.frames();
  await sleep(500);
  check('the game still runs its frames', (await h.frames()) > f0);
  // Back to the menu by a reload: the game starts again and its menu answers.
  await h.open(h.url + '?lang=en');
  check('after the run the menu appears again', (await h.waitFor('GameCard_01')).length === 1);
} catch (e) {
  failed = true;
  console.error('browser monkey: ' + e.message);
} finally {
  await h.close();
}
h.summary(failed);
if (failed)
  console.error(`browser monkey FAILED with seed ${seed}; replay: node Web/test/monkey.mjs --site ${h.site} ` +
    `--seed ${seed} --duration ${duration}`);
process.exit(failed ? 1 : 0);
