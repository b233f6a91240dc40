// The browser page's costs and pacing in headless Chromium, as a player meets them: the title's
// star field, then a game registered, a shot fired and the other player's key loop waiting, then
// Escape's sweep and fly-apart. Processor time is read from /proc for the renderer processes and
// for all of Chromium's; frames are counted by requestAnimationFrame, presents by the canvas's
// putImageData (the rectangles of one present counted once), timers and messages by wrapping setTimeout and postMessage, and the sound
// schedule from the entries the page posts to its worklet. Prints one line a figure and writes
// them all as JSON.
//   node web_probe.mjs --url URL [--seconds N] [--json FILE] [--screenshot PNG] [--browser PATH]
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import { cpuPercent } from '../tests/web/cpu.mjs';
import { holdNoon } from '../tests/web/noon.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const { values: options } = parseArgs({
  options: {
    url: { type: 'string' },
    seconds: { type: 'string', default: '10' },
    json: { type: 'string' },
    screenshot: { type: 'string' },
    silent: { type: 'boolean', default: false },
    browser: { type: 'string', default: '/usr/bin/chromium' },
  },
});
if (!options.url) throw new Error('web_probe: --url is required');
const seconds = Number(options.seconds);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const FLY_APART_FRAMES = 170;

// ---- what the page does, counted from inside it ----------------------------------------------

function counters() {
  const probe = window.velixorProbe = {
    frames: 0, framesWithPresent: 0, presents: 0, timers: 0, messages: 0, sounds: [],
    presentTimes: [],  // the last few hundred
  };
  let presented = false;
  let last = null;  // the rectangle before, while the same task runs
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    // A present hands the canvas the rectangles that changed (an empty one where none did) in
    // one go, top to bottom and left to right: a rectangle that does not come after the one
    // before, or the first of a task, starts the next present.
    if (this.canvas.id !== 'screen') return put.apply(this, args);
    const [x, y, w] = args.slice(3);
    const next = last === null || w === 0 || y < last.y || (y === last.y && x <= last.x);
    if (last === null) queueMicrotask(() => { last = null; });
    last = { x, y };
    if (next) {
      ++probe.presents;
      presented = true;
      if (probe.presentTimes.length === 512) probe.presentTimes.shift();
      probe.presentTimes.push(performance.now());
    }
    return put.apply(this, args);
  };
  // Frames are counted only when asked for: a page that asks for every frame makes the browser
  // draw every frame, which a waiting game does not.
  const frame = () => {
    if (!probe.countFrames) return;
    ++probe.frames;
    if (presented) ++probe.framesWithPresent;
    presented = false;
    requestAnimationFrame(frame);
  };
  probe.startFrames = () => {
    if (probe.countFrames) return;
    probe.countFrames = true;
    requestAnimationFrame(frame);
  };
  probe.stopFrames = () => { probe.countFrames = false; };
  const setTimer = window.setTimeout;
  window.setTimeout = function (...args) { ++probe.timers; return setTimer.apply(this, args); };
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    ++probe.messages;
    if (message && typeof message.start === 'number') {
      probe.sounds.push({ at: performance.now(), start: message.start, end: message.end });
    }
    return post.call(this, message, ...rest);
  };
}
const snapshot = (page) => page.evaluate(() => {
  const p = window.velixorProbe;
  return { at: performance.now(), frames: p.frames, framesWithPresent: p.framesWithPresent,
           presents: p.presents, timers: p.timers, messages: p.messages };
});

// The page's and the browser's costs over `seconds`; frames are counted where `frames` is set.
async function window_(page, pid, frames) {
  await page.evaluate((on) => (on ? window.velixorProbe.startFrames()
                                  : window.velixorProbe.stopFrames()), frames);
  await sleep(100);
  const page0 = await snapshot(page);
  const cpu = await cpuPercent(pid, seconds * 1000);
  const page1 = await snapshot(page);
  const span = (page1.at - page0.at) / 1000;
  const d = (k) => page1[k] - page0[k];
  return {
    rendererPercent: cpu.renderer,
    allPercent: cpu.all,
    frames: d('frames'), framesWithPresent: d('framesWithPresent'), presents: d('presents'),
    frameRate: d('frames') / span,
    // The game's own: its timers, its messages to itself and its animation frames (the
    // presents on the title, which waits for each frame).
    wakeUpsPerSecond: (d('timers') + d('messages') + (frames ? d('presents') : 0)) / span,
    timersPerSecond: d('timers') / span, messagesPerSecond: d('messages') / span,
    seconds: span,
  };
}

// The first run of tones queued one after the other: its span on the schedule (the game's
// clock, which is the page's) against the sum of its lengths, and its gaps.
function tonePacing(sounds) {
  if (sounds.length === 0) return { tones: 0, seconds: 0, units: 0, ratio: NaN, gaps: 0 };
  let last = 0;
  while (last + 1 < sounds.length && sounds[last + 1].start - sounds[last].end < 0.05) ++last;
  const run = sounds.slice(0, last + 1);
  const units = run.reduce((total, s) => total + (s.end - s.start), 0);
  const gaps = run.filter((s, i) => i > 0 && s.start > run[i - 1].end + 1e-6).length;
  return { tones: run.length, seconds: run[run.length - 1].end - run[0].start, units,
           ratio: (run[run.length - 1].end - run[0].start) / units, gaps };
}

