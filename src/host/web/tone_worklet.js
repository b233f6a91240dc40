// The tone generator's voice on the browser's audio thread: the schedule the game posts (start,
// end and pitch on the game's clock) rendered as the same band-limited square wave as on the
// desktop. The page loads this file as a module of its own; it sees nothing of the page.
const AMPLITUDE = 0.2;
// Tones start and stop over this long instead of clicking.
const RAMP_SECONDS = 0.0005;
// The allowance for late arrivals shrinks this much per second of audio once they come early
// again, so one busy moment does not delay every later tone for good.
const RELAX_PER_SECOND = 0.005;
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
  constructor() {
    super();
    this.entries = [];  // in order of start, without overlaps, on the game's clock
    // Audio time minus game time: where on this thread's timeline the game's schedule lies.
    // It changes only while nothing sounds, so a tone is never stretched or cut by it.
    this.offset = null;
    // The least offset that would have let every recent entry be heard whole.
    this.needed = -Infinity;
    this.neededAt = 0;
    this.sounding = false;
    this.received = 0;
    this.lateInside = 0;  // entries that came after their start while the sound went on
    this.phase = 0;
    this.hz = 0;
    this.gain = 0;
    this.port.onmessage = (event) => this.take(event.data);
  }

  take(message) {
    if (message.cut) {
      this.entries.length = 0;
      return;
    }
    if (message.report) {
      this.port.postMessage({ received: this.received, lateInside: this.lateInside });
      return;
    }
    ++this.received;
    // Messages come between blocks: the block at currentTime is still to be rendered.
    const now = currentTime;
    this.needed = Math.max(this.needed - RELAX_PER_SECOND * (now - this.neededAt),
                           now - message.start);
    this.neededAt = now;
    if (!this.sounding) {
      this.offset = this.needed;
    } else if (message.start + this.offset < now) {
      ++this.lateInside;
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
                                received: this.received, lateInside: this.lateInside });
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
