// The browser build played in headless Chromium: the main screen shows and matches the desktop's
// picture of the same profile and clock, a tap on game 1's card opens its lesson, the profile is
// still there after a reload, and games 2 and 3 play by touch and by mouse. Prints the download
// size and the time to the main screen. Usage: node smoke.mjs PAGE_DIR DESKTOP_PROGRAM OUT_DIR [CHROMIUM]
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { Browser, serve } from './browser.mjs';
import { comparePictures, decodePng } from './png.mjs';

if (process.argv.length < 5) {
  console.error('usage: node smoke.mjs PAGE_DIR DESKTOP_PROGRAM OUT_DIR [CHROMIUM]');
  process.exit(2);
}
const [pageDir, desktop, outDir, chromium = '/usr/bin/chromium'] = process.argv.slice(2).map((a) => resolve(a));
const NOW = '2026-12-22 10:00:00';
const LATER = '2027-01-05 10:00:00';
const FIRST_DAY = 'LocalData_InitTime';
const LANG = 10;
const SEED = 1;
const MAIN = 'Canvas/panel_content/gamelist/carousel';
const CARD = 'Canvas/panel_content/gamelist/carousel/viewport/strip/card_g1/card';
const GUIDE = 'Canvas/panel_content/gamelist/carousel/guide/finger';
const LESSON = 'Canvas/panel_content/G00103';
// The main screen is looked at this long after it first shows, in both builds (its opening
// animations have ended by then; the guide finger's loop has not).
const SETTLE = 3.0;
// The two renderers differ in their edges (WebGL filtering against SDL's software renderer)
// and the finger's loop runs in real time in the browser: small differences are allowed.
const MAX_DIFFERING = 0.04, MAX_MEAN = 4;

mkdirSync(outDir, { recursive: true });
let failures = 0;
let passes = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (ok) ++passes;
  else ++failures;
}

// The desktop's picture: the headless program, a fresh profile, the same clock and seed.
function desktopPicture() {
  const work = join(outDir, 'desktop');
  rmSync(work, { recursive: true, force: true });
  mkdirSync(work, { recursive: true });
  // The splash hands over to the main screen 1 s in (its logos' fade).
  writeFileSync(join(work, 'main.txt'), `wait ${1.0 + SETTLE}\nexpect ${MAIN} active\nshot desktop_main.png\n`);
  execFileSync(desktop, ['--headless', '--seed', String(SEED), '--now', NOW, '--lang', String(LANG),
    '--profile', join(work, 'profile'), '--script', 'main.txt'],
    { cwd: work, env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: ['ignore', 'ignore', 'pipe'] });
  return readFileSync(join(work, 'desktop_main.png'));
}

// Before the program has started, nothing can be found.
const nodeRect = (path) => `(() => {
  if (!window.Module || !Module.calledRun) return null;
  const text = UTF8ToString(Module.ccall('zorvane_node_rect', 'number', ['string'], [${JSON.stringify(path)}]));
  if (!text.trim()) return null;
  const [l, t, r, b] = text.trim().split(' ').map(Number), c = Module.canvas.getBoundingClientRect();
  return { x: c.left + (l + r) / 2, y: c.top + (t + b) / 2, width: r - l, height: b - t };
})()`;

// Watches every animation frame for the main screen, so its first frame is timed to the frame.
const WATCH_MAIN = `(() => {
  const watch = () => {
    if (${nodeRect(MAIN)}) window.zorvaneMainAt = performance.now();
    else requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
})()`;

const nodeText = (path) => `(window.Module && Module.calledRun ? UTF8ToString(Module.ccall('zorvane_node_text', 'number', ['string'], [${JSON.stringify(path)}])) : '')`;
// A point of the game's 720 x 1280 canvas (centre origin, y up, as scripts give them) on the page.
const canvasPoint = (x, y) => `(() => {
  const c = Module.canvas.getBoundingClientRect(), s = Math.min(c.width / 720, c.height / 1280);
  return { x: c.left + c.width / 2 + ${x} * s, y: c.top + c.height / 2 - ${y} * s };
})()`;
const at = (browser, x, y) => browser.evaluate(canvasPoint(x, y));
const pause = (seconds) => new Promise((r) => setTimeout(r, seconds * 1000));
const BOARD2 = 'Canvas/panel_content/gamelist/content/G002';
const GAME3 = 'Canvas/panel_content/G003';
const BOARD3 = 'Canvas/panel_content/gamelist/content/G00301';

const profileText = (key) => `(window.Module && Module.calledRun ? UTF8ToString(Module.ccall('zorvane_profile_text', 'number', ['string'], [${JSON.stringify(key)}])) : '')`;
const AUDIO = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';

async function openMain(browser, url, what) {
  await browser.goto(url);
  await browser.evaluate(WATCH_MAIN);
  return browser.waitFor('window.zorvaneMainAt', 30, `the main screen (${what})`);
}

