// The browser build played end to end in headless Chromium: the page served on 127.0.0.1 must
// show, pixel for pixel, what velixor-replay shows for the same keys wherever the picture does
// not depend on the clock, and must answer the keys as the desktop game does.
// The same game is also played by taps on a phone-sized page, with two gamepads and from the
// one-file build opened from disk; the page's settings stay over a reload; a game over starts
// again with "Jogar de novo"; the served page is an app that plays offline from its service
// worker's cache; a waiting key loop costs the browser almost nothing; and the time from a key
// to the sound worklet's rendering of its tone is measured.
//   node web_test.mjs --url URL --single-file PATH --replay PATH --page-dir DIR --artifacts DIR
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, utimesSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';
import { canvasColours, H, PALETTE, W } from './canvas.mjs';
import { cpuPercent } from './cpu.mjs';
import { holdNoon } from './noon.mjs';
import { readPng } from './png.mjs';

const { values: options } = parseArgs({
  options: {
    url: { type: 'string' },
    'single-file': { type: 'string' },
    replay: { type: 'string' },
    'page-dir': { type: 'string' },
    artifacts: { type: 'string' },
    browser: { type: 'string', default: '/usr/bin/chromium' },
  },
});
for (const name of ['url', 'single-file', 'replay', 'page-dir', 'artifacts']) {
  if (!options[name]) throw new Error(`web_test: --${name} is required`);
}
mkdirSync(options.artifacts, { recursive: true });

// Two times of day far apart: what agrees between them does not depend on the clock.
const CLOCKS = ['12:00:00', '03:17:41'];
const REGISTRATION = ['Space', '"ANA"', 'Enter', '"BETO"', 'Enter'];
// Twice the game's size, so the screenshots also show that scaling keeps every pixel square.
const VIEWPORT = { width: 1400, height: 1000 };
const SCALE = 2;

// ---- the reference: velixor-replay ----------------------------------------------------------

function replay(name, tokens, clock) {
  const png = join(options.artifacts, `replay-${name}-${clock.replaceAll(':', '')}.png`);
  const text = join(options.artifacts, `replay-${name}-${clock.replaceAll(':', '')}.txt`);
  execFileSync(options.replay, ['--clock', clock, '--png', png, '--text', text, ...tokens]);
  const image = readPng(png);
  const rows = readFileSync(text, 'utf8').split('\n').slice(0, 30).map((line) => Array.from(line));
  return { pixels: image.bytes, rows };
}

const cellPixels = (row, column) => {
  const out = [];
  for (let y = (row - 1) * 16; y < row * 16; ++y) {
    for (let x = (column - 1) * 8; x < column * 8; ++x) out.push(y * W + x);
  }
  return out;
};
const rectPixels = (x1, y1, x2, y2) => {
  const out = [];
  for (let y = y1; y <= y2; ++y) for (let x = x1; x <= x2; ++x) out.push(y * W + x);
  return out;
};
const outlinePixels = (x1, y1, x2, y2) => [
  ...rectPixels(x1, y1, x2, y1), ...rectPixels(x1, y2, x2, y2),
  ...rectPixels(x1, y1, x1, y2), ...rectPixels(x2, y1, x2, y2),
];
// The cells of the given rows (and columns) where the game printed something other than a space.
const printedCells = (rows, rowNumbers, first = 1, last = 80) =>
  rowNumbers.flatMap((row) => {
    const out = [];
    for (let column = first; column <= last; ++column) {
      const c = rows[row - 1][column - 1];
      if (c !== undefined && c !== ' ') out.push(...cellPixels(row, column));
    }
    return out;
  });

// A reference picture for the keys and the pixels of it to compare, checked to be the same at
// both clocks; a region that is not would make the comparison prove nothing.
function reference(name, tokens, regionOf) {
  const [first, second] = CLOCKS.map((clock) => replay(name, tokens, clock));
  const region = [...new Set(regionOf(first))];
  const differing = region.filter((i) => first.pixels[i] !== second.pixels[i]);
  if (differing.length > 0) {
    const i = differing[0];
    throw new Error(`${name}: ${differing.length} compared pixels depend on the clock ` +
                    `(first at x=${i % W}, y=${Math.floor(i / W)})`);
  }
  return { name, pixels: first.pixels, region };
}

const titleRef = reference('title', ['idle:30'], (r) => [
  ...outlinePixels(10, 10, 630, 360),  // the yellow frame
  ...rectPixels(140, 160, 475, 164),   // the bar under the title
  ...printedCells(r.rows, [10, 12, 19]),
]);
const helpAndFrame = (r) => [
  ...printedCells(r.rows, [1], 1, 70),  // the help line, not its clock
  ...rectPixels(0, 18, 9, 369), ...rectPixels(632, 18, 639, 369),  // the arena's frame
  ...rectPixels(0, 350, 639, 369),
];
const arenaRef = reference('arena', [...REGISTRATION, 'idle:5'], (r) => [
  ...helpAndFrame(r),
  ...printedCells(r.rows, [25, 26, 27, 28]),  // the panel's labels and first values
]);
const movedRef = reference('moved', [...REGISTRATION, 'idle:5', '"."', 'Right', 'idle:5'],
                          (r) => [...helpAndFrame(r), ...printedCells(r.rows, [25, 26, 27, 28])]);
const questionRef = reference(
  'question', [...REGISTRATION, 'idle:5', '"."', 'Right', '"r"', 'idle:5'],
  (r) => printedCells(r.rows, [14, 15], 25, 55));

