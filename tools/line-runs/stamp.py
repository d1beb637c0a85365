#!/usr/bin/env python3
"""Copies stdin to stdout, each line prefixed with the wall-clock time it was
read (HH:MM:SS.micro, the clock strace -tt prints), so bms-sim's trace can be
laid beside the tool's traced writes."""
import sys
import time

for line in sys.stdin:
    now = time.time()
    stamp = time.strftime("%H:%M:%S", time.localtime(now)) + ".%06d" % int((now % 1) * 1e6)
    sys.stdout.write(stamp + " " + line)
    sys.stdout.flush()