const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync',
              '--autoplay-policy=document-user-activation-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: options.browser, args });
// Chromium's processes are this one's children and theirs.
const pid = process.pid;
const figures = {};
try {
  // The title: the star field moves, a step a display frame.
  const context = await browser.newContext({ viewport: { width: 1280, height: 1024 } });
  await context.addInitScript(counters);
  await context.addInitScript(holdNoon);
  // Without a sound output: what the browser's audio rendering costs by itself.
  if (options.silent) {
    await context.addInitScript(() => { delete window.AudioContext; delete window.webkitAudioContext; });
  }
  const page = await context.newPage();
  await page.goto(options.url);
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  await sleep(2000);
  figures.title = await window_(page, pid, true);

  // A game: the names, a shot, then the other player's key loop waiting for a key.
  await page.keyboard.press('Space');
  await page.keyboard.type('ANA');
  await page.keyboard.press('Enter');
  await page.keyboard.type('BETO');
  await page.keyboard.press('Enter');
  await sleep(2000);
  const before = await page.evaluate(() => window.velixorProbe.sounds.length);
  await page.keyboard.press('Enter');
  await sleep(8000);  // the shot, whatever it meets, and the sound output's rest after it
  const shot = await page.evaluate((from) => window.velixorProbe.sounds.slice(from), before);
  figures.shot = tonePacing(shot);
  figures.keyLoop = await window_(page, pid, false);
  figures.keyLoop.reading = await page.evaluate(() => document.body.dataset.reading);
  figures.keyLoop.sound = await page.evaluate(() => window.velixorSound && window.velixorSound.state);
  if (options.screenshot) await page.screenshot({ path: options.screenshot });

  // Escape: the rising sweep, then the ships fly apart a step a frame, then the end, whose
  // picture is presented at once after the last step's.
  await page.evaluate(() => window.velixorProbe.startFrames());
  const sweepFrom = await page.evaluate(() => window.velixorProbe.sounds.length);
  const frames0 = await snapshot(page);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'over', null,
                             { timeout: 20000 });
  const sweep = await page.evaluate((from) => window.velixorProbe.sounds.slice(from), sweepFrom);
  figures.sweep = tonePacing(sweep);
  const frames1 = await snapshot(page);
  const framePeriod = (frames1.at - frames0.at) / (frames1.frames - frames0.frames);
  const steps = await page.evaluate((n) => window.velixorProbe.presentTimes.slice(-n - 1, -1),
                                    FLY_APART_FRAMES);
  const flight = (steps[steps.length - 1] - steps[0]) / 1000;
  figures.flyApart = { seconds: flight, framePeriodMs: framePeriod,
                       ratio: flight * 1000 / ((FLY_APART_FRAMES - 1) * framePeriod) };
  await context.close();
} finally {
  await browser.close();
}

const pct = (x) => `${x.toFixed(2)} %`;
const t = figures.title;
const k = figures.keyLoop;
console.log(`web title: renderer ${pct(t.rendererPercent)} of one core, all of Chromium ` +
            `${pct(t.allPercent)}; ${t.presents} presents in ${t.frames} display frames ` +
            `(${t.frameRate.toFixed(1)} a second), ${t.framesWithPresent} frames with a new ` +
            `picture, ${(t.presents / t.frames).toFixed(3)} a frame; ` +
            `${t.wakeUpsPerSecond.toFixed(0)} wake-ups a second  goal renderer <= 10 % with ` +
            `every frame shown: ${t.rendererPercent <= 10 && t.framesWithPresent >= 0.98 * t.frames
                                  ? 'met' : 'NOT MET'}`);
console.log(`web key loop: renderer ${pct(k.rendererPercent)} of one core, all of Chromium ` +
            `${pct(k.allPercent)}; ${k.wakeUpsPerSecond.toFixed(0)} wake-ups a second ` +
            `(timers and messages)  goal renderer <= 2 %: ` +
            `${k.rendererPercent <= 2 ? 'met' : 'NOT MET'}`);
const within = (r) => Math.abs(r - 1) <= 0.01;
const s = figures.shot;
const w = figures.sweep;
const f = figures.flyApart;
console.log(`web pacing: shot ${s.ratio.toFixed(4)} (${s.tones} tones, ${s.seconds.toFixed(3)} s ` +
            `for ${s.units.toFixed(3)} s of units, ${s.gaps} gaps); sweep ${w.ratio.toFixed(4)}; ` +
            `fly-apart ${f.ratio.toFixed(4)} (${FLY_APART_FRAMES} steps in ${f.seconds.toFixed(3)} ` +
            `s, frames of ${f.framePeriodMs.toFixed(2)} ms); star field ` +
            `${(t.presents / t.frames).toFixed(4)} steps a frame  goal within 1 %: ` +
            `${[s.ratio, w.ratio, f.ratio, t.presents / t.frames].every(within) ? 'met'
                                                                                : 'NOT MET'}`);
if (options.json) writeFileSync(options.json, JSON.stringify(figures, null, 2) + '\n');
