#!/usr/bin/env python3
"""Checks a screenshot of the game's window against one of the same screen at scale 1: the window
must show it at the largest whole scale that fits, centred, with black all around.

  picture_in_window.py SCALE1.png WINDOW.png

Reads the pictures through ImageMagick's `convert` (as plain RGB bytes). Exits 1 when they
disagree, saying where."""
import subprocess
import sys


def rgb(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout
    return w, h, data


sw, sh, screen = rgb(sys.argv[1])
ww, wh, window = rgb(sys.argv[2])
if (sw, sh) != (640, 480):
    sys.exit("the scale-1 picture is %d x %d" % (sw, sh))
scale = max(1, min(ww // 640, wh // 480))
x0, y0 = (ww - 640 * scale) // 2, (wh - 480 * scale) // 2
wrong = 0
first = None
for y in range(wh):
    for x in range(ww):
        at = 3 * (y * ww + x)
        inside = x0 <= x < x0 + 640 * scale and y0 <= y < y0 + 480 * scale
        if inside:
            s = 3 * (((y - y0) // scale) * 640 + (x - x0) // scale)
            want = screen[s:s + 3]
        else:
            want = b"\0\0\0"
        if window[at:at + 3] != want:
            wrong += 1
            first = first or (x, y)
print("window %d x %d: scale %d at %d,%d; %d pixels wrong%s" % (
    ww, wh, scale, x0, y0, wrong, "" if first is None else " (first at %d,%d)" % first))
sys.exit(1 if wrong else 0)