// With the page's clock held at the replay's start, the whole screen is compared.
const whole = (name, tokens) => {
  const r = replay(name, tokens, CLOCKS[0]);
  return { name, pixels: r.pixels, region: rectPixels(0, 0, W - 1, H - 1) };
};
const heldArena = whole('held-arena', [...REGISTRATION, 'idle:5']);
const heldShot = whole('held-shot', [...REGISTRATION, 'idle:5', 'Enter', 'idle:5']);
// Against the officer (level 3) on ship 2: only the first name is typed, the computer types its
// own; after the person's shot, the computer's.
const OFFICER = ['--computer', '2', '--level', '3'];
const officerArena = whole('officer-arena', [...OFFICER, 'Space', '"ANA"', 'Enter', 'idle:5']);
const officerShot = whole('officer-shot',
                      [...OFFICER, 'Space', '"ANA"', 'Enter', 'idle:5', 'Enter', 'idle:20']);

// ---- the browser ----------------------------------------------------------------------------

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function mismatches(colours, ref) {
  return ref.region.filter((i) => colours[i] !== ref.pixels[i]);
}
const where = (i) => `x=${i % W}, y=${Math.floor(i / W)}`;

// Waits until the canvas shows the reference on its region; fails with where it did not.
async function waitForReference(page, ref, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const colours = await canvasColours(page);
    const wrong = mismatches(colours, ref);
    if (wrong.length === 0) return colours;
    if (Date.now() > deadline) {
      await page.screenshot({ path: join(options.artifacts, `failed-${ref.name}.png`) });
      const i = wrong[0];
      throw new Error(`${ref.name}: ${wrong.length} of ${ref.region.length} pixels differ from ` +
                      `velixor-replay, first at ${where(i)}: ${colours[i]} for ${ref.pixels[i]}`);
    }
    await sleep(100);
  }
}

// Waits until the canvas has changed from `before` and then holds still.
async function waitForChange(page, before, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    const colours = await canvasColours(page);
    const changed = colours.some((c, i) => c !== before[i]);
    if (changed && last && colours.every((c, i) => c === last[i])) return colours;
    if (Date.now() > deadline) throw new Error('the screen did not change and settle');
    last = changed ? colours : null;
    await sleep(250);
  }
}

// The screenshot is what a player sees: each game pixel a SCALE x SCALE square of its colour.
async function checkScreenshot(page, ref) {
  const path = join(options.artifacts, `${ref.name}.png`);
  await page.locator('#screen').screenshot({ path });
  const shot = readPng(path);
  if (shot.width !== W * SCALE || shot.height !== H * SCALE) {
    throw new Error(`${path}: ${shot.width} x ${shot.height}, not ${W * SCALE} x ${H * SCALE}`);
  }
  for (const i of ref.region) {
    const rgb = PALETTE[ref.pixels[i]];
    for (let dy = 0; dy < SCALE; ++dy) {
      for (let dx = 0; dx < SCALE; ++dx) {
        const at = ((Math.floor(i / W) * SCALE + dy) * shot.width + (i % W) * SCALE + dx) *
                   shot.channels;
        const seen = (shot.bytes[at] << 16) | (shot.bytes[at + 1] << 8) | shot.bytes[at + 2];
        if (seen !== rgb) {
          throw new Error(`${path}: the game pixel at ${where(i)} shows ` +
                          `#${seen.toString(16)} for #${rgb.toString(16)}`);
        }
      }
    }
  }
}

// Moving right by one step redraws the ship one column further: every white pixel of the
// left half that appeared has a white pixel left of it before, and every one that went has a
// white pixel right of it after.
function checkShiftedRight(before, after) {
  const white = (colours, x, y) => x >= 0 && x < W && colours[y * W + x] === 15;
  let appeared = 0;
  for (let y = 18; y <= 349; ++y) {
    for (let x = 10; x < 320; ++x) {
      const was = white(before, x, y);
      const is = white(after, x, y);
      if (is && !was) {
        ++appeared;
        if (!white(before, x - 1, y)) throw new Error(`moved ship: (${x}, ${y}) came from nothing`);
      }
      if (was && !is && !white(after, x + 1, y)) {
        throw new Error(`moved ship: (${x}, ${y}) went without moving right`);
      }
    }
  }
  if (appeared === 0) throw new Error('moved ship: no white pixel moved');
}

// ---- the sound: a key's tone against the worklet's first sample of it -------------------------

