#!/usr/bin/env python3
"""Closes a window as a window manager's close button does, and optionally times the exit.

    close_window.py WINDOW [PID [TIMEOUT_SECONDS]]

Sends WM_DELETE_WINDOW in a WM_PROTOCOLS message to WINDOW on $DISPLAY. With PID, waits until
that process has ended (gone, or a zombie waiting for its parent) and prints
"ended after MS ms", counted from just before the message is sent; exits 1 if it
is still running after TIMEOUT_SECONDS (default 5).
"""
import ctypes
import os
import sys
import time

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            # The state follows the command name, which is in parentheses and may hold spaces.
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    window = int(sys.argv[1], 0)
    pid = int(sys.argv[2]) if len(sys.argv) > 2 else None
    timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("close_window: cannot open the display")
    wm_protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    wm_delete = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.display = display
    event.client.window = window
    event.client.message_type = wm_protocols
    event.client.format = 32
    event.client.data[0] = wm_delete
    sent = time.monotonic()
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    if pid is None:
        return
    while running(pid):
        if time.monotonic() - sent > timeout:
            print(f"still running {timeout:.0f} s after the close")
            sys.exit(1)
        time.sleep(0.001)
    print(f"ended after {1000 * (time.monotonic() - sent):.1f} ms")


main()
