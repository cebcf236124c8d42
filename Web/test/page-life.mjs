// The browser page's life, in the system's headless Chromium:
//
//   1. a game plays; the page is hidden (another tab, the screen off): the progress is saved
//      to IndexedDB, the sound and the frame loop stop
//   2. shown again: sound and frames go on, the game is where it was (the world takes the
//      gap as a clock jump)
//   3. pagehide (the tab closes, the browser keeps the page in its back-forward cache) saves
//   4. a record of the save store keyed outside the data folder (left by an older page) is
//      not loaded at the next visit, with one log line, and the next save deletes it
// Headless Chromium keeps every page visible, so hiding is the document's visibilitychange
// with document.hidden true, as the browser fires it.
//
//   node page-life.mjs --site build/web/site
// Exit status 77 (a skip for CTest) when the site, playwright-core or Chromium is missing,
// unless CI=true.
import { launch, sleep } from './harness.mjs';

const h = await launch('page life');
const { page, check } = h;
const setHidden = (hidden) => page.evaluate((hidden) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
const audioState = () => page.evaluate(() => (Module.tavloAudio ? Module.tavloAudio.ctx.state : 'none'));
const syncs = () => page.evaluate(() => ({ ...Module.tavloSync }));
const waitSynced = () => page.waitForFunction(() => Module.tavloSync && !Module.tavloSync.busy &&
  !Module.tavloSync.again, null, { timeout: 20000 });
const stale = '/Resources/stale-record.txt';
// The record in IndexedDB under key (null when there is none).
const storeRecord = (key) => page.evaluate((key) => new Promise((resolve) => {
  const open = indexedDB.open('/data');
  open.onsuccess = () => {
    const db = open.result;
    const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(key);
    get.onsuccess = () => { resolve(get.result ? 'there' : null); db.close(); };
    get.onerror = () => { resolve(null); db.close(); };
  };
  open.onerror = () => resolve(null);
}), key);

let failed = false;
try {
  const url = h.url + '?lang=en';
  await h.open(url);
  check('the menu appears', (await h.waitFor('GameCard_01')).length === 1);
  await sleep(800);
  await h.tap('NextPageBtn');
  await sleep(800);
  await h.tap('GameCard_15_Game');
  await sleep(800);
  await h.tap('LevelCard_1');
  check('Bubble Pop plays', (await h.waitFor('Bubble_', 30000)).length > 0);
  await page.waitForFunction(() => Module.tavloAudio && Module.tavloAudio.ctx.state === 'running', null,
    { timeout: 10000 });

  // 1. Hidden.
  await waitSynced();
  const before = await syncs();
  await setHidden(true);
  await waitSynced();
  const hiddenSyncs = await syncs();
  check('a hidden page saves to IndexedDB', hiddenSyncs.requested > before.requested && hiddenSyncs.done > before.done,
    `${hiddenSyncs.requested - before.requested} copy asked for`);
  await sleep(300);
  check('a hidden page stops its sound', (await audioState()) === 'suspended', await audioState());
  const f0 = await h.frames();
  await sleep(1500);
  const f1 = await h.frames();
  check('a hidden page runs no frames', f1 === f0, `${f1 - f0} frames in 1.5 s`);

  // 2. Shown.
  const jumpsBefore = h.consoleLines.filter((l) => /the clock jumped/.test(l)).length;
  await setHidden(false);
  await sleep(1000);
  const f2 = await h.frames();
  check('shown again, the frames go on', f2 > f1 + 5, `${f2 - f1} frames in 1 s`);
  check('shown again, the sound goes on', (await audioState()) === 'running', await audioState());
  check('shown again, the game is where it was', (await h.waitFor('Bubble_', 5000)).length > 0);
  check('the hidden time is taken as a clock jump, not played through',
    h.consoleLines.filter((l) => /the clock jumped/.test(l)).length === jumpsBefore + 1);

  // 3. pagehide.
  await waitSynced();
  const beforeHide = await syncs();
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true })));
  await waitSynced();
  const afterHide = await syncs();
  check('pagehide saves to IndexedDB', afterHide.requested > beforeHide.requested && afterHide.done > beforeHide.done);

  // 4. A record outside the data folder, written into the store as an older page might have.
  await page.evaluate((key) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode('stale') }, key);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
    open.onerror = () => reject(open.error);
  }), stale);
  check('the stale record is in the store', (await storeRecord(stale)) === 'there');
  const linesBefore = h.consoleLines.length;
  await h.open(url);
  await h.waitFor('GameCard_01');
  const ignored = h.consoleLines.slice(linesBefore).filter((l) => /saved record\(s\) outside \/data ignored/.test(l));
  check('a record outside the data folder is ignored with one log line', ignored.length === 1, ignored.join(' | '));
  check('it is not in the page\'s files', !(await page.evaluate((p) => Module.FS.analyzePath(p).exists, stale)));
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true })));
  await waitSynced();
  check('the next save deletes it from the store', (await storeRecord(stale)) === null);
  check('no page errors', h.problems.length === 0, h.problems.join('; '));
} catch (e) {
  failed = true;
  console.error('page life: ' + e.message);
} finally {
  await h.close();
}
h.summary(failed);
process.exit(failed ? 1 : 0);
