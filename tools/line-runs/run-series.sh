#!/usr/bin/env bash
# Runs cases ROUNDS times, round by round, quiet or with the tool's cores
# loaded, on an X server of its own; the figures go to $LINE_RUNS_OUT/MODE.jsonl.
#
#   run-series.sh quiet|loaded DISPLAY ROUNDS CASE...
#
# loaded: two busy loops on $LOADED_CORES (default 0,1) for the whole series,
# the tool and bms-sim pinned there too. quiet: pinned to $QUIET_CORES (default
# 6,7). A run is ended after $RUN_TIMEOUT s (default 300).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mode="$1" display="$2" rounds="$3"
shift 3
out="${LINE_RUNS_OUT:-/tmp/line-runs}"
mkdir -p "$out"
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb-$display.log" 2>&1 &
xvfb=$!
busy=()
stop() {
    for p in "${busy[@]}"; do kill "$p" 2>/dev/null; done
    kill "$xvfb" 2>/dev/null
}
trap stop EXIT
sleep 1
if [ "$mode" = loaded ]; then
    export LOADED_CORES=${LOADED_CORES:-0,1}
    for _ in 1 2; do
        taskset -c "$LOADED_CORES" sh -c 'while :; do :; done' &
        busy+=($!)
    done
fi
for ((r = 1; r <= rounds; r++)); do
    for c in "$@"; do
        index="$r${INDEX_SUFFIX:-}"
        timeout "${RUN_TIMEOUT:-300}" "$here/run-case.sh" "$c" "$mode" "$index" "$display" >>"$out/$mode.jsonl" 2>>"$out/$mode.err" ||
            echo "{\"run\": \"$c-$mode-$index\", \"failed\": true}" >>"$out/$mode.jsonl"
    done
done