// Turning sounds a short tone at every press, even at the limit; between presses the sound is
// silent, so each tone is an onset the worklet reports on the wall clock. The key's time is
// the event's own, on the same clock.
async function measureKeyToSound(page, presses = 24) {
  await page.evaluate(() => {
    window.keyTimes = [];
    window.addEventListener('keydown', (e) => {
      if (e.isTrusted) window.keyTimes.push(performance.timeOrigin + e.timeStamp);
    }, true);
  });
  for (let i = 0; i < presses; ++i) {
    await page.keyboard.press(i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
    await sleep(150);
  }
  await sleep(300);
  const seen = await page.evaluate(() => ({
    keys: window.keyTimes,
    onsets: window.velixorSound.onsets.map((o) => o.onset),
    baseLatency: window.velixorSound.baseLatency,
    outputLatency: window.velixorSound.outputLatency,
  }));
  const delays = [];
  seen.keys.forEach((key, i) => {
    const next = i + 1 < seen.keys.length ? seen.keys[i + 1] : Infinity;
    // The worklet's clock counts whole milliseconds: its onset lies within the one it names.
    const onset = seen.onsets.find((t) => t + 1 > key && t < next);
    if (onset !== undefined) delays.push(Math.max(onset + 0.5 - key, 0));
  });
  if (delays.length < presses / 2) {
    throw new Error(`only ${delays.length} of ${presses} turns were heard from the worklet`);
  }
  delays.sort((a, b) => a - b);
  return {
    keys: delays.length,
    median: delays[Math.floor(delays.length / 2)],
    slowest: delays[delays.length - 1],
    delaysMs: delays.map((d) => Number(d.toFixed(2))),
    baseLatencyMs: Number((seen.baseLatency * 1000).toFixed(1)),
    outputLatencyMs: Number((seen.outputLatency * 1000).toFixed(1)),
  };
}

// ---- the held clock, the phone and the one file -----------------------------------------------

// A page whose time of day is noon, the replay's start; the clock of the sound stays real.
async function heldPage(contextPromise, url) {
  const context = await contextPromise;
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  await page.addInitScript(holdNoon);
  await page.goto(url);
  return page;
}

async function typeRegistration(page) {
  await page.keyboard.press('Space');
  await page.keyboard.type('ANA');
  await page.keyboard.press('Enter');
  await page.keyboard.type('BETO');
  await page.keyboard.press('Enter');
}

// The picture on the page: its size in device pixels, and whether it is inside the window and
// clear of the pad.
async function pictureLayout(page) {
  return page.evaluate(() => {
    const ratio = window.devicePixelRatio;
    const picture = document.getElementById('screen').getBoundingClientRect();
    const pad = document.getElementById('pad').getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    const overlap = pad.width > 0 && picture.left < pad.right && pad.left < picture.right &&
                    picture.top < pad.bottom && pad.top < picture.bottom;
    return {
      width: picture.width * ratio, height: picture.height * ratio,
      inside: picture.left >= 0 && picture.top >= 0 && picture.right <= window.innerWidth + 0.5 &&
              picture.bottom <= window.innerHeight + 0.5,
      overlap, padShown: pad.width > 0,
      // The picture as large as the stage lets it be, one way or the other.
      fills: Math.abs(picture.width - stage.width) < 1 ||
             Math.abs(picture.height - stage.height) < 1,
      smooth: document.getElementById('screen').classList.contains('smooth'),
    };
  });
}

// Whole device pixels per game pixel where that step keeps three quarters of the room or more;
// elsewhere the picture fills the room, smoothed. It keeps its shape and stays inside the window
// and off the pad, in both ways up. scale is the whole step expected, or 'fills'.
const PHONE_LAYOUTS = [  // at 3 device pixels to the CSS pixel, with the pad
  // One whole step would be 640 of the 1170 device pixels across.
  { name: 'portrait', width: 390, height: 844, pad: true, scale: 'fills' },
  { name: 'landscape', width: 844, height: 390, pad: true, scale: 2 },
];
const DESKTOP_LAYOUTS = [  // at one device pixel to the CSS pixel
  // Beside the pad there is room for 1.67 steps: one would leave 40 % of it empty.
  { name: 'pad asked for', width: 1400, height: 1000, pad: true, scale: 'fills' },
  { name: 'a small window', width: 560, height: 440, pad: false, scale: 'fills' },
];
async function checkLayouts(page, layouts) {
  for (const layout of layouts) {
    await page.setViewportSize({ width: layout.width, height: layout.height });
    await sleep(100);
    const seen = await pictureLayout(page);
    await page.screenshot({ path: join(options.artifacts,
                                       `layout-${layout.width}x${layout.height}.png`) });
    const problem =
        seen.padShown !== layout.pad ? `the pad is ${seen.padShown ? '' : 'not '}shown` :
        !seen.inside ? 'the picture is not inside the window' :
        seen.overlap ? 'the picture and the pad overlap' :
        Math.abs(seen.width * 3 - seen.height * 4) > 1 ? 'the picture is not 4:3' :
        layout.scale !== 'fills' &&
            (seen.smooth || Math.abs(seen.width - 640 * layout.scale) > 0.5)
            ? `the picture is ${seen.width} device pixels wide, not ${640 * layout.scale}` :
        layout.scale === 'fills' && (!seen.smooth || !seen.fills)
            ? `the picture (${seen.width} device pixels wide) does not fill the room smoothly` :
        null;
    if (problem) throw new Error(`${layout.name} (${layout.width} x ${layout.height}): ${problem}`);
  }
}

// A phone: the pad comes by itself, the names go into the text entry with the device's own
// keyboard, and every other key is a tap.
async function playByTouch(browser) {
  const context = browser.newContext({ viewport: { width: 390, height: 844 },
                                       deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const phone = await heldPage(context, options.url);
  await waitForReference(phone, titleRef);
  await checkLayouts(phone, PHONE_LAYOUTS);
  await phone.setViewportSize({ width: 390, height: 844 });
  const tap = (key) => phone.tap(`#pad button[data-key="${key}"]`);
  await tap(' ');
  await phone.tap('#entry-button');
  const entry = phone.locator('#entry');
  if (!(await entry.evaluate((e) => e === document.activeElement))) {
    throw new Error('the text entry did not take the keyboard');
  }
  await entry.pressSequentially('ANA');
  await entry.press('Enter');
  await entry.pressSequentially('BETO');
  await entry.press('Enter');
  await phone.tap('#entry-button');
  await waitForReference(phone, heldArena);
  await tap('Enter');
  await waitForReference(phone, heldShot);
  await phone.screenshot({ path: join(options.artifacts, 'phone.png') });
  const audio = await phone.evaluate(() => `${document.body.dataset.audio} ` +
                                           `${window.velixorSound.state}`);
  if (audio !== 'worklet running') throw new Error(`the sound did not start on a tap: ${audio}`);
  console.log("ok: on a phone, names typed in the entry and taps on the pad play the replay's " +
              'registration and shot; the picture fits portrait and landscape');
  await phone.context().close();
}

// "Jogar de novo" after every way the game ends, as a reload would start it: Escape in a battle
// (the button), then a first name of one space (Enter). The new run's registration and shot
// are the replay's, and the Enter that starts it again is not read by the new game.
async function playAgain(browser) {
  const page = await heldPage(browser.newContext({ viewport: VIEWPORT }), options.url);
  const again = page.getByRole('button', { name: 'Jogar de novo' });
  const over = () => page.waitForFunction(() => document.body.dataset.state === 'over', null,
                                          { timeout: 20000 });
  await waitForReference(page, titleRef);
  if (await again.isVisible()) throw new Error('"Jogar de novo" while the game runs');
  await typeRegistration(page);
  await waitForReference(page, heldArena);
  await page.keyboard.press('Escape');
  await over();
  await page.screenshot({ path: join(options.artifacts, 'again.png') });
  await again.click();
  await waitForReference(page, titleRef);
  if (await again.isVisible()) throw new Error('"Jogar de novo" stays after a new game began');
  await typeRegistration(page);
  await waitForReference(page, heldArena);
  await page.keyboard.press('Enter');
  await waitForReference(page, heldShot);
  await page.keyboard.press('Escape');
  await over();
  await page.keyboard.press('Enter');
  await waitForReference(page, titleRef);
  await page.keyboard.press('Space');
  await page.keyboard.press('Space');
  await page.keyboard.press('Enter');
  await over();
  await page.keyboard.press('Enter');
  await waitForReference(page, titleRef);
  await sleep(300);
  const reading = await page.evaluate(() => document.body.dataset.reading);
  if (reading !== 'title') throw new Error(`the Enter that began the game was read: ${reading}`);
  console.log('ok: "Jogar de novo" and Enter start a new game after Escape and after a first ' +
              "name of one space; its registration and shot are the replay's");
  await page.context().close();
}

// The tallest text of the panel's left half in the replay's battle, in game pixels: the rows of
// text row 25 (the rank) that hold a lit pixel.
function panelTextHeight(ref) {
  const lit = [];
  for (let y = 384; y < 400; ++y) {
    for (let x = 16; x < 136; ++x) {
      if (ref.pixels[y * W + x] !== 0) { lit.push(y); break; }
    }
  }
  return lit[lit.length - 1] - lit[0] + 1;
}

// A phone held upright: the picture across the whole width at the top, the acting side's half of
// the panel enlarged under it (the same pixels) with its text at least 9 CSS pixels high; a tap
// on the picture is the space bar at the title, not a letter of a name; the name entry opens
// for the registration by itself and is closed in the battle; a tap starts a new game.
async function playUpright(browser) {
  const context = browser.newContext({ viewport: { width: 390, height: 844 },
                                       deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const phone = await heldPage(context, options.url);
  await waitForReference(phone, titleRef);
  const layout = await phone.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    return { picture: box('screen'), bar: box('bar'), zoom: box('panel-zoom'), pad: box('pad') };
  });
  if (layout.picture.width < 389.5) {
    throw new Error(`the picture is ${layout.picture.width} CSS pixels wide, not the width`);
  }
  if (layout.picture.top > layout.bar.bottom + 1) {
    throw new Error(`${layout.picture.top - layout.bar.bottom} CSS pixels above the picture`);
  }
  if (layout.zoom.top < layout.picture.bottom - 1 || layout.pad.top < layout.zoom.bottom - 1) {
    throw new Error('the panel is not between the picture and the pad');
  }
  const entryOpen = () => phone.evaluate(() => !document.getElementById('entry-form').hidden);
  await phone.tap('#screen');
  await phone.waitForFunction(() => document.body.dataset.reading === 'name', null,
                              { timeout: 5000 });
  if (!(await entryOpen())) throw new Error('the name entry did not open for the registration');
  await phone.tap('#screen');  // not a letter of the name: the names below are the replay's
  await sleep(200);
  const entry = phone.locator('#entry');
  await entry.pressSequentially('ANA');
  await entry.press('Enter');
  await entry.pressSequentially('BETO');
  await entry.press('Enter');
  await waitForReference(phone, heldArena);
  await sleep(300);
  if (await entryOpen()) throw new Error('the name entry is open in the battle');
  const zoom = await phone.evaluate(() => {
    const pixels = (canvas, x, y) =>
      Array.from(canvas.getContext('2d').getImageData(x, y, 320, 110).data);
    const shown = pixels(document.getElementById('panel-zoom'), 0, 0);
    const left = pixels(document.getElementById('screen'), 0, 370);
    return { same: shown.every((v, i) => v === left[i]),
             height: document.getElementById('panel-zoom').getBoundingClientRect().height };
  });
  if (!zoom.same) throw new Error("the enlarged panel is not the left ship's half of the picture");
  const text = panelTextHeight(heldArena) * zoom.height / 110;
  if (text < 9) throw new Error(`the panel's text is ${text.toFixed(1)} CSS pixels high`);
  await phone.screenshot({ path: join(options.artifacts, 'phone-upright.png') });
  await phone.tap('#pad button[data-key="Escape"]');
  await phone.waitForFunction(() => document.body.dataset.state === 'over', null,
                              { timeout: 20000 });
  await phone.tap('#screen', { position: { x: 20, y: 20 } });  // beside "Jogar de novo"

  await waitForReference(phone, titleRef);
  console.log(`ok: upright on a phone the picture takes the width at the top, the panel's text ` +
              `is ${text.toFixed(1)} CSS pixels high in its enlarged half, a tap is the space bar ` +
              'at the title and not in a name, the name entry is open for the registration only, ' +
              'and a tap starts again');
  await phone.context().close();
}

// Waits until `check` (run in the page, and awaited there) is true, for up to 10 s.
async function until(page, check, what) {
  for (const deadline = Date.now() + 10000; !(await page.evaluate(check));) {
    if (Date.now() > deadline) throw new Error(`no ${what} after 10 s`);
    await sleep(100);
  }
}

// A free port on 127.0.0.1 for a server of the test's own.
async function freePort() {
  const { createServer } = await import('node:net');
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The served page as an app: Chromium parses its manifest without an error and finds nothing
// against installing it (but the test's own incognito window); its service worker is active;
// the wasm comes as application/wasm; a new build is the one played at the visit after the one
// that found it; and once the server has stopped, the page loads again and plays from the
// worker's cache. The server serves a copy of the page's files, which the test changes.
async function playOffline(browser) {
  const served = join(options.artifacts, 'served');
  mkdirSync(served, { recursive: true });
  for (const file of ['velixor.html', 'velixor.js', 'velixor.wasm', 'velixor.webmanifest',
                      'velixor-sw.js', 'icon-192.png', 'icon-512.png']) {
    copyFileSync(join(options['page-dir'], file), join(served, file));
  }
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory',
                                   served, String(port)], { stdio: 'ignore' });
  const stopped = new Promise((resolve) => server.on('exit', resolve));
  try {
    const url = `http://127.0.0.1:${port}/velixor.html`;
    for (let i = 0; ; ++i) {
      try {
        if ((await fetch(url)).ok) break;
      } catch (e) {
        if (i === 50) throw new Error(`no server on port ${port}`);
      }
      await sleep(100);
    }
    const context = await browser.newContext({ viewport: VIEWPORT });
    const types = new Map();
    context.on('response', (r) => types.set(new URL(r.url()).pathname, r.headers()['content-type']));
    const page = await heldPage(context, url);
    await waitForReference(page, titleRef);
    if (types.get('/velixor.wasm') !== 'application/wasm') {
      throw new Error(`velixor.wasm came as ${types.get('/velixor.wasm')}`);
    }
    await until(page, async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active && registration.active.state === 'activated';
    }, 'an active service worker');
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    if (manifest.errors.length > 0) {
      throw new Error(`the manifest: ${JSON.stringify(manifest.errors)}`);
    }
    const data = JSON.parse(manifest.data);
    const sizes = data.icons.map((icon) => icon.sizes).join(' ');
    if (data.display !== 'standalone' || data.orientation !== 'any' || !data.short_name ||
        sizes !== '192x192 512x512') {
      throw new Error(`the manifest: ${manifest.data}`);
    }
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const against = installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito');
    if (against.length > 0) throw new Error(`not installable: ${against.join(', ')}`);

    // A new build: another page and another worker. The visit that finds it still plays the
    // kept build; the next one plays the new build.
    const NEW_BUILD = '<!-- a new build -->';
    const page0 = readFileSync(join(served, 'velixor.html'), 'utf8');
    writeFileSync(join(served, 'velixor.html'), page0.replace('</body>', NEW_BUILD + '</body>'));
    const worker = readFileSync(join(served, 'velixor-sw.js'), 'utf8');
    writeFileSync(join(served, 'velixor-sw.js'),
                  worker.replace(/const CACHE = 'velixor-[0-9a-f]+'/, "const CACHE = 'velixor-new'"));
    // Built later than the server last said: its times count whole seconds.
    const later = new Date(Date.now() + 5000);
    for (const file of ['velixor.html', 'velixor-sw.js']) utimesSync(join(served, file), later, later);
    await page.reload();
    await until(page, async () => (await caches.keys()).join() === 'velixor-new',
                "the new build's cache alone");
    await page.reload();
    await waitForReference(page, titleRef);
    const shown = await page.evaluate(() => document.documentElement.outerHTML);
    if (!shown.includes(NEW_BUILD)) throw new Error('the new build is not played after its visit');

    server.kill();
    await stopped;
    await page.reload();
    await waitForReference(page, titleRef);
    await typeRegistration(page);
    await waitForReference(page, heldArena);
    console.log('ok: the served page is an app with a valid manifest and an active service ' +
                'worker; its wasm comes as application/wasm; a new build replaces the kept one ' +
                'on the next visit; with the server stopped it loads and plays from the cache');
    await context.close();
  } finally {
    server.kill();
  }
}

// A game waiting in a key loop, its last sound long over, costs the browser's renderer almost
// nothing: a loose bound for a busy machine (the figure itself is bench/web_probe.mjs's).
async function checkKeyLoopCost(browser) {
  const page = await heldPage(browser.newContext({ viewport: VIEWPORT }), options.url);
  await waitForReference(page, titleRef);
  await typeRegistration(page);
  await waitForReference(page, heldArena);
  await page.keyboard.press('Enter');
  await waitForReference(page, heldShot);
  await sleep(6500);  // past the sound output's rest after a silence
  const cpu = await cpuPercent(process.pid, 4000);
  console.log(`figure: a key loop waiting: renderer ${cpu.renderer.toFixed(2)} % of a core, ` +
              `all of Chromium ${cpu.all.toFixed(2)} %`);
  if (cpu.renderer > 5) {
    throw new Error(`a waiting key loop takes ${cpu.renderer.toFixed(1)} % of a core`);
  }
  await page.context().close();
}

// The one file, opened from disk: it asks for nothing from anywhere and plays a shot.
async function playSingleFile(browser) {
  const url = pathToFileURL(resolve(options['single-file'])).href;
  const page = await heldPage(browser.newContext({ viewport: VIEWPORT }), url);
  const fetched = [];
  page.on('request', (r) => {
    if (!/^(data|blob):/.test(r.url()) && r.url() !== url) fetched.push(r.url());
  });
  await waitForReference(page, titleRef);
  await typeRegistration(page);
  await waitForReference(page, heldArena);
  await page.keyboard.press('Enter');
  await waitForReference(page, heldShot);
  const audio = await page.evaluate(() => document.body.dataset.audio);
  if (audio !== 'worklet') throw new Error(`the one file's sound did not start: ${audio}`);
  if (fetched.length > 0) throw new Error(`the one file fetched ${fetched.join(', ')}`);
  console.log('ok: the one-file page plays a shot from file:// and fetches nothing');
  await page.context().close();
}

// A link that asks for the computer: the person types one name and fires; the officer types its
// own name and fires as velixor-replay's does for the same keys. The help panel shows the
// choice, and a new one loads the page again with it in the address.
async function playAgainstComputer(browser) {
  const page = await heldPage(browser.newContext({ viewport: VIEWPORT }),
                              options.url + '?computer=2&level=3');
  await waitForReference(page, titleRef);
  await page.keyboard.press('Space');
  await page.keyboard.type('ANA');
  await page.keyboard.press('Enter');
  await waitForReference(page, officerArena);
  await page.keyboard.press('Enter');
  await waitForReference(page, officerShot, 30000);
  await page.locator('#screen').screenshot({ path: join(options.artifacts, 'officer-shot.png') });
  const shown = await page.evaluate(() => [document.getElementById('computer-choice').value,
                                           document.getElementById('level-choice').value]);
  if (shown.join() !== '2,3') throw new Error(`the help panel shows the choice as ${shown}`);
  await page.click('#help-button');
  await Promise.all([page.waitForURL(/\?computer=1&level=3$/),
                     page.selectOption('#computer-choice', '1')]);
  console.log("ok: ?computer=2&level=3 plays the replay's registration and shots against the " +
              'officer; the help panel changes the choice');
  await page.context().close();

  // A level for each ship is the program's --level L,R: the list shows the pair and the program
  // takes it; with one computer a pair is not offered, and the officer (3) plays.
  for (const [query, shown] of [['?computer=both&level=1,5', '1,5 1 novato e 5 ás'],
                                ['?computer=2&level=1,5', '3 3 oficial']]) {
    const refused = [];
    const pair = await heldPage(browser.newContext({ viewport: VIEWPORT }), options.url + query);
    pair.on('console', (m) => {
      if (m.text().includes('played by people')) refused.push(m.text());
    });
    await pair.waitForFunction(() => document.body.dataset.state === 'running');
    await sleep(500);
    const choice = await pair.evaluate(() => {
      const list = document.getElementById('level-choice');
      return `${list.value} ${list.options[list.selectedIndex].textContent}`;
    });
    if (choice !== shown) throw new Error(`${query}: the level list shows ${choice}`);
    if (refused.length > 0) throw new Error(`${query}: the program refused it: ${refused}`);
    await pair.context().close();
  }
  console.log('ok: ?computer=both&level=1,5 gives each ship its level; with one computer the ' +
              'officer plays');
}

// Two gamepads the page reads through navigator.getGamepads, in the standard layout; the test
// holds and lets go of their buttons by name.
function fakePads() {
  const pad = (index) => ({
    id: `velixor test pad ${index + 1}`, index, connected: true, mapping: 'standard',
    timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  });
  window.testPads = [pad(0), pad(1)];
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true, value: () => [window.testPads[0], window.testPads[1], null, null],
  });
}
const PAD_BUTTON = { a: 0, b: 1, x: 2, y: 3, start: 9, up: 12, down: 13, left: 14, right: 15 };
// The left stick pushed most of the way (axis 0 across, 1 down).
const PAD_STICK = { 'stick-left': [0, -0.8], 'stick-down': [1, 0.8] };
// Held for a few of the page's frames and let go before a held button repeats.
async function pressPad(page, pad, ...buttons) {
  for (const name of buttons) {
    for (const down of [true, false]) {
      await page.evaluate(([p, b, stick, d]) => {
        if (stick) window.testPads[p].axes[stick[0]] = d ? stick[1] : 0;
        else Object.assign(window.testPads[p].buttons[b], { pressed: d, value: d ? 1 : 0 });
      }, [pad, PAD_BUTTON[name], PAD_STICK[name], down]);
      await sleep(120);
    }
  }
}

