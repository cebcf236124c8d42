// Frame intervals of the browser build on its busiest screens: serves build/web/site, opens it
// in the system's headless Chromium (WebGL 2 on SwiftShader, as the browser tests do) at each
// page size, and measures, over a few seconds of each screen in motion:
//   Bubble Pop level 1          bubbles rising
//   Colour Baskets level 1      a finger dragging a picture around
//   Toy Slide 3D level 1        a toy riding down the slide
//   Fishing Basket 3D level 1   a finger dragging a creature around the pond
// the page's animation-frame intervals (mean and 95th percentile, Web/test/harness.mjs's
// frameIntervals), the CPU the whole browser used meanwhile (all its processes, in % of one
// core), and what the game says of its frames where the build tells (tavlo_web_frame_stats:
// frames drawn and drawn in part, the frame cost it measured, the 3D view's scale).
//
//   node Tools/Perf/web_frames.mjs [--site build/web/site] [--sizes 1280x720,1920x1080]
//        [--port 8175] [--seconds 3] [--settle 4] [--query "TAVLO_3D_SCALE=0.6"] [--runs 1]
//        [--screens menu,bubbles,baskets,slide,fishing]
//
// --query adds to the page's query (the game's measurement switches, App/WebMain.cpp).
// Needs Web/test's playwright-core (bash Tools/setup.sh installs it) and /usr/bin/chromium.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const testDir = path.join(here, '../../Web/test');
const { serve } = await import(path.join(testDir, 'serve.mjs'));
const { findNodes } = await import(path.join(testDir, 'find-nodes.mjs'));
const { enterGame, frameIntervals, frameStats, openChromium, parseArgs, requireBrowser, sleep } = await import(path.join(testDir, 'harness.mjs'));

const args = parseArgs();
const { site, chromiumPath, chromium } = await requireBrowser('web frames', args);
const sizes = (args.sizes || '1280x720,1920x1080').split(',').map((s) => s.split('x').map(Number));
const seconds = +(args.seconds || 3);
const settle = +(args.settle || 4);
const runs = +(args.runs || 1);
const extraQuery = args.query ? '&' + args.query : '';
const screens = new Set((args.screens || 'menu,bubbles,baskets,slide,fishing').split(','));

// CPU seconds of a process and all its descendants (Linux /proc; ticks of 1/100 s).
function treeCpuSeconds(rootPid) {
  const children = new Map();
  const cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = +fields[1];
      cpu.set(+name, (+fields[11] + +fields[12]) / 100);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(+name);
    } catch {}
  }
  let total = 0;
  const todo = [rootPid];
  while (todo.length) {
    const pid = todo.pop();
    total += cpu.get(pid) || 0;
    todo.push(...(children.get(pid) || []));
  }
  return total;
}
function browserPid(profile) {
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const cmd = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8');
      if (cmd.includes(profile) && !cmd.includes('--type=')) return +name;
    } catch {}
  }
  return 0;
}

