#!/usr/bin/env python3
"""One run's events in time order: the tool's writes to the port (W, from
strace), bms-sim's trace (<- heard, <x met, -> written), the clicks and the
tool's result lines (INFO, stamped to the second by the tool).

    timeline.py RUN_DIR [FROM [TO]]   (times as HH:MM:SS)"""
import glob
import os
import re
import sys

run = sys.argv[1]
lo = sys.argv[2] if len(sys.argv) > 2 else "00"
hi = sys.argv[3] if len(sys.argv) > 3 else "99"
ev = []
st = os.path.join(run, "strace.txt")
if os.path.exists(st):
    fds = set()
    for line in open(st, errors="replace"):
        m = re.match(r"(\d+)\s+(\S+) openat\(\w+, \"((?:\\x[0-9a-f]{2})*)\".*= (\d+)$", line)
        if m:
            path = bytes(int(x, 16) for x in m.group(3).split("\\x")[1:]).decode(errors="replace")
            if path.endswith("sim.tty"):
                fds.add(m.group(4))
        m = re.match(r"(\d+)\s+(\S+) write\((\d+), \"((?:\\x[0-9a-f]{2})*)\"", line)
        if m and m.group(3) in fds:
            ev.append((m.group(2), "W ", m.group(4).replace("\\x", " ").strip().upper()))
for line in open(os.path.join(run, "sim.log"), errors="replace"):
    p = line.split(" ", 2)
    if len(p) == 3 and p[1] in ("<-", "->", "<x"):
        b = p[2].split()
        ev.append((p[0], p[1], " ".join(b[:8]) + (" ... (%d bytes)" % len(b) if len(b) > 8 else "")))
for line in open(os.path.join(run, "clicks.txt")):
    ev.append((line[:15], "CLICK", line[16:].strip()))
for path in glob.glob(os.path.join(run, "Info", "*.txt")):
    if "外部" in path:
        continue
    for line in open(path, errors="replace"):
        m = re.match(r"【\S+ (\S+)】\s+(.*)", line)
        if m:
            ev.append((m.group(1) + ".99", "INFO", m.group(2)))
for e in sorted(ev):
    if lo <= e[0][:len(lo)] and e[0][:len(hi)] <= hi:
        print(*e)
