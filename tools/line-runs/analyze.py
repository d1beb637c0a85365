#!/usr/bin/env python3
"""The figures of one run folder (run-case.sh): what went over the line by
bms-sim's trace and the tool's traced writes, what the tool stored and what it
said. Prints one JSON object."""
import collections
import csv
import glob
import json
import os
import re
import sqlite3
import sys

run = sys.argv[1]
BYTE_MS = 10 * 1000.0 / 9600  # one byte on the wire at 9600 baud


def secs(stamp):
    h, m, s = stamp.split(":")
    return int(h) * 3600 + int(m) * 60 + float(s)


def frame_ok(b):
    # Address, a 16-bit length (bytes after it but the sum), 01, code, 55 AA, ..., sum of the middle.
    return (len(b) >= 8 and (b[1] << 8 | b[2]) + 4 == len(b) and (sum(b[1:-1]) & 0xFF) == b[-1]
            and b[5:7] == [0x55, 0xAA])


# ---- the line, as bms-sim heard and wrote it ----
heard, met, replies = [], [], []
for line in open(os.path.join(run, "sim.log"), errors="replace"):
    m = re.match(r"(\S+) (<-|<x|->) ((?:[0-9A-F]{2} )*)", line)
    if not m:
        continue
    t, kind = secs(m.group(1)), m.group(2)
    b = [int(x, 16) for x in m.group(3).split()]
    if kind == "<-":
        heard.append((t, b))
    elif kind == "<x":
        met.append((t, b))
    else:
        replies.append((t, b))

fig = {"run": os.path.basename(run)}
fig["requests_heard"] = len(heard)
fig["requests_met"] = len(met)
fig["met_codes"] = ["%02X@%d" % (b[4], b[0]) if len(b) > 4 else "short" for _, b in met]
# A request the module heard right after the same request met a reply, within
# AGAIN_S (a period's next request or a user's next click is no write again):
# written again.
AGAIN_S = 0.9
events = sorted([(t, "h", b) for t, b in heard] + [(t, "x", b) for t, b in met])
again = 0
for (t0, k0, b0), (t1, k1, b1) in zip(events, events[1:]):
    if k0 == "x" and b0 == b1 and t1 - t0 < AGAIN_S:
        again += 1
fig["written_again_after_met"] = again
whole = collections.Counter()
spoiled = collections.Counter()
for _, b in replies:
    if len(b) > 4 and b[4] == 0x83:
        (whole if frame_ok(b) else spoiled)[b[0]] += 1
fig["readings_sent_whole"] = dict(sorted(whole.items()))
fig["readings_spoiled_on_wire"] = dict(sorted(spoiled.items()))
fig["replies_sent"] = len(replies)
fig["replies_spoiled"] = sum(1 for _, b in replies if not frame_ok(b))

# ---- the tool's writes (strace) ----
st = os.path.join(run, "strace.txt")
if os.path.exists(st):
    fds = set()
    writes = []
    reads = []
    for line in open(st, errors="replace"):
        m = re.match(r"(\d+)\s+(\S+) openat\(\w+, \"((?:\\x[0-9a-f]{2})*)\".*= (\d+)$", line)
        if m:
            path = bytes(int(x, 16) for x in m.group(3).split("\\x")[1:]).decode(errors="replace")
            if path.endswith("sim.tty") or path.startswith("/dev/pts/"):
                fds.add(m.group(4))
            continue
        m = re.match(r"(\d+)\s+(\S+) read\((\d+),", line)
        if m and m.group(3) in fds:
            reads.append(secs(m.group(2)))
            continue
        m = re.match(r"(\d+)\s+(\S+) write\((\d+), \"((?:\\x[0-9a-f]{2})*)\"", line)
        if m and m.group(3) in fds:
            b = [int(x, 16) for x in m.group(4).split("\\x")[1:]]
            writes.append((secs(m.group(2)), b))
    fig["tool_writes"] = len(writes)
    # How long after a reply's first byte the tool's reader first read from the
    # port: a reader that sleeps through a reply holds the line's judgement.
    import bisect
    reads.sort()
    late = []
    for t, b in replies:
        start = t - len(b) * BYTE_MS / 1000.0
        i = bisect.bisect_left(reads, start)
        if i < len(reads):
            late.append(reads[i] - start)
    fig["reader_first_read_max_ms"] = round(max(late) * 1000) if late else None
    fig["replies_read_over_500ms_late"] = sum(1 for d in late if d > 0.5)
    # Every write the tool made should reach bms-sim, heard or met.
    fig["writes_not_seen_by_sim"] = len(writes) - len(heard) - len(met)
    # Each write's place against the replies on the wire: a reply's span is
    # its last byte's time back by its length at line speed (pauses make it
    # longer, so "into a reply" here is a lower bound; bms-sim's <x is the judge).
    spans = [(t - len(b) * BYTE_MS / 1000.0, t) for t, b in replies]
    into = []
    for t, b in writes:
        for s0, s1 in spans:
            # 5 ms of slack: a write's own answer starts right after it.
            if s0 + 0.005 < t < s1 - 0.001:
                into.append("%s %02X@%d %.1fms into reply" % ("%.6f" % t, b[4] if len(b) > 4 else 0, b[0], (t - s0) * 1000))
                break
    fig["writes_inside_a_reply_span"] = into

# ---- what the tool stored ----
db = os.path.join(run, "DataAccess", "Data.db")
stored = {}
if os.path.exists(db):
    con = sqlite3.connect(db)
    for table in ("MoreModule", "SingleModule", "NoModule"):
        try:
            if table == "NoModule":
                n = con.execute("select count(*) from NoModule").fetchone()[0]
                if n:
                    stored["NoModule"] = {"-": n}
                continue
            rows = con.execute("select SerialNO, count(*) from %s group by SerialNO" % table).fetchall()
            if rows:
                stored[table] = {str(k): v for k, v in rows}
        except sqlite3.Error:
            pass
fig["db_rows"] = stored
csvs = {}
for path in glob.glob(os.path.join(run, "DataAccess", "*.csv")):
    c = collections.Counter()
    with open(path, errors="replace") as f:
        rows = list(csv.reader(f))
    for r in rows[1:]:
        if len(r) > 1:
            c[r[1]] += 1
    csvs[os.path.basename(path)] = dict(c)
fig["csv_lines"] = csvs

# ---- what the tool said ----
said = collections.Counter()
loss_by_module = collections.Counter()
lines = []
for path in sorted(glob.glob(os.path.join(run, "Info", "*.txt"))):
    if "外部" in path:
        continue
    for line in open(path, errors="replace"):
        m = re.match(r"【[^】]*】\s+(.*)", line.rstrip("\n"))
        if not m:
            continue
        text = re.sub(r"\.\.\.+(单模块轮询|多模块轮询)$", "", m.group(1)).strip()
        lines.append(line.rstrip("\n"))
        said[text] += 1
        mm = re.search(r"module (\d+): (reply incomplete|reply spoiled on the line|met a reply on the line)", text)
        if mm:
            loss_by_module[mm.group(1)] += 1
fig["said"] = dict(said.most_common())
fig["loss_lines_by_module"] = dict(loss_by_module)
fig["not_asked"] = sum(v for k, v in said.items() if "not asked" in k or "from another module" in k)
box = os.path.join(run, "boxes.txt")
if os.path.exists(box):
    fig["boxes"] = open(box).read().split("\n")
notes = os.path.join(run, "notes.txt")
if os.path.exists(notes):
    fig["notes"] = open(notes).read().strip()
print(json.dumps(fig, ensure_ascii=False))
