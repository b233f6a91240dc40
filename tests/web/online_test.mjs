// An online game between the browser page and a native seat, through a real velixor-server on
// 127.0.0.1 that serves the page too. The native seat (velixor-replay, scripted, the room's
// creator and the left ship) plays the left seat's answers of the pinned game's first battle;
// the page joins by its link and a person types the right seat's keys, each group once the page
// waits for them: the right name, the Space after the left ship's hit, and at the next battle's
// start Esc, which ends the game on both. The page must then show, pixel for pixel, the native
// seat's last picture, and its bar the room and the end. Reloading the page in the middle takes
// the right seat back where the game was, and "Jogar online" makes a room whose link the page
// gives.
//   node online_test.mjs --server PATH --replay PATH --web DIR --recording FILE --artifacts DIR
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';
import { canvasColours, H, W } from './canvas.mjs';
import { readPng } from './png.mjs';

const { values: options } = parseArgs({
  options: {
    server: { type: 'string' },
    replay: { type: 'string' },
    web: { type: 'string' },
    recording: { type: 'string' },
    artifacts: { type: 'string' },
    browser: { type: 'string', default: '/usr/bin/chromium' },
  },
});
for (const name of ['server', 'replay', 'web', 'recording', 'artifacts']) {
  if (!options[name]) throw new Error(`online_test: --${name} is required`);
}
mkdirSync(options.artifacts, { recursive: true });
const artifact = (name) => join(options.artifacts, `online-${name}`);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const children = [];
process.on('exit', () => children.forEach((child) => child.kill('SIGKILL')));

// Every wait is bounded: a game that stalls fails the test instead of hanging it.
async function until(what, test, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`online_test: timed out waiting for ${what}`);
    await sleep(100);
  }
}

function start(name, program, args) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(child);
  child.out = '';
  child.err = '';
  child.stdout.on('data', (d) => { child.out += d; });
  child.stderr.on('data', (d) => { child.err += d; });
  child.exited = new Promise((resolve) => child.on('exit', (code) => {
    writeFileSync(artifact(`${name}.err`), child.err);
    resolve(code);
  }));
  return child;
}

// ---- the game: the pinned stream to the second battle's start, by seat ------------------------

const streamFile = artifact('stream.txt');
execFileSync(options.replay, ['--keys', options.recording, '--stream', streamFile]);
const stream = readFileSync(streamFile, 'utf8').split('\n');
const second = stream.findIndex((line) => line.startsWith('digest 2 '));
if (second < 0) throw new Error('online_test: the pinned game has no second battle');
// To the clock reading after the second battle's start; then the right seat's Esc ends the game.
const played = stream.slice(0, second + 2).filter((line) => line.startsWith('tok '));
played.push('tok right Esc');
const leftKeys = artifact('left.keys');
writeFileSync(leftKeys, played.filter((l) => l.startsWith('tok left ')).map((l) => l.slice(9))
  .join('\n') + '\n');
// The right seat's keys, in groups: each group is typed once the page waits for its first key.
const KEY_NAMES = { Space: ' ', Enter: 'Enter', Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown',
                    Left: 'ArrowLeft', Right: 'ArrowRight' };
const groups = [];
let previousSeat = '';
for (const line of played) {
  const [, seat, token] = line.match(/^tok (\w+) (.*)$/);
  if (seat === 'right' && !token.startsWith('idle:')) {
    const key = /^"(.)"$/.test(token) ? token[1] : KEY_NAMES[token];
    if (key === undefined) throw new Error(`online_test: no key for the token ${token}`);
    if (previousSeat !== 'right') groups.push([]);
    groups[groups.length - 1].push(key);
  }
  if (!token.startsWith('idle:')) previousSeat = seat;
}

// ---- the server and the native seat ---------------------------------------------------------

const server = start('server', options.server, ['--port', '0', '--web', options.web]);
const listening = await until('the server to listen', () =>
  server.out.match(/^velixor-server: listening on (ws:\/\/\S+)$/m), 10000);
const ws = new URL(listening[1]);
const pageUrl = `http://${ws.host}/velixor.html`;

const nativePng = artifact('native.png');
const native = start('native', options.replay, [
  '--online', '--server', ws.href, '--keys', leftKeys, '--png', nativePng, '--timeout', '60']);
const code = (await until('the native seat\'s room', () => native.out.match(/^sala: (\S+)$/m),
                          10000))[1];

// ---- the page -------------------------------------------------------------------------------