// Two pads and no keyboard: pad 1 leaves the title and types the first name with the letter
// chooser, pad 2 the second; each pad's presses at the other side's reads are dropped; pad 1
// fires. The chooser is on the canvas while a name is typed, and the game's screen never holds
// it: the names and the shot are velixor-replay's for the same keys.
async function playWithPads(browser) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  await context.addInitScript(fakePads);
  const page = await heldPage(context, options.url);
  await waitForReference(page, titleRef);
  // A (the title), A, down and right to N, A, up and left to A, A.
  await pressPad(page, 0, 'a', 'a', 'down', 'right', 'a', 'up', 'left', 'a');
  const chooser = { x1: 24, y1: 360, x2: 323, y2: 473 };  // under the first name, in white
  const typed = reference('pads-ana', ['Space', '"ANA"'], (r) => printedCells(r.rows, [19]));
  const named = await waitForReference(page, typed);
  const frame = outlinePixels(chooser.x1, chooser.y1, chooser.x2, chooser.y2);
  if (frame.some((i) => named[i] !== 15)) throw new Error('no letter chooser over the first name');
  await page.locator('#screen').screenshot({ path: join(options.artifacts, 'pads-chooser.png') });
  await pressPad(page, 0, 'start', 'a');  // the name ends; pad 1's A at the second name is dropped
  // Right, A (B); right three times, A (E); down and right three times, A (T); left five
  // times, A (O); Start. The stick moves as the d-pad does.
  await pressPad(page, 1, 'right', 'a', 'right', 'right', 'right', 'a', 'stick-down', 'right',
                 'right', 'right', 'a', 'left', 'stick-left', 'left', 'left', 'left', 'a', 'start');
  await waitForReference(page, heldArena);
  await pressPad(page, 1, 'a');  // the left ship's turn: pad 2 cannot fire
  await sleep(500);
  await waitForReference(page, heldArena, 0);
  await pressPad(page, 0, 'a');
  await waitForReference(page, heldShot);
  console.log("ok: two gamepads type the replay's names with the letter chooser, which the " +
              "canvas shows and the screen never holds; pad 2 is dropped at the left ship's " +
              'turn and pad 1 fires');
  await context.close();
}

