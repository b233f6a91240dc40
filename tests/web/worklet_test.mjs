// The sound worklet's processor run in node on a made-up audio thread: an audio clock that runs
// a fixed time ahead of the game's plus bursts of rendering, messages that arrive at any point
// of a burst. What it must do: a sound the game meant as one is heard without a gap, a fresh
// sound starts within a burst of being posted, a cut silences at once, and the wave has the
// pitch it was given.
//   node worklet_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const SOURCE = readFileSync(new URL('../../src/host/web/tone_worklet.js', import.meta.url), 'utf8');
const RATE = 48000;
const BLOCK = 128;
const AHEAD = 0.05;  // the audio clock runs this far ahead of the game's at the start of a burst
const BURST = 0.01;  // and renders this much at a time

// One processor on a fresh audio thread. `at(gameTime, phase)` renders up to the moment a
// message posted at that game time arrives, `phase` (0..1) into a burst.
function thread() {
  let Processor;
  const scope = {
    currentTime: 0, currentFrame: 0, sampleRate: RATE, Date, Math,
    AudioWorkletProcessor: class {
      constructor() {
        this.port = { sent: [], postMessage(m) { this.sent.push(m); } };
      }
    },
    registerProcessor: (name, processor) => { Processor = processor; },
  };
  vm.createContext(scope);
  vm.runInContext(SOURCE, scope);
  const processor = new Processor({ processorOptions: { burst: BURST } });
  const samples = [];
  // Messages land between blocks: at the last block boundary by the given audio time.
  const renderTo = (audioTime) => {
    while (scope.currentTime + BLOCK / RATE <= audioTime) {
      const out = new Float32Array(BLOCK);
      processor.process([], [[out]]);
      samples.push(...out);
      scope.currentFrame += BLOCK;
      scope.currentTime = scope.currentFrame / RATE;
    }
  };
  return {
    processor, samples, scope, renderTo,
    post(message, phase = 0) {
      renderTo(message.sent + AHEAD + phase * BURST);
      processor.port.onmessage({ data: message });
    },
    // The game time of a sample, by the processor's placing of the schedule.
    gameTimeOf: (index) => index / RATE - processor.offset,
  };
}

// A steady run of the same phase pattern: 0, 0.9, 0.3, 0.7, ... into the bursts.
const phaseOf = (i) => (i * 0.37) % 1;

// The game's foreground tones: each posted as the one two before it ends, so one entry ahead.
function postChain(t, { first, count, units, hz = 1000, late = () => 0 }) {
  const length = units * 0.0025;
  for (let i = 0; i < count; ++i) {
    const start = first + i * length;
    const sent = Math.max(start - length, first) + late(i);
    t.post({ start, end: start + length, hz, sent }, phaseOf(i));
  }
  return first + count * length;
}

const silentRuns = (samples, from, to) => {
  let run = 0;
  let longest = 0;
  for (let i = from; i < to; ++i) {
    run = samples[i] === 0 ? run + 1 : 0;
    longest = Math.max(longest, run);
  }
  return longest;
};

// Once the worklet has seen messages land all over its bursts, a shot's chain of one-unit
// tones, and a longer tone's, some posted as late as their own start (the game a whole step
// behind), are each one unbroken sound, with no gap counted.
for (const chain of [
  { name: 'one-unit steps', units: 1, count: 300 },
  { name: 'steps posted at their start', units: 1, count: 300,
    late: (i) => (i % 3 === 1 ? 0.0025 : 0) },
  { name: 'seven-unit tones', units: 7, count: 40, late: (i) => (i % 2) * 0.0175 },
]) {
  const t = thread();
  t.renderTo(postChain(t, { first: 1, count: 80, units: 1 }) + 0.5);
  const from = t.samples.length;
  const end = postChain(t, { first: 2, ...chain });
  t.renderTo(end + AHEAD + BURST + 0.01);
  const first = t.samples.findIndex((s, i) => i >= from && s !== 0);
  const last = t.samples.findLastIndex((s) => s !== 0);
  assert.equal(t.processor.gaps, 0, `${chain.name}: gaps counted`);
  // The square wave crosses zero but never rests there for a whole half period.
  assert.ok(silentRuns(t.samples, first, last) < 4, `${chain.name}: the sound breaks`);
  assert.ok(Math.abs(t.gameTimeOf(last) - end) < 0.001, `${chain.name}: ends where the game said`);
}
console.log('ok: a chain of tones is one unbroken sound, however its messages fall in the bursts');

