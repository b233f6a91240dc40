// The tone generator's voice on the browser's audio thread: the schedule the game posts (start,
// end and pitch on the game's clock) rendered as the same band-limited square wave as on the
// desktop. The page loads this file as a module of its own; it sees nothing of the page.
const AMPLITUDE = 0.2;
// Tones start and stop over this long instead of clicking.
const RAMP_SECONDS = 0.0005;
// How far ahead of the page this thread runs is judged from the last one or two runs of this
// many messages: recent enough to follow a drifting clock, many enough to have seen the
// thread at both ends of its bursts.
const MESSAGES_PER_JUDGEMENT = 64;
const MOST_ENTRIES = 256;

// The correction that turns a jump of the naive wave into a band-limited step (polynomial
// BLEP): t is the place in the period relative to the jump, dt one sample's share of it.
function blep(t, dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

class VelixorTones extends AudioWorkletProcessor {
  constructor(options) {
    super();
    // The browser's own figure for how far its audio runs ahead in bursts.
    this.burst = (options.processorOptions && options.processorOptions.burst) || 0.01;
    this.entries = [];  // in order of start, without overlaps, on the game's clock
    // Audio time minus game time: where on this thread's timeline the game's schedule lies.
    // It changes only while nothing sounds, so a tone is never stretched or cut by it.
    this.offset = null;
    // How far this thread's clock was ahead of the game's as messages came (least and most),
    // in the current run of messages and in the one before. At the start of a burst it is
    // least ahead; a burst later it is most: an offset of the most, or of the least and a
    // burst where too few messages have come to show the most, lets every entry posted no
    // later than its start be heard whole.
    this.runs = [{ least: Infinity, most: -Infinity, count: 0 }];
    this.sounding = false;
    this.received = 0;
    this.lastEnd = null;  // where the last entry received ends, on the game's clock
    // Entries that continue the one before them but came after it had been rendered to its
    // end: a gap in what the game meant as one sound.
    this.gaps = 0;
    this.phase = 0;
    this.hz = 0;
    this.gain = 0;
    this.port.onmessage = (event) => this.take(event.data);
  }

  take(message) {
    if (message.cut) {
      this.entries.length = 0;
      this.lastEnd = null;
      return;
    }
    if (message.resumed) {
      // The output was stopped for a while: this thread's clock stood still meanwhile, and how
      // far ahead it runs is judged afresh from the messages that come now.
      this.runs = [{ least: Infinity, most: -Infinity, count: 0 }];
      return;
    }
    if (message.report) {
      this.port.postMessage({ received: this.received, gaps: this.gaps });
      return;
    }
    ++this.received;
    const continues = this.lastEnd !== null && Math.abs(message.start - this.lastEnd) < 1e-9;
    if (continues && this.lastEnd + this.offset < currentTime) ++this.gaps;
    this.lastEnd = message.end;
    // Messages come between blocks: the block at currentTime is still to be rendered.
    const ahead = currentTime - message.sent;
    const run = this.runs[this.runs.length - 1];
    run.least = Math.min(run.least, ahead);
    run.most = Math.max(run.most, ahead);
    if (++run.count === MESSAGES_PER_JUDGEMENT) {
      this.runs = [run, { least: Infinity, most: -Infinity, count: 0 }];
    }
    if (!this.sounding) {
      let least = Infinity;
      let most = -Infinity;
      for (const r of this.runs) {
        least = Math.min(least, r.least);
        most = Math.max(most, r.most);
      }
      this.offset = Math.max(most, least + this.burst, currentTime - message.start);
    }
    if (this.entries.length === MOST_ENTRIES) this.entries.shift();
    this.entries.push(message);
  }

  nextSample(hz) {
    // Pitches from half the sample rate up cannot be drawn and would not be heard: silence.
    const sounding = hz > 0 && 2 * hz < sampleRate;
    if (sounding) this.hz = hz;
    const target = sounding ? AMPLITUDE : 0;
    const step = AMPLITUDE / Math.max(RAMP_SECONDS * sampleRate, 1);
    this.gain = this.gain < target ? Math.min(this.gain + step, target)
                                   : Math.max(this.gain - step, target);
    if (this.gain === 0) {
      this.hz = 0;
      return 0;
    }
    const dt = this.hz / sampleRate;
    let half = this.phase + 0.5;
    if (half >= 1) half -= 1;
    const wave = (this.phase < 0.5 ? 1 : -1) + blep(this.phase, dt) - blep(half, dt);
    this.phase += dt;
    if (this.phase >= 1) this.phase -= 1;
    return wave * this.gain;
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (this.offset === null) {
      out.fill(0);
      return true;
    }
    const entries = this.entries;
    if (entries.length === 0 && this.gain === 0) {
      // Nothing to sound and nothing fading: silence, without a pass over every sample.
      this.sounding = false;
      this.hz = 0;
      for (const channel of outputs[0]) channel.fill(0);
      return true;
    }
    const first = currentFrame / sampleRate - this.offset;
    let ended = 0;
    for (let i = 0; i < out.length; ++i) {
      const t = first + i / sampleRate;
      while (ended < entries.length && entries[ended].end <= t) ++ended;
      const active = ended < entries.length && entries[ended].start <= t;
      if (active && !this.sounding) {
        // The first sample of a sound after silence, on the wall clock the page shares: how
        // late a key's tone is rendered is measured against it.
        this.port.postMessage({ onset: Date.now(), start: entries[ended].start,
                                received: this.received, gaps: this.gaps });
      }
      this.sounding = active;
      out[i] = this.nextSample(active ? entries[ended].hz : 0);
    }
    if (ended > 0) entries.splice(0, ended);
    for (let channel = 1; channel < outputs[0].length; ++channel) outputs[0][channel].set(out);
    return true;
  }
}

registerProcessor('velixor-tones', VelixorTones);