// The computer's choice made in the help panel is kept in the page's storage: a reload of the
// bare address plays against that officer. An address that asks for another wins for its load
// and is not kept; a storage that refuses every use leaves the page playing.
async function keepSettings(browser) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await heldPage(context, options.url);
  await waitForReference(page, titleRef);
  await page.click('#help-button');
  await Promise.all([page.waitForURL(/\?computer=2&level=3$/),
                     page.selectOption('#computer-choice', '2')]);
  const shown = () => page.evaluate(() => [document.getElementById('computer-choice').value,
                                           document.getElementById('level-choice').value].join());
  await page.goto(options.url + '?computer=1&level=5');
  if ((await shown()) !== '1,5') throw new Error(`the address's choice shows as ${await shown()}`);
  await page.goto(options.url);
  if ((await shown()) !== '2,3') throw new Error(`the kept choice shows as ${await shown()}`);
  await waitForReference(page, titleRef);
  await page.keyboard.press('Space');
  await page.keyboard.type('ANA');
  await page.keyboard.press('Enter');
  await waitForReference(page, officerArena);
  await context.close();

  const refused = await browser.newContext({ viewport: VIEWPORT });
  await refused.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('storage is turned off', 'SecurityError'); },
    });
  });
  const bare = await heldPage(refused, options.url);
  await waitForReference(bare, titleRef);
  await bare.click('#help-button');
  await Promise.all([bare.waitForURL(/\?computer=1&level=3$/),
                     bare.selectOption('#computer-choice', '1')]);
  await bare.goto(options.url);
  await waitForReference(bare, titleRef);
  await refused.close();
  console.log("ok: the help panel's choice is there after a reload; the address wins for its " +
              'load; a storage that throws leaves the page playing');
}

