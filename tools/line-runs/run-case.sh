#!/usr/bin/env bash
# One run of one case: a fresh folder with the released tool, bms-sim on a
# half-duplex line with the case's faults, the tool on an X server driven by
# xdotool as a person would, then the tool ended by SIGTERM (it saves its
# logs) and the run's figures written by analyze.py.
#
#   run-case.sh CASE quiet|loaded INDEX DISPLAY
#
# The X server on DISPLAY must be running (run-series.sh starts one).
# quiet: tool and bms-sim pinned to $QUIET_CORES (default 6,7), nothing else
# started there. loaded: pinned to $LOADED_CORES (default 0,1); the caller keeps
# two busy loops there.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${BUILD:-$repo/build/release}"
out="${LINE_RUNS_OUT:-/tmp/line-runs}"

case_name="$1" mode="$2" index="$3" display="$4"
case "$mode" in
quiet) cores="${QUIET_CORES:-6,7}" ;;
loaded) cores="${LOADED_CORES:-0,1}" ;;
*) echo "mode: quiet or loaded" >&2; exit 2 ;;
esac

run="$out/$case_name-$mode-$index"
rm -rf "$run"
mkdir -p "$run"
cp "$build/app/tarvel-bms" "$run/"
cp -r "$build/app/res" "$run/"
# Start-up files of a first run with its two boxes closed: no module ticked.
cp "$here/start-files/ParaRecord.dat" "$here/start-files/Version.dat" "$run/"

export DISPLAY=":$display"
# Real screen pixels (1280x1024); the window opens at the same place each run.
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.6}"; }
key() { xdotool key "$@"; sleep 0.4; }
type_into() { xdotool mousemove "$1" "$2" click --repeat 3 1; sleep 0.2; xdotool type "$3"; sleep 0.3; }
shot() { xwd -root | convert xwd:- "png:$run/$1.png"; }
# The colour of one screen pixel, as "srgb(r,g,b)".
pixel() { xwd -root -silent | convert xwd:- -format "%[pixel:p{$1,$2}]" info:; }
# Waits up to $4 s until the pixel at $1,$2 is (=) or is not (!=) colour $3.
await_pixel() {
    local x=$1 y=$2 want=$3 wait=$4 op=${5:-=} t0=$SECONDS
    while ((SECONDS - t0 < wait)); do
        local got; got=$(pixel "$x" "$y")
        if [ "$op" = "=" ]; then [ "$got" = "$want" ] && return 0; else [ "$got" != "$want" ] && return 0; fi
        sleep 0.3
    done
    return 1
}
# Clicks until the pixel shows the click took (a loaded machine may miss it).
click_until() {
    local x=$1 y=$2 px=$3 py=$4 want=$5 try
    for try in 1 2 3; do
        click "$x" "$y" 0.3
        await_pixel "$px" "$py" "$want" 8 && return 0
    done
    echo "click at $x,$y did not take" >>"$run/notes.txt"
    return 1
}
note() { echo "$(date +%H:%M:%S.%N | cut -c1-15) $*" >>"$run/clicks.txt"; }

# Defaults a case may change.
SIM_ARGS=()
TRACE=0
# shellcheck source=cases.sh
source "$here/cases.sh"
"case_$case_name" || { echo "no case $case_name" >&2; exit 2; }

(echo "$BASHPID" >"$run/sim.pid"
 exec taskset -c "$cores" "$build/tools/bms-sim/bms-sim" --half-duplex --link "$run/sim.tty" "${SIM_ARGS[@]}" \
    2>"$run/sim.err") | python3 "$here/stamp.py" >"$run/sim.log" &
sim_pipe=$!
for _ in $(seq 50); do [ -e "$run/sim.tty" ] && break; sleep 0.1; done
sim_pid=$(cat "$run/sim.pid")

(cd "$run" && exec taskset -c "$cores" ./tarvel-bms --port "$run/sim.tty" >"$run/tool.out" 2>&1) &
tool_pid=$!
for _ in $(seq 300); do xdotool search --name "Tarvel BMS Software" >/dev/null 2>&1 && break; sleep 0.1; done
# The tool bar drawn, then a moment for the window to settle.
await_pixel 165 190 "srgb(0,0,0)" 60 "!=" || echo "window not drawn" >>"$run/notes.txt"
sleep 1.5
if [ "$TRACE" = 1 ]; then
    taskset -c "$cores" strace -f -tt -xx -s 64 -e trace=openat,write,read -o "$run/strace.txt" -p "$tool_pid" 2>/dev/null &
    strace_pid=$!
    # Attached once the tool's threads show in the trace.
    for _ in $(seq 100); do [ -s "$run/strace.txt" ] && break; sleep 0.1; done
    sleep 0.5
fi
echo "$case_name $mode $index sim=${SIM_ARGS[*]}" >"$run/case.txt"
note start
drive
note end
shot end
kill -TERM "$tool_pid"
for _ in $(seq 100); do kill -0 "$tool_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tool_pid" 2>/dev/null && { echo "tool did not end on SIGTERM" >>"$run/notes.txt"; kill -KILL "$tool_pid"; }
wait "$tool_pid" 2>/dev/null
echo "tool exit $?" >>"$run/notes.txt"
[ "$TRACE" = 1 ] && { kill "$strace_pid" 2>/dev/null; wait "$strace_pid" 2>/dev/null; }
kill -TERM "$sim_pid"
for _ in $(seq 30); do kill -0 "$sim_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$sim_pid" 2>/dev/null && { echo "bms-sim did not end on SIGTERM" >>"$run/notes.txt"; kill -KILL "$sim_pid"; }
wait "$sim_pipe" 2>/dev/null
python3 "$here/analyze.py" "$run" >"$run/figures.json"
cat "$run/figures.json"
