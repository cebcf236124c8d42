// The browser build's voice, in the system's headless Chromium, which has no speech voices at
// all: the case of most browsers for Vietnamese. Through the game's own audio path
// (tavlo_web_heard, every clip the game played):
//
//   0. with --lines, every spoken text has its baked clip on the site, in both languages
//   1. nothing is spoken before the first touch (speech only from a user gesture), not even
//      the soft cue; the baked clips are not fetched before the menu's first frame
//   2. the end of the first touch brings the welcome: its baked clip, in each language
//   3. a level opened from the menu speaks its prompt: the baked clip of the prompt's exact
//      text (the text the banner shows), on the voice source
// It prints the figures: the baked speech's download size, and the time from the tap that
// opens the level to the prompt's clip playing (the wipe's midpoint loads the level), and
// from the test seeing the new level's banner to the clip (at most the polling step: both
// happen in the frame that loads the level).
//
//   node voice-test.mjs --site build/web/site [--lines voice_lines.json] [--port N]
// Exit status 77 (a skip for CTest) when the site, playwright-core or Chromium is missing,
// unless CI=true, where that is a failure.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openChromium, parseArgs, requireBrowser, sleep } from './harness.mjs';
import { serve } from './serve.mjs';

const args = parseArgs();
const { site, chromiumPath, chromium } = await requireBrowser('voice test', args);

let failures = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

// The baked speech: exact text -> clip, per language, and its size on the site.
const speechIndex = JSON.parse(fs.readFileSync(path.join(site, 'Resources/Speech/speech.json'), 'utf8'));
const files = JSON.parse(fs.readFileSync(path.join(site, 'files.json'), 'utf8')).files;
const speechFiles = files.filter((f) => f.path.startsWith('Resources/Speech/'));
const speechBytes = speechFiles.reduce((n, f) => n + f.size, 0);
console.log(`baked speech: ${speechFiles.length} files, ${(speechBytes / 1e6).toFixed(2)} MB`);
check('the baked speech adds at most 3 MB', speechBytes <= 3e6, `${speechBytes} bytes`);
check('the clips come after the first frame', speechFiles.every((f) => f.path.endsWith('.json') || f.group === 'later'));
// With --lines (tavlo_voice_lines' list of every spoken text), each text of each language has
// its clip on the site: a browser without a voice still says every word.
if (args.lines && fs.existsSync(args.lines)) {
  const lines = JSON.parse(fs.readFileSync(args.lines, 'utf8')).lines;
  const missing = [];
  for (const line of lines)
    for (const lang of ['vi', 'en']) {
      const clip = line[lang] && speechIndex[lang] && speechIndex[lang][line[lang]];
      if (line[lang] && !(clip && fs.existsSync(path.join(site, 'Resources', clip + '.ogg'))))
        missing.push(`${lang} "${line[lang]}"`);
    }
  check(`every spoken text (${lines.length} lines) has its baked clip on the site`, missing.length === 0,
    missing.slice(0, 5).join(', '));
}
const clipName = (lang, text) => {
  const clip = speechIndex[lang] && speechIndex[lang][text];
  return clip ? clip.split('/').pop() : null;
};

const server = await serve(site, Number(args.port || 0));
const { profile, context } = await openChromium(chromium, chromiumPath, 'tavlo-voice-');
const page = context.pages()[0] || (await context.newPage());
page.on('pageerror', (e) => check('no page error', false, e.message));

const call = (name, arg) => page.evaluate(({ name, arg }) => {
  if (!window.Module || !Module.ccall || !Module['_' + name]) return [];
  const ptr = arg === undefined ? Module.ccall(name, 'number', [], [])
    : Module.ccall(name, 'number', ['string'], [arg]);
  const text = Module.UTF8ToString(ptr);
  Module._free(ptr);
  return JSON.parse(text);
}, { name, arg });
const heard = () => call('tavlo_web_heard');
const find = (prefix) => call('tavlo_web_find', prefix);
async function waitUntil(test, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) return null;
    await sleep(20);
  }
}

try {
  for (const lang of ['vi', 'en']) {
    await page.goto(`${server.url}?lang=${lang}`);
    await page.waitForFunction(() => window.Module && Module.tavloState &&
      (Module.tavloState.firstFrame || Module.tavloState.failed), null, { timeout: 120000 });
    const voices = await page.evaluate(() => (window.speechSynthesis ? speechSynthesis.getVoices().length : 0));
    check(`${lang}: the browser has no voice of its own`, voices === 0, `${voices} voices`);
    await sleep(2000);
    const early = await heard();
    check(`${lang}: nothing is spoken before the first touch, not even the cue`,
      !early.some((p) => p.clip === 'Hint' || /^[0-9a-f]{16}$/.test(p.clip)), early.map((p) => p.clip).join(' '));

    // The first touch, on the bare sky of the menu.
    await page.touchscreen.tap(8, 360);
    const welcome = clipName(lang, lang === 'vi'
      ? 'Chào mừng bé đến với Kid Game Tavlo! Chọn một trò chơi nhé!'
      : 'Welcome to Kid Game Tavlo! Pick a fun game to play!');
    const heardWelcome = await waitUntil(async () => (await heard()).some((p) => p.clip === welcome), 5000);
    check(`${lang}: the first touch brings the welcome's baked clip`, !!heardWelcome, welcome);

    // A level from the menu: its prompt, the banner's exact text, as its baked clip.
    const card = (await find('GameCard_'))[0];
    if (!check(`${lang}: a game card`, !!card)) continue;
    await page.touchscreen.tap(card.x, card.y);
    const level = await waitUntil(async () => (await find('LevelCard_1'))[0], 5000);
    if (!check(`${lang}: the level grid`, !!level)) continue;
    const before = (await heard()).length;
    const tapped = Date.now();
    await page.touchscreen.tap(level.x, level.y);
    const prompt = await waitUntil(async () => {
      const text = (await find('PromptText'))[0];
      return text && text.text ? text.text : null;
    }, 8000);
    if (!check(`${lang}: the level opens with its prompt`, !!prompt)) continue;
    const shownAt = Date.now();
    const promptClip = clipName(lang, prompt);
    check(`${lang}: the level prompt has a baked clip`, !!promptClip, prompt);
    const played = await waitUntil(async () => (await heard()).slice(before).find((p) => p.clip === promptClip), 5000);
    check(`${lang}: the level prompt's baked clip plays on the voice`, !!played,
      played ? `${Date.now() - tapped} ms after the tap (the wipe's midpoint loads the level), ` +
        `within ${Date.now() - shownAt} ms of the test seeing the level's banner` : promptClip);
  }
} finally {
  await context.close();
  await server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? `voice test: ${failures} FAILED` : 'voice test: all passed');
process.exit(failures ? 1 : 0);