// Sound only after a gesture, as a player's browser allows it.
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync',
              '--autoplay-policy=document-user-activation-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: options.browser, args });
const errors = [];
try {
  const page = await browser.newPage({ viewport: VIEWPORT });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(options.url);

  await waitForReference(page, titleRef);
  await checkScreenshot(page, titleRef);
  console.log('ok: the title screen');

  await page.keyboard.press('Space');
  await page.keyboard.type('ANA');
  await page.keyboard.press('Enter');
  await page.keyboard.type('BETO');
  await page.keyboard.press('Enter');
  const arena = await waitForReference(page, arenaRef);
  await checkScreenshot(page, arenaRef);
  await page.waitForFunction(() => document.body.dataset.audio !== 'worklet-loading', null,
                             { timeout: 5000 }).catch(() => {});
  const audio = await page.evaluate(() => `${document.body.dataset.audio} ` +
                                          `${window.velixorSound.state}`);
  if (audio !== 'worklet running') {
    throw new Error(`the worklet did not start on the first key: ${audio}`);
  }
  console.log('ok: registration reaches the arena and its panel; the sound worklet has started');

  await page.keyboard.press('Period');
  const moved = await waitForChange(page, arena);
  checkShiftedRight(arena, moved);
  await page.keyboard.press('ArrowRight');
  const turned = await waitForReference(page, movedRef);
  await checkScreenshot(page, movedRef);
  console.log('ok: "." moves the left ship one column, the right arrow turns it');

  await page.keyboard.press('r');
  const question = await waitForReference(page, questionRef);
  await checkScreenshot(page, questionRef);
  await page.keyboard.press('n');
  const after = await waitForChange(page, question);
  const notBack = [...after.keys()].filter((i) => after[i] !== turned[i] &&
                                              !(i < 16 * W && i % W >= 70 * 8));
  if (notBack.length > 0) throw new Error(`N left ${notBack.length} pixels changed, first at ` +
                                          where(notBack[0]));
  console.log('ok: R asks to restart and N puts the battle back as it was');

  // The page's buttons never take the keys from the game: with the help open by a click,
  // Space is the game's (which ignores it here), not the button's.
  await page.click('#help-button');
  await page.keyboard.press('Space');
  const focus = await page.evaluate(() => ({
    help: !document.getElementById('help').hidden,
    body: document.activeElement === document.body,
    scrolled: window.scrollX !== 0 || window.scrollY !== 0,
  }));
  if (!focus.help || !focus.body || focus.scrolled) {
    throw new Error(`a click on the page took the keys: ${JSON.stringify(focus)}`);
  }
  await page.click('#help-close');
  await page.click('#fullscreen-button');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
  await page.click('#fullscreen-button');
  await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
  console.log('ok: the help and fullscreen buttons leave the keys to the game');

  const sound = await measureKeyToSound(page);
  console.log(`figure: key to worklet render: median ${sound.median.toFixed(1)} ms, ` +
              `slowest ${sound.slowest.toFixed(1)} ms over ${sound.keys} keys; the browser's ` +
              `own figures: baseLatency ${sound.baseLatencyMs} ms, outputLatency ` +
              `${sound.outputLatencyMs} ms (no sound card on this machine)`);
  writeFileSync(join(options.artifacts, 'sound.json'), JSON.stringify(sound, null, 2) + '\n');

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'over', null,
                             { timeout: 20000 });
  const over = await canvasColours(page);
  const lit = [...over.keys()].filter((i) => over[i] !== 0);
  if (lit.length === 0 || lit.some((i) => Math.floor(i / W / 16) !== 14 || over[i] !== 7)) {
    throw new Error('the end of the game is not one grey line on a black screen');
  }
  await page.locator('#screen').screenshot({ path: join(options.artifacts, 'game-over.png') });
  console.log('ok: Escape ends the game on a black screen with one line');

  // Reloading starts a new game, and a first name of one space leaves it at once. This time
  // the browser has no audio worklet: the sound falls back to a script node.
  await page.addInitScript(() => { delete window.AudioWorkletNode; });
  await page.reload();
  await waitForReference(page, titleRef);
  await page.keyboard.press('Space');
  const fallback = await page.evaluate(() => document.body.dataset.audio);
  if (fallback !== 'script') throw new Error(`without a worklet the sound is ${fallback}`);
  await page.keyboard.press('Space');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'over', null,
                             { timeout: 20000 });
  console.log('ok: reloading starts again, with a script node where no worklet is; a first ' +
              'name of one space ends the game');

  // With the page's time of day held at the replay's start, the random draws agree too: the
  // whole battle screen, scene and ships included, is the replay's, before and after a shot.
  const held = await heldPage(browser.newContext({ viewport: VIEWPORT }), options.url);
  await waitForReference(held, titleRef);
  await typeRegistration(held);
  await waitForReference(held, heldArena);
  await checkScreenshot(held, heldArena);
  // The shot flies while every frame of the page also spends 8 ms on other work.
  await held.evaluate(() => {
    const busy = () => {
      const until = performance.now() + 8;
      while (performance.now() < until);
      window.busyFrame = requestAnimationFrame(busy);
    };
    window.busyFrame = requestAnimationFrame(busy);
  });
  await held.keyboard.press('Enter');
  await waitForReference(held, heldShot);
  await held.evaluate(() => cancelAnimationFrame(window.busyFrame));
  const gaps = await held.evaluate(async () => {
    window.velixorSound.ask();
    await new Promise((resolve) => setTimeout(resolve, 200));
    return { received: window.velixorSound.received, gaps: window.velixorSound.gaps };
  });
  console.log("ok: with the clock held, the battle screen is the replay's, before and after a shot");
  console.log(`figure: gaps in the sound of a shot with 8 ms of other work in every frame: ` +
              `${gaps.gaps} in ${gaps.received} entries`);

  // On a fine pointer the pad comes when asked for; a window too small for the picture at
  // one pixel each shows it smoothly smaller.
  if (await pictureLayout(held).then((l) => l.padShown)) throw new Error('a pad without touch');
  await held.click('#pad-button');
  await checkLayouts(held, DESKTOP_LAYOUTS.slice(0, 1));
  await held.click('#pad-button');
  await checkLayouts(held, DESKTOP_LAYOUTS.slice(1));
  console.log('ok: the pad on demand; a small window shows the picture smoothly smaller');

  await playByTouch(browser);
  await playWithPads(browser);
  await keepSettings(browser);
  await playSingleFile(browser);
  await playAgainstComputer(browser);
  await playAgain(browser);
  await playUpright(browser);
  await playOffline(browser);
  // Alone in the browser, so that its renderer is the one measured.
  await held.context().close();
  await page.context().close();
  await checkKeyLoopCost(browser);

  if (errors.length > 0) throw new Error(`errors on the page: ${errors.join('; ')}`);
} finally {
  await browser.close();
}
console.log(`web test passed; screenshots in ${options.artifacts}`);
