#!/usr/bin/env python3
"""Holds the X server now and then, as a screen grabber or a busy window
manager does: XGrabServer for HOLD_MS, every EVERY_S seconds, COUNT times.

    DISPLAY=:57 tools/line-runs/hold-server.py COUNT EVERY_S HOLD_MS

Prints the wall-clock time of each hold, to lay beside the run's trace."""
import ctypes
import ctypes.util
import datetime
import sys
import time


def stamp(what):
    print(datetime.datetime.now().strftime("%H:%M:%S.%f"), what, flush=True)


def main(argv):
    if len(argv) != 4:
        print("usage: hold-server.py COUNT EVERY_S HOLD_MS", file=sys.stderr)
        return 2
    count, every, hold = (int(a) for a in argv[1:])
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ("XGrabServer", "XUngrabServer", "XCloseDisplay"):
        getattr(x, name).argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x.XOpenDisplay(None)
    if not display:
        print("hold-server: no display", file=sys.stderr)
        return 1
    for _ in range(count):
        time.sleep(every)
        x.XGrabServer(display)
        x.XSync(display, 0)
        stamp("held")
        time.sleep(hold / 1000)
        x.XUngrabServer(display)
        x.XSync(display, 0)
        stamp("let go")
    x.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