// A fresh sound after silence starts within a burst of being posted, and the worklet reports
// that first sample.
{
  const t = thread();
  postChain(t, { first: 1, count: 80, units: 1 });  // the thread's bursts seen
  t.renderTo(3);
  t.processor.port.sent.length = 0;
  for (const phase of [0, 0.5, 0.99]) {
    const sent = t.scope.currentTime - AHEAD + 1;
    t.post({ start: sent, end: sent + 0.0175, hz: 1000, sent }, phase);
    const arrived = t.samples.length;
    t.renderTo(sent + AHEAD + 0.1);
    const first = t.samples.findIndex((s, i) => i >= arrived && s !== 0);
    const wait = (first - arrived) / RATE;
    assert.ok(wait <= BURST + BLOCK / RATE, `phase ${phase}: the tone waited ${wait * 1000} ms`);
  }
  assert.equal(t.processor.port.sent.filter((m) => m.onset !== undefined).length, 3);
}
console.log('ok: a fresh sound starts within a burst, and its first sample is reported');

// The page stops the output after a silence: its clock stands still while the game's runs on.
// Told so, the worklet places the next tone afresh, and it starts within a burst rather than as
// late as the output was stopped.
{
  const t = thread();
  postChain(t, { first: 1, count: 80, units: 1 });
  t.renderTo(3);
  const stopped = 10;
  const sent = t.scope.currentTime - AHEAD + stopped;
  t.processor.port.onmessage({ data: { resumed: true } });
  t.processor.port.onmessage({ data: { start: sent, end: sent + 0.0175, hz: 1000, sent } });
  const arrived = t.samples.length;
  t.renderTo(t.scope.currentTime + 0.1);
  const first = t.samples.findIndex((s, i) => i >= arrived && s !== 0);
  assert.ok(first >= 0, 'the tone after the stop was not heard within 0.1 s');
  assert.ok((first - arrived) / RATE <= BURST + BLOCK / RATE,
            `the tone after the stop waited ${(first - arrived) / RATE * 1000} ms`);
}
console.log('ok: after the output was stopped, the next tone starts within a burst');

// A continuation that comes after the sound before it has run out is a gap, counted; it is
// still heard, from the moment it comes.
{
  const t = thread();
  t.post({ start: 1, end: 1.01, hz: 1000, sent: 1 });
  t.post({ start: 1.01, end: 1.02, hz: 1000, sent: 1.08 });
  const arrived = t.samples.length;
  t.renderTo(1.3);
  assert.equal(t.processor.gaps, 1);
  assert.ok(t.samples.slice(arrived).some((s) => s !== 0), 'the late entry was not heard');
}
console.log('ok: a continuation that comes too late is counted as a gap and still heard');

// A cut silences within the fade of half a millisecond and forgets what was queued.
{
  const t = thread();
  t.post({ start: 1, end: 2, hz: 1000, sent: 1 });
  t.renderTo(1.2 + AHEAD);
  t.processor.port.onmessage({ data: { cut: true } });
  const cutAt = t.samples.length;
  t.renderTo(2.5 + AHEAD);
  const lastSound = t.samples.findLastIndex((s) => s !== 0);
  assert.ok(lastSound - cutAt < 0.0005 * RATE + 2, 'sound goes on after a cut');
}
console.log('ok: a cut silences at once');

// The wave: the pitch it was given, at the level of the desktop's voice; pitches that cannot
// be drawn at this rate are silence.
for (const [hz, crossings] of [[1000, 2000], [440, 880], [0, 0], [RATE / 2, 0], [30000, 0]]) {
  const t = thread();
  t.post({ start: 1, end: 2, hz, sent: 1 });
  t.renderTo(2 + AHEAD + BURST + 0.01);
  const first = t.samples.findIndex((s, i) => t.gameTimeOf(i) >= 1.1);
  const steady = t.samples.slice(first, first + RATE / 2);
  let seen = 0;
  for (let i = 1; i < steady.length; ++i) if ((steady[i - 1] < 0) !== (steady[i] < 0)) ++seen;
  assert.ok(Math.abs(seen - crossings / 2) <= 2, `${hz} Hz: ${seen} sign changes in half a second`);
  assert.ok(steady.every((s) => Math.abs(s) <= 0.2 * 1.05), `${hz} Hz: too loud`);
  if (crossings > 0) assert.ok(steady.some((s) => Math.abs(s) > 0.19), `${hz} Hz: too quiet`);
}
console.log('ok: the wave has its pitch and level; pitches from half the sample rate up are silent');
console.log('worklet test passed');