async function measureSize(width, height) {
  const server = await serve(site, +(args.port || 0));
  const { profile, context } = await openChromium(chromium, chromiumPath, 'tavlo-web-frames-');
  const page = context.pages()[0] || (await context.newPage());
  await page.setViewportSize({ width, height });
  const pid = browserPid(profile);
  const cdp = await context.newCDPSession(page);
  const find = (prefix) => findNodes(page, prefix);
  const onScreen = (n) => n.x >= 0 && n.x <= width && n.y >= 0 && n.y <= height;
  async function waitFor(prefix, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
      const nodes = (await find(prefix)).filter(onScreen);
      if (nodes.length || Date.now() > end) return nodes;
      await sleep(100);
    }
  }
  async function tap(prefix, timeout) {
    const nodes = await waitFor(prefix, timeout);
    if (!nodes.length) return false;
    await page.touchscreen.tap(nodes[0].x, nodes[0].y);
    return true;
  }
  async function enter(id) {
    if (!(await enterGame(page, find, id, onScreen))) return false;
    for (let i = 0; i < 100; ++i) {
      if (!(await page.evaluate(() => Object.keys(Module.tavloLoad.pending).length))) break;
      await sleep(100);
    }
    return true;
  }
  const stats = () => frameStats(page);
  // A finger on `from` that circles around `centre` until stopped, a move a frame.
  function circling(from, centre, radius) {
    let stop = false;
    const done = (async () => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y, id: 1 }] });
      const t0 = Date.now();
      while (!stop) {
        const a = (Date.now() - t0) / 600;
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
          touchPoints: [{ x: centre.x + radius * Math.cos(a), y: centre.y + radius * Math.sin(a), id: 1 }] });
        await sleep(16);
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    })();
    return async () => {
      stop = true;
      await done;
    };
  }
  async function measure(what, during) {
    const before = await stats();
    const cpu0 = treeCpuSeconds(pid), t0 = Date.now();
    const measuring = frameIntervals(page, seconds * 1000);
    const end = await during();
    const frames = await measuring;
    if (end) await end();
    const cpu = (treeCpuSeconds(pid) - cpu0) / ((Date.now() - t0) / 1000);
    const after = await stats();
    const row = { screen: what, size: `${width}x${height}`, meanMs: frames.meanMs, p95Ms: frames.p95Ms,
      frames: frames.count, browserCpuPct: Math.round(cpu * 100) };
    if (before && after) {
      const drawn = after.drawn - before.drawn;
      row.drawn = drawn;
      row.partialPct = drawn ? Math.round((100 * (after.partial - before.partial)) / drawn) : 0;
      row.costMs = after.costMs;
      row.workMs = after.workMs;
      row.gpuMs = after.gpuMs;
      row.costFrom = after.costFrom;
      row.scale3d = after.scale3d;
    }
    console.log(JSON.stringify(row));
  }
  const home = async () => {
    await tap('HomeBtn', 5000);
    await waitFor('GameCard_', 10000);
    await sleep(800);
  };
  try {
    await page.goto(server.url + '?lang=en&mute' + extraQuery);
    await page.waitForFunction(() => window.Module && Module.tavloState && Module.tavloState.firstFrame, null,
      { timeout: 120000 });
    await page.waitForFunction(() => Module.tavloLoad && Module.tavloLoad.restDone, null, { timeout: 120000 });
    await sleep(1000);
    if (screens.has('menu')) await measure('menu, still', async () => null);

    if (!screens.has('bubbles')) {
    } else if (await enter('15_Game')) {
      await sleep(settle * 1000);
      await measure('Bubble Pop', async () => null);
    } else console.log('Bubble Pop: could not enter');
    if (screens.has('bubbles')) await home();

    if (!screens.has('baskets')) {
    } else if (await enter('04_Game')) {
      await sleep(1500);
      const items = await waitFor('Item_', 5000);
      if (items.length) {
        const centre = { x: width / 2, y: height * 0.45 };
        await measure('Colour Baskets, dragging', async () => circling(items[0], centre, height * 0.12));
      } else console.log('Colour Baskets: no item');
    } else console.log('Colour Baskets: could not enter');
    if (screens.has('baskets')) await home();

    if (!screens.has('slide')) {
    } else if (await enter('05_Game')) {
      await sleep(1000);
      // Rides from the top, one after another, for the settling time and the measurement.
      let riding = true;
      const rides = (async () => {
        while (riding) {
          const toys = (await find('Toy_')).filter(onScreen).sort((a, b) => a.y - b.y);
          if (toys.length) await page.touchscreen.tap(toys[0].x, toys[0].y);
          await sleep(700);
        }
      })();
      await sleep(settle * 1000);
      await measure('Toy Slide 3D, riding', async () => null);
      riding = false;
      await rides;
    } else console.log('Toy Slide: could not enter');
    if (screens.has('slide')) await home();

    if (!screens.has('fishing')) {
    } else if (await enter('06_Game')) {
      await sleep(1000);
      const creatures = await waitFor('SeaCreature_', 5000);
      const basket = await waitFor('CatchBasket3D', 5000);
      if (creatures.length && basket.length) {
        // Held away from the basket: the drag goes on the whole time.
        const centre = { x: width / 2, y: height * 0.4 };
        const end = circling(creatures[0], centre, height * 0.1);
        await sleep(settle * 1000);
        await measure('Fishing Basket 3D, dragging', async () => null);
        await end();
      } else console.log('Fishing Basket: no creature or basket');
    } else console.log('Fishing Basket: could not enter');
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

for (let run = 0; run < runs; ++run)
  for (const [w, h] of sizes) await measureSize(w, h);