const downloads = readdirSync(pageDir).filter((f) => /^index\.(html|js|wasm|data)$/.test(f));
const compressed = downloads.reduce((sum, f) => sum + gzipSync(readFileSync(join(pageDir, f)), { level: 9 }).length, 0);
console.log(`download: ${downloads.join(', ')}: ${(compressed / 1e6).toFixed(2)} MB compressed`);
check(downloads.length === 4, 'the page has its four files', downloads.join(' '));

// Nothing here may hang a CI run.
setTimeout(() => {
  console.log('FAIL the smoke test took more than 4 minutes');
  process.exit(1);
}, 240_000).unref();

let reference = null;
try {
  reference = desktopPicture();
} catch (error) {
  check(false, 'the desktop program made its picture', String(error.stderr || error.message).trim().split('\n').pop());
}
const server = await serve(pageDir);
let browser;
try {
  browser = await Browser.launch(chromium);
} catch (error) {
  console.error(`smoke: Chromium does not start: ${error.message}`);
  await server.close();
  process.exit(75);
}
try {
  const url = `${server.url}index.html?lang=${LANG}&seed=${SEED}&now=${encodeURIComponent(NOW)}`;
  const mainAt = await openMain(browser, url, 'first visit');
  const firstFrame = await browser.evaluate('window.zorvaneStartedAt');
  console.log(`first frame ${(firstFrame / 1000).toFixed(2)} s, main screen ${(mainAt / 1000).toFixed(2)} s after navigation` +
    ' (the logos fade in for 1 s between them)');
  check(await browser.evaluate(`!!${nodeRect(GUIDE)}`), 'a new player sees the swipe guide');
  console.log(`sound before any touch: ${await browser.evaluate(AUDIO)}`);

  await pause(SETTLE);
  const shot = await browser.screenshot();
  writeFileSync(join(outDir, 'web_main.png'), shot);
  if (reference) {
    writeFileSync(join(outDir, 'desktop_main.png'), reference);
    const diff = comparePictures(decodePng(shot), decodePng(reference));
    check(diff.differing <= MAX_DIFFERING && diff.mean <= MAX_MEAN, 'the main screen looks as on the desktop',
      `${(diff.differing * 100).toFixed(2)} % of pixels differ, mean difference ${diff.mean.toFixed(2)}`);
  }

  const card = await browser.evaluate(nodeRect(CARD));
  check(!!card, 'game 1 card found');
  if (card) {
    await browser.tap(card.x, card.y);
    const lesson = await browser.waitFor(`!!${nodeRect(LESSON)}`, 10, 'the lesson').catch(() => false);
    check(lesson, 'a touch on the game 1 card opens its lesson');
    check(await browser.evaluate(AUDIO) === 'running', 'the sound has started with that first touch', await browser.evaluate(AUDIO));
    // Once the lesson has slid in: the mouse drags its +1 onto the 1, and the side cells drop in.
    await pause(2);
    writeFileSync(join(outDir, 'web_lesson.png'), await browser.screenshot());
    const piece = await browser.evaluate(nodeRect(`${LESSON}/bloodBox/life0`));
    const cell = await browser.evaluate(nodeRect(`${LESSON}/gameBox/block1`));
    const sideBefore = await browser.evaluate(`!!${nodeRect(`${LESSON}/gameBox/block0`)}`);
    if (piece && cell) {
      // The dragged piece floats above the pointer, which therefore ends below the cell.
      await browser.drag(piece, { x: cell.x, y: cell.y + cell.height * 0.8 }, 0.6);
      const side = await browser.waitFor(`!!${nodeRect(`${LESSON}/gameBox/block0`)}`, 5, 'the side cells').catch(() => false);
      check(!sideBefore && side, 'a mouse drag plays the lesson\'s first move');
      writeFileSync(join(outDir, 'web_lesson_move.png'), await browser.screenshot());
    } else {
      check(false, 'the lesson\'s piece and cell found');
    }
    await browser.key('Escape', 'Escape', 27);
    const closed = await browser.waitFor(`!${nodeRect(LESSON)}`, 5, 'the lesson to close').catch(() => false);
    check(closed, 'Escape is the back key: the lesson closes');
  }

  // Everything is written to the browser's storage as it changes; give the last copy its moment.
  await browser.waitFor('Module.zorvaneStorage && Module.zorvaneStorage.writable && !Module.zorvaneStorage.busy', 10, 'the profile saved');
  await browser.reload();
  await browser.evaluate(WATCH_MAIN);
  await browser.waitFor('window.zorvaneMainAt', 30, 'the main screen (after the reload)');
  check(!(await browser.evaluate(`!!${nodeRect(GUIDE)}`)), 'after a reload the profile is kept (no guide for a returning player)');
  writeFileSync(join(outDir, 'web_reloaded.png'), await browser.screenshot());

  // Game 2 by touch: the carousel swiped with the mouse, the card and the columns touched; the
  // guide's first two shots merge into a 4 and score.
  await pause(1.0);
  await browser.drag(await at(browser, -100, 40), await at(browser, 140, 40), 0.4);
  await pause(1.0);
  const p = await at(browser, 0, 100);
  await browser.tap(p.x, p.y);
  check(await browser.waitFor(`!!${nodeRect(BOARD2)}`, 10, 'game 2').catch(() => false), 'a touch on the game 2 card opens its board');
  await pause(1.5);
  for (const x of [-220, 220]) {
    const column = await at(browser, x, -442);
    await browser.tap(column.x, column.y);
    await pause(1.5);
  }
  const score = await browser.evaluate(nodeText(`${BOARD2}/score/txt_score`));
  check(score === '10', 'touched columns shoot and merge in game 2', `score ${score}`);
  writeFileSync(join(outDir, 'web_game2.png'), await browser.screenshot());

  // Home through the pause dialog, then game 3 with the mouse: its category and level pages, and
  // the tutorial level solved by dragging the four paths; the level's record is saved.
  for (const node of ['Canvas/panel_content/gamelist/top/btn_return', 'Canvas/panel_dialog/mask/pause/card/btn_home']) {
    const r = await browser.evaluate(nodeRect(node));
    if (r) await browser.click(r.x, r.y);
    await pause(1.0);
  }
  check(await browser.waitFor(`!!${nodeRect(MAIN)} && !${nodeRect(BOARD2)}`, 10, 'the main screen').catch(() => false),
    'the pause dialog\'s home button leads back to the main screen');
  await pause(1.0);
  // From game 2's card (the first) two swipes reach game 3's (the last); a third would only bounce.
  for (let i = 0; i < 2; ++i) {
    await browser.drag(await at(browser, 0, 40), await at(browser, -240, 40), 0.4);
    await pause(1.0);
  }
  const card3 = await at(browser, 0, 100);
  await browser.click(card3.x, card3.y);
  check(await browser.waitFor(`!!${nodeRect(GAME3)}`, 10, 'game 3').catch(() => false), 'a click on the game 3 card opens its categories');
  for (const node of [`${GAME3}/categories/content/category1`, `${GAME3}/levels/content/level1`]) {
    await pause(0.8);
    const r = await browser.evaluate(nodeRect(node));
    if (r) await browser.click(r.x, r.y);
  }
  check(await browser.waitFor(`!!${nodeRect(BOARD3)}`, 10, 'level 1').catch(() => false), 'a click on level 1 opens its board');
  await pause(1.0);
  const paths = [
    [[226.5, -114.5], [226.5, -227.5], [-225.5, -227.5], [-225.5, -114.5]],
    [[-112.5, -114.5], [-112.5, 111.5], [113.5, 111.5]],
    [[113.5, -1.5], [226.5, -1.5], [226.5, 224.5], [-225.5, 224.5], [-225.5, -1.5]],
    [[0.5, -1.5], [0.5, -114.5], [113.5, -114.5]],
  ];
  for (const path of paths) {
    for (let i = 1; i < path.length; ++i) {
      await browser.drag(await at(browser, ...path[i - 1]), await at(browser, ...path[i]), 0.3, 10);
    }
    await pause(0.3);
  }
  const solved = await browser.waitFor(`${profileText('LocalData_G003_Record_Score_301')} >= '1'`, 10, 'the level record').catch(() => false);
  check(solved, 'the tutorial level solved with the mouse is recorded', await browser.evaluate(profileText('LocalData_G003_Record_Score_301')));
  await pause(1.5);
  writeFileSync(join(outDir, 'web_game3.png'), await browser.screenshot());

  // A visit that cannot read the saved profile (the browser's storage failing once) plays on a
  // profile of its own and must not write it over the saved one.
  const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', {
    source: `(() => {
      const open = indexedDB.open.bind(indexedDB);
      let first = true;
      indexedDB.open = function (...args) {
        if (!first) return open(...args);
        first = false;
        throw new DOMException('refused by the test', 'UnknownError');
      };
    })()`,
  });
  // On a later day, so that a fresh profile is told from the saved one by its first day.
  await openMain(browser, url.replace(encodeURIComponent(NOW), encodeURIComponent(LATER)), 'storage refused');
  await pause(1);
  check(await browser.evaluate(`!!${nodeRect(GUIDE)} && !Module.zorvaneStorage.writable && ${profileText(FIRST_DAY)} === '${LATER.slice(0, 10)}'`),
    'with the saved profile out of reach the game starts afresh and keeps off the storage');
  await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  await openMain(browser, url, 'storage back');
  const firstDay = await browser.evaluate(profileText(FIRST_DAY));
  check(firstDay === NOW.slice(0, 10), 'the saved profile is still there afterwards', `first day ${firstDay}`);

  const errors = browser.console.filter((line) => /^(error|exception)/.test(line));
  check(errors.length === 0, 'no errors in the console', errors.join(' | '));
} catch (error) {
  check(false, 'the page played', error.message);
  await browser.screenshot().then((png) => writeFileSync(join(outDir, 'web_failure.png'), png)).catch(() => {});
  console.log(browser.console.slice(-20).join('\n'));
} finally {
  await browser.close();
  await server.close();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