// The page waits for this seat's key: its picture has held still for a while.
async function settled(page, what) {
  let last = null;
  let since = 0;
  await until(what, async () => {
    const colours = await canvasColours(page);
    const same = last !== null && colours.every((c, i) => c === last[i]);
    if (!same) since = Date.now();
    last = colours;
    return same && Date.now() - since >= 1200;
  }, 60000);
}

const statusOf = (page) => page.evaluate(() => document.getElementById('online-status')
  .textContent);

const browser = await chromium.launch({ executablePath: options.browser, args: ['--no-sandbox'] });
let failed = null;
try {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`${pageUrl}?room=${code}`);
  await until('the page to take a seat', () =>
    page.evaluate(() => document.body.dataset.online === 'right'), 20000);

  for (const [n, group] of groups.entries()) {
    await settled(page, `the page to wait for the right seat's keys ${group.join(' ')}`);
    if (n === 1) {
      // A reload in the middle of the game: the tab's kept key takes the right seat back, and
      // the game catches up with the stream so far before it shows the picture.
      const before = await canvasColours(page);
      await page.reload();
      await until('the page to take its seat again', () =>
        page.evaluate(() => document.body.dataset.online === 'right'), 20000);
      if (!page.url().includes(`room=${code}`)) throw new Error(`the page's address is ${page.url()}`);
      await settled(page, 'the page to catch up after the reload');
      const after = await canvasColours(page);
      const differ = after.reduce((k, c, i) => k + (c !== before[i] ? 1 : 0), 0);
      if (differ > 0) throw new Error(`after the reload ${differ} pixels differ from before it`);
      console.log('ok: reloading the page took the right seat back where the game was');
    }
    for (const key of group) {
      await page.keyboard.press(key);
      await sleep(60);
    }
  }

  const ended = await Promise.race([native.exited, sleep(90000).then(() => 'no end')]);
  if (ended !== 0) throw new Error(`the native seat did not end well (${ended})`);
  await until('the page to end', () =>
    page.evaluate(() => document.body.dataset.online === 'ended'), 20000);
  const bar = await statusOf(page);
  if (!bar.includes(`sala ${code}`) || !bar.includes('terminou')) {
    throw new Error(`the page's bar says '${bar}'`);
  }

  const shown = await canvasColours(page);
  await page.screenshot({ path: artifact('page.png') });
  const expected = readPng(nativePng).bytes;
  const wrong = [];
  for (let i = 0; i < W * H; ++i) if (shown[i] !== expected[i]) wrong.push(i);
  if (wrong.length > 0) {
    const i = wrong[0];
    throw new Error(`${wrong.length} pixels of the page differ from the native seat's, first at ` +
                    `x=${i % W}, y=${Math.floor(i / W)}: ${shown[i]} for ${expected[i]} (all: ` +
                    wrong.slice(0, 40).map((j) => `${j % W},${Math.floor(j / W)}`).join(' ') + ')');
  }

  // "Jogar online" makes a room: the page takes the left ship, and its address and the help
  // panel's link become the room's, the link to send.
  const creator = await context.newPage();
  creator.on('pageerror', (e) => errors.push(e.message));
  await creator.goto(pageUrl);
  await creator.click('#help-button');
  await creator.click('#online-button');
  await until('the new room', () =>
    creator.evaluate(() => document.body.dataset.online === 'left'), 20000);
  const link = await creator.inputValue('#online-address');
  if (!/\?room=[0-9A-Z]+$/.test(link) || creator.url() !== link) {
    throw new Error(`the new room's link is '${link}', the page's address '${creator.url()}'`);
  }
  if (!(await statusOf(creator)).includes(`sala ${new URL(link).searchParams.get('room')}`)) {
    throw new Error(`the creator's bar says '${await statusOf(creator)}'`);
  }
  console.log('ok: "Jogar online" makes a room and gives its link as the page\'s address');
  if (errors.length > 0) throw new Error(`the page reported: ${errors.join('; ')}`);
  console.log(`ok: room ${code}: the page and the native seat played registration, a hit and ` +
              'the next battle\'s start alike and ended on the same picture');
} catch (e) {
  failed = e;
  for (const page of browser.contexts().flatMap((c) => c.pages())) {
    await page.screenshot({ path: artifact('failed.png') }).catch(() => {});
    failed.message += ` (the page's bar: '${await statusOf(page).catch(() => '?')}')`;
  }
} finally {
  await browser.close();
  server.kill('SIGTERM');
  native.kill('SIGTERM');
  await Promise.race([server.exited, sleep(3000)]);
}
if (failed) {
  console.error(`online_test: ${failed.message}\n--- native:\n${native.err}\n--- server:\n${server.err}`);
  process.exit(1);
}
