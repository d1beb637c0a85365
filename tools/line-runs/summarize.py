#!/usr/bin/env python3
"""A table of the runs' figures (the .jsonl files run-series.sh writes), one
row per case and mode, summed over its runs, and the runs that show a fault.

    summarize.py OUT_DIR
"""
import collections
import glob
import json
import os
import re
import sys

out = sys.argv[1]
rows = collections.OrderedDict()
flagged = []


def total(d):
    return sum(d.values()) if isinstance(d, dict) else 0


for path in sorted(glob.glob(os.path.join(out, "*.jsonl"))):
    for line in open(path):
        line = line.strip()
        if not line.startswith("{"):
            continue
        f = json.loads(line)
        m = re.match(r"(.*)-(quiet|loaded)-(\w+)$", f["run"])
        if not m:
            continue
        case, mode = m.group(1), m.group(2)
        r = rows.setdefault((case, mode), collections.Counter())
        r["runs"] += 1
        if f.get("failed"):
            r["runs_failed"] += 1
            flagged.append((f["run"], "run did not finish"))
            continue
        heard, met, again = f["requests_heard"], f["requests_met"], f["written_again_after_met"]
        writes = f.get("tool_writes", heard + met)
        whole = total(f["readings_sent_whole"])
        stored = sum(total(t) for t in f["db_rows"].values())
        csv_lines = sum(total(t) for t in f["csv_lines"].values())
        said = f["said"]
        loss_lines = total(f["loss_lines_by_module"])
        no_answer = sum(v for k, v in said.items() if "No answer!" in k)
        failed = sum(v for k, v in said.items() if "Failed!" in k)
        lines = total(said)
        requests = heard + met - again  # each request once, however often written
        unsaid = whole - stored - f["not_asked"] - loss_lines
        r.update({
            "writes": writes, "met": met, "again": again, "requests": requests,
            "whole": whole, "stored": stored, "csv": csv_lines, "refused": f["not_asked"],
            "loss_lines": loss_lines, "no_answer": no_answer, "failed_lines": failed,
            "result_lines": lines, "spoiled_on_wire": total(f["readings_spoiled_on_wire"]),
        })
        if unsaid > 0:
            r["lost_unsaid"] += unsaid
        why = []
        if met:
            why.append("%d met %s, %d written again" % (met, f["met_codes"], again))
        if unsaid > 0:
            why.append("%d whole readings neither stored nor said" % unsaid)
        if stored != csv_lines:
            why.append("db %d rows, csv %d lines" % (stored, csv_lines))
        if f.get("writes_not_seen_by_sim"):
            why.append("%d writes bms-sim never saw" % f["writes_not_seen_by_sim"])
        if f.get("writes_inside_a_reply_span"):
            why.append("writes inside a reply span: %s" % f["writes_inside_a_reply_span"])
        if f["not_asked"]:
            why.append("%d 'not asked'" % f["not_asked"])
        if lines != requests:
            why.append("%d result lines for %d requests" % (lines, requests))
        for b in f.get("boxes", []):
            if b:
                r["box: " + b] += 1
        if why:
            flagged.append((f["run"], "; ".join(why) + " | said " + json.dumps(said, ensure_ascii=False)))

cols = ["runs", "writes", "requests", "met", "again", "whole", "stored", "csv", "refused", "loss_lines",
        "no_answer", "failed_lines", "lost_unsaid", "result_lines"]
print("| case | mode | " + " | ".join(cols) + " |")
print("|" + "---|" * (len(cols) + 2))
for (case, mode), r in rows.items():
    print("| %s | %s | " % (case, mode) + " | ".join(str(r[c]) for c in cols) + " |")
extra = [(k, r) for k, r in rows.items() if any(x.startswith("box: ") for x in r)]
for (case, mode), r in extra:
    for x, n in r.items():
        if x.startswith("box: "):
            print("%s %s: %s x%d" % (case, mode, x[5:], n))
print()
for run, why in flagged:
    print("- %s: %s" % (run, why))
