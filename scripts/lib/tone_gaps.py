#!/usr/bin/env python3
"""Looks at a recording of SDL's disk audio output (32-bit float samples, one channel) that holds
one continuous tone: from the tone's first sound to its last there must be no silent stretch, and
the pitch must be the one asked for in every stretch of 20 ms.

  tone_gaps.py FILE RATE HZ [CLOCK_SECONDS [LATE_TONES]]

Prints what it found; with CLOCK_SECONDS (how long the host's clock ran while the device was
open) also the device's pace against that clock. LATE_TONES is how many of the tones the game
queued after the device may have passed their start (a busy machine's doing): up to that many
gaps are forgiven. Exits 1 on a gap more or a wrong pitch."""
import array
import sys

path, rate, hz = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
clock = float(sys.argv[4]) if len(sys.argv) > 4 else None
late = int(sys.argv[5]) if len(sys.argv) > 5 else 0
samples = array.array("f")
with open(path, "rb") as f:
    samples.frombytes(f.read())
if sys.byteorder != "little":
    samples.byteswap()

SOUND = 0.05  # the voice plays at 0.2; its band-limited edges cross zero within a sample or two
LONGEST_QUIET = 8  # samples: a run this long below SOUND inside the tone is a gap
sounding = [i for i, v in enumerate(samples) if abs(v) > SOUND]
if not sounding:
    print("tone: nothing sounds in %d samples" % len(samples))
    sys.exit(1)
first, last = sounding[0], sounding[-1]

gaps = []
run = 0
for i in range(first, last + 1):
    if abs(samples[i]) <= SOUND:
        run += 1
    else:
        if run >= LONGEST_QUIET:
            gaps.append((i - run, run))
        run = 0

window = rate // 50
wrong = []
for start in range(first, last + 1 - window, window):
    crossings = sum(
        1 for i in range(start + 1, start + window) if (samples[i - 1] < 0) != (samples[i] < 0))
    measured = crossings / 2 * rate / window
    if abs(measured - hz) > hz * 0.05 + rate / window:
        wrong.append((start, measured))

length = (last - first + 1) / rate
print("tone: %.3f s from sample %d, %d gaps%s, %d of %d stretches of 20 ms off %d Hz%s" % (
    length, first, len(gaps),
    "" if not gaps else " (first at %.4f s, %d samples)" % ((gaps[0][0] - first) / rate, gaps[0][1]),
    len(wrong), max((last - first) // window, 0), hz,
    "" if not wrong else " (first at %.4f s: %.0f Hz)" % ((wrong[0][0] - first) / rate, wrong[0][1])))
if clock:
    print("device pace: %.3f s of samples while the clock ran %.3f s, %.4f of the clock" % (
        len(samples) / rate, clock, len(samples) / rate / clock))
if gaps and len(gaps) <= late:
    print("tone: %d gaps where the game queued %d tones late: forgiven" % (len(gaps), late))
sys.exit(1 if len(gaps) > late or wrong else 0)
