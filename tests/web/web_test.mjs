// The browser build played end to end in headless Chromium: the page served on 127.0.0.1 must
// show, pixel for pixel, what velixor-replay shows for the same keys wherever the picture does
// not depend on the clock, and must answer the keys as the desktop game does.
//   node web_test.mjs --url URL --replay PATH --artifacts DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';
import { readPng } from './png.mjs';

const { values: options } = parseArgs({
  options: {
    url: { type: 'string' },
    replay: { type: 'string' },
    artifacts: { type: 'string' },
    browser: { type: 'string', default: '/usr/bin/chromium' },
  },
});
for (const name of ['url', 'replay', 'artifacts']) {
  if (!options[name]) throw new Error(`web_test: --${name} is required`);
}
mkdirSync(options.artifacts, { recursive: true });

const W = 640;
const H = 480;
const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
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

// ---- the browser ----------------------------------------------------------------------------

const colourOf = new Map(PALETTE.map((rgb, i) => [rgb, i]));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The canvas as colour numbers (-1 for a colour outside the palette).
async function canvasColours(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const bytes = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 4) {
      text += String.fromCharCode(bytes[i], bytes[i + 1], bytes[i + 2]);
    }
    return text;
  });
  const out = new Int8Array(W * H);
  for (let i = 0; i < W * H; ++i) {
    const rgb = (rgba.charCodeAt(3 * i) << 16) | (rgba.charCodeAt(3 * i + 1) << 8) |
                rgba.charCodeAt(3 * i + 2);
    out[i] = colourOf.has(rgb) ? colourOf.get(rgb) : -1;
  }
  return out;
}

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

const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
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
  const audio = await page.evaluate(() => document.body.dataset.audio);
  if (audio !== 'worklet') throw new Error(`the worklet did not start on the first key: ${audio}`);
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

  // Reloading starts a new game, and a first name of one space leaves it at once.
  await page.reload();
  await waitForReference(page, titleRef);
  await page.keyboard.press('Space');
  await page.keyboard.press('Space');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'over', null,
                             { timeout: 20000 });
  console.log('ok: reloading starts again; a first name of one space ends the game');

  // With the page's time of day held at the replay's start, the random draws agree too: the
  // whole battle screen, scene and ships included, is the replay's, before and after a shot.
  const held = await browser.newPage({ viewport: VIEWPORT });
  held.on('pageerror', (e) => errors.push(e.message));
  await held.addInitScript(() => {
    const noon = new Date();
    noon.setHours(12, 0, 0, 0);
    const at = noon.getTime();
    const RealDate = Date;
    window.Date = class extends RealDate {
      constructor(...args) {
        if (args.length === 0) super(at);
        else super(...args);
      }
      static now() {
        return at;
      }
    };
  });
  await held.goto(options.url);
  await waitForReference(held, titleRef);
  await held.keyboard.press('Space');
  await held.keyboard.type('ANA');
  await held.keyboard.press('Enter');
  await held.keyboard.type('BETO');
  await held.keyboard.press('Enter');
  const whole = (name, tokens) => {
    // One clock only: here the clock is the same in both.
    const r = replay(name, tokens, CLOCKS[0]);
    return { name, pixels: r.pixels, region: rectPixels(0, 0, W - 1, H - 1) };
  };
  const heldArena = whole('held-arena', [...REGISTRATION, 'idle:5']);
  await waitForReference(held, heldArena);
  await checkScreenshot(held, heldArena);
  await held.keyboard.press('Enter');
  await waitForReference(held, whole('held-shot', [...REGISTRATION, 'idle:5', 'Enter', 'idle:5']));
  console.log("ok: with the clock held, the battle screen is the replay's, before and after a shot");

  if (errors.length > 0) throw new Error(`errors on the page: ${errors.join('; ')}`);
} finally {
  await browser.close();
}
console.log(`web test passed; screenshots in ${options.artifacts}`);
