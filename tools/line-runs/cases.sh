# The cases: each case_NAME sets SIM_ARGS (and TRACE=1 where a write's place
# matters) and defines drive(), the clicks a person makes.
# shellcheck shell=bash

# Places on the screen (1280x1024, the main window where it opens).
OPEN_PORT=(168 193)
LOGIN=(229 193)
MODULE_SWITCH=(288 193)

ABOUT_MENU=(499 163)
# Parallel set-up page.
CONFIRM=(640 595)
AUTO_ADDRESS=(775 595)
POLL_EXECUTE=(1058 231)
# Engineering edition tabs and buttons.
TAB_TSBS=(169 230)
TAB_MONITOR=(625 230)
TAB_ALARM=(714 230)
TAB_EXPORT=(811 230)
QUERY_ONCE=(264 678)
AUTO_QUERY=(241 732)
GET_VERSION=(224 402)
CAP_EDIT=(308 549)
CAP_GET=(444 549)
CAP_SET=(534 549)
ERASE=(808 794)
GET_ALL_RECORDS=(208 794)
GET_ALL_DATA=(228 293)
TAB_CALIBRATE=(361 230)
READ_KB=(188 684)
WRITE_KB=(297 684)
# Parallel mode's engineering view: the parameter tab, one module read, all written.
TAB_TBMS=(260 230)
SINGLE_MODULE_GET=(596 803)
ALL_MODULE_SET=(896 800)

# The engineering edition: its pages hold the version, capacity and calibration.
to_engineering() {
    local try
    for try in 1 2 3; do
        click "${ABOUT_MENU[@]}" 1; click 525 202 1.5
        xdotool type 7309; sleep 0.3; key Return
        # The Module button greys out in the engineering edition.
        await_pixel 288 185 "srgb(173,173,173)" 8 && return 0
        key Escape; key Escape
    done
    echo "engineering edition not reached" >>"$run/notes.txt"
}

# Parallel mode: Open Port, Module, modules 1..N ticked, Confirm, Execute, Yes.
start_poll() {
    local n=$1 k
    click_until "${OPEN_PORT[@]}" 165 190 "srgb(0,255,0)"
    click_until "${MODULE_SWITCH[@]}" 169 282 "srgb(255,255,255)"
    for ((k = 0; k < n; k++)); do click $((169 + 105 * (k % 8))) $((282 + 30 * (k / 8))) 0.3; done
    click "${CONFIRM[@]}" 1; key Return
    click "${POLL_EXECUTE[@]}" 1.5; key Return
    await_ticked 1058 231 yes || echo "poll not started" >>"$run/notes.txt"
    note poll started
}
stop_poll() { click "${POLL_EXECUTE[@]}" 1; note poll stopped; }

# Single module at address 0, engineering edition, logged in.
start_single() {
    click_until "${OPEN_PORT[@]}" 165 190 "srgb(0,255,0)"
    click_until "${LOGIN[@]}" 229 185 "srgb(0,128,0)"
    to_engineering
}
# A box's face is white, or light blue under the pointer, when unticked.
ticked() { case "$(pixel "$1" "$2")" in "srgb(255,255,255)" | "srgb(242,249,250)") return 1 ;; esac; }
await_ticked() {
    local want=$3 t0=$SECONDS
    while ((SECONDS - t0 < 8)); do
        if ticked "$1" "$2"; then [ "$want" = yes ] && return 0; else [ "$want" = no ] && return 0; fi
        sleep 0.3
    done
    return 1
}
start_auto_query() {
    click "${TAB_TSBS[@]}" 1; click "${AUTO_QUERY[@]}" 1
    await_ticked "${AUTO_QUERY[@]}" yes || echo "auto query not on" >>"$run/notes.txt"
    note auto query on
}
stop_auto_query() {
    click "${TAB_TSBS[@]}" 1; click "${AUTO_QUERY[@]}" 1
    await_ticked "${AUTO_QUERY[@]}" no || echo "auto query not off" >>"$run/notes.txt"
    note auto query off
}

POLL_SECONDS=${POLL_SECONDS:-40}

# ---- the poll (parallel mode), four modules, 1 s ----
# A module later than the period.
case_poll_late() {
    SIM_ARGS=(--parallel 1-4 --fault late:module=2,cmd=0x03,times=0,ms=1200)
    drive() { start_poll 4; sleep "$POLL_SECONDS"; stop_poll; sleep 7; }
}
# A reply with a pause in it, ~1 s after its 10th byte.
case_poll_pause() {
    SIM_ARGS=(--parallel 1-4 --fault pause:module=2,cmd=0x03,times=0,at=10,ms=950,upto=1100)
    drive() { start_poll 4; sleep "$POLL_SECONDS"; stop_poll; sleep 7; }
}
# The same under strace: where the tool's writes went, and when it made none.
case_poll_pause_traced() {
    case_poll_pause
    TRACE=1
}
# Replies beginning at the period's edge: collisions possible.
case_poll_edge() {
    TRACE=1
    SIM_ARGS=(--parallel 1-4 --fault late:module=2,cmd=0x03,times=0,ms=985,upto=1015)
    drive() { start_poll 4; sleep "$POLL_SECONDS"; stop_poll; sleep 7; }
}
# A pause of 6 s inside a reply: past the held-reply bound.
case_poll_pause6s() {
    TRACE=1
    SIM_ARGS=(--parallel 1-4 --fault pause:module=2,cmd=0x03,times=0,at=10,ms=6000)
    drive() { start_poll 4; sleep "$POLL_SECONDS"; stop_poll; sleep 8; }
}
# Eight modules: 2 and 6 late 900-950 ms, 4 pausing ~1 s after byte 10.
case_poll_eight() {
    TRACE=1
    SIM_ARGS=(--parallel 1-8 --fault late:module=2,cmd=0x03,times=0,ms=900,upto=950
        --fault late:module=6,cmd=0x03,times=0,ms=900,upto=950
        --fault pause:module=4,cmd=0x03,times=0,at=10,ms=950,upto=1100)
    drive() { start_poll 8; sleep "$POLL_SECONDS"; stop_poll; sleep 7; }
}

# ---- addressing, eight modules; 3, 5 and 7 acknowledge the login at 296-306 ms ----
case_addressing() {
    TRACE=1
    SIM_ARGS=(--parallel 1-8 --fault late:module=3,cmd=0x01,times=0,ms=296,upto=306
        --fault late:module=5,cmd=0x01,times=0,ms=296,upto=306
        --fault late:module=7,cmd=0x01,times=0,ms=296,upto=306)
    drive() {
        click_until "${OPEN_PORT[@]}" 165 190 "srgb(0,255,0)"
        click_until "${MODULE_SWITCH[@]}" 169 282 "srgb(255,255,255)"
        click "${AUTO_ADDRESS[@]}" 1.5; key Return
        sleep 30; shot addressed
        key Return; sleep 1; shot addressed
        # The modules it ticked (a ticked box is filled), the box closed.
        local k x y ticked=""
        for ((k = 0; k < 64; k++)); do
            x=$((169 + 105 * (k % 8))); y=$((282 + 30 * (k / 8)))
            [ "$(convert "$run/addressed.png" -format "%[pixel:p{$x,$y}]" info:)" != "srgb(255,255,255)" ] &&
                ticked="$ticked $((k + 1))"
        done
        echo "addressing ticked:$ticked" >>"$run/boxes.txt"
    }
}

# ---- one module (address 0) ----
# The one-module automatic query, module answering 1.2 s after each request
# (it serves them in turn), stopped after a while: the last answers come after Stop.
case_query_late() {
    SIM_ARGS=(--fault late:cmd=0x03,times=0,ms=1200)
    drive() { start_single; start_auto_query; sleep "$POLL_SECONDS"; stop_auto_query; sleep 8; }
}
# The same module silent for five requests in the middle of the run.
case_query_silent() {
    SIM_ARGS=(--fault silent:cmd=0x03,times=5)
    drive() { start_single; start_auto_query; sleep 20; stop_auto_query; sleep 3; }
}
# Capacity written while the automatic query runs; the acknowledgement comes
# 880-920 ms late and pauses 300 ms after its second byte.
case_capacity_write() {
    TRACE=1
    SIM_ARGS=(--fault late:cmd=0x32,times=0,ms=880,upto=920 --fault pause:cmd=0x32,times=0,at=2,ms=300)
    drive() {
        start_single; start_auto_query
        click "${TAB_MONITOR[@]}"; click "${CAP_GET[@]}" 1.5
        local i
        for i in 1 2 3 4 5; do note set capacity $i; click "${CAP_SET[@]}" 4; done
        stop_auto_query; sleep 6
    }
}
# The erase (0x1A, never written twice) the same way.
case_erase() {
    TRACE=1
    SIM_ARGS=(--fault late:cmd=0x1A,times=0,ms=880,upto=920 --fault pause:cmd=0x1A,times=0,at=2,ms=300)
    drive() {
        start_single; start_auto_query
        click "${TAB_ALARM[@]}"
        local i
        for i in 1 2 3 4 5; do note erase $i; click "${ERASE[@]}" 0.8; key Return; sleep 3.5; done
        stop_auto_query; sleep 6
    }
}
# The user's version query whose answer's head pauses across its second.
case_version_pause() {
    TRACE=1
    SIM_ARGS=(--fault pause:cmd=0x06,times=0,at=8,ms=1000)
    drive() {
        start_single; click "${TAB_MONITOR[@]}"
        local i
        for i in 1 2 3 4 5; do note version $i; click "${GET_VERSION[@]}" 3.5; done
        sleep 3
    }
}
# The full export on one module: its end shot, and its own line's colour
# (green "Get ALL Data Success !", else a failure) beside the boxes.
run_export() {
    start_single; click "${TAB_EXPORT[@]}"
    note export; click "${GET_ALL_DATA[@]}" 1
    sleep 25
    shot exported
    echo "export label $(convert "$run/exported.png" -format '%[pixel:p{700,340}]' info:)" >>"$run/boxes.txt"
    key Return
}

# The full export of a module pausing 450-700 ms inside each reply.
case_export_pause() {
    SIM_ARGS=(--fault pause:times=0,at=10,ms=450,upto=700)
    drive() { run_export; }
}

# The user's own request (one module's parameters read on the parameter page)
# while the poll runs and module 2 answers 1.2 s late.
case_poll_user_click() {
    TRACE=1
    SIM_ARGS=(--parallel 1-4 --fault late:module=2,cmd=0x03,times=0,ms=1200)
    drive() {
        # The parameter page's one-module read stays open to the user while
        # the poll runs: a request of the user's that the poll's late reply
        # can meet. Its engineering view is asked for before the poll starts.
        click_until "${OPEN_PORT[@]}" 165 190 "srgb(0,255,0)"
        click_until "${MODULE_SWITCH[@]}" 169 282 "srgb(255,255,255)"
        local k
        for k in 0 1 2 3; do click $((169 + 105 * k)) 282 0.3; done
        click "${CONFIRM[@]}" 1; key Return
        xdotool key ctrl+alt+c; sleep 1; xdotool type 7309; sleep 0.3; key Return; sleep 1
        click "${POLL_EXECUTE[@]}" 1.5; key Return
        await_ticked "${POLL_EXECUTE[@]}" yes || echo "poll not started" >>"$run/notes.txt"
        note poll started
        click "${TAB_TBMS[@]}" 1
        shot tbms
        local i
        for i in $(seq 12); do note read module 1, $i; click "${SINGLE_MODULE_GET[@]}" 3; done
        stop_poll; sleep 7
    }
}

# The one-module automatic query of a module 1.2 s late, the user asking the
# capacity now and then: a user's request must not un-ask the query's module.
case_query_late_user_click() {
    TRACE=1
    SIM_ARGS=(--fault late:cmd=0x03,times=0,ms=1200)
    drive() {
        start_single; start_auto_query
        click "${TAB_MONITOR[@]}"
        local i
        for i in $(seq 10); do note get capacity $i; click "${CAP_GET[@]}" 3; done
        stop_auto_query; sleep 8
    }
}
# One stray byte equal to the module's address after the erase, then nothing.
case_erase_stray() {
    TRACE=1
    SIM_ARGS=(--fault noise:cmd=0x1A,times=0,bytes=00 --fault cut:cmd=0x1A,times=0,at=1)
    drive() {
        start_single
        click "${TAB_ALARM[@]}"
        local i
        for i in 1 2 3; do note erase $i; click "${ERASE[@]}" 0.8; key Return; sleep 8; done
        click "${TAB_MONITOR[@]}"; note version; click "${GET_VERSION[@]}" 8
    }
}

# A whole reading sent slowly: its first byte, 250 ms, 59 bytes, 250 ms, the rest.
case_query_slow_reply() {
    SIM_ARGS=(--fault pause:cmd=0x03,times=0,at=1,ms=250 --fault pause:cmd=0x03,times=0,at=60,ms=250)
    drive() { start_single; start_auto_query; sleep 30; stop_auto_query; sleep 4; }
}
# Three readings broken off after 10 bytes (their rest never comes) in the
# automatic query: the line is held by each head no longer than the bound,
# counted from the head.
case_query_cut_head() {
    TRACE=1
    SIM_ARGS=(--fault cut:cmd=0x03,times=3,at=10)
    drive() { start_single; start_auto_query; sleep 30; stop_auto_query; sleep 4; }
}

# The user's version query answered by one stray byte equal to the module's
# address, then nothing.
case_version_stray() {
    TRACE=1
    SIM_ARGS=(--fault noise:cmd=0x06,times=0,bytes=00 --fault cut:cmd=0x06,times=0,at=1)
    drive() {
        start_single; click "${TAB_MONITOR[@]}"
        local i
        for i in 1 2 3; do note version $i; click "${GET_VERSION[@]}" 8; done
    }
}

# A modal box of the tool (the About box) standing 8 s, three times, while
# the poll's readings keep coming; module 2 answers 200-380 ms late.
case_poll_box() {
    TRACE=1
    SIM_ARGS=(--parallel 1-4 --fault late:module=2,cmd=0x03,times=0,ms=200,upto=380)
    drive() {
        start_poll 4
        local i
        for i in 1 2 3; do
            sleep 5
            # Parallel mode's About menu holds the About item alone.
            note box $i up; click "${ABOUT_MENU[@]}" 1; click 510 183 1
            shot "box$i"; sleep 7
            # Its Confirm button; the poll's Execute box takes no click while it stands.
            click 640 578 1; note box $i closed
        done
        sleep 5; stop_poll; sleep 7
    }
}

# Another module's reading met at the write (bms-sim's foreign fault: the
# request lost, the reading's opening spoiled so no head of it is read, its
# body full of 0x00, the asked module's address) on a shared line in
# single-module mode.
# The export's first telemetry read.
case_foreign_export() {
    TRACE=1
    SIM_ARGS=(--fault foreign:cmd=0x03,times=1,addr=5,at=0,by=3)
    drive() { run_export; }
}
# The user's capacity read (asked twice does no harm), calibration write and
# erase (never twice), each met the first time.
case_foreign_user() {
    TRACE=1
    SIM_ARGS=(--fault foreign:cmd=0x33,times=1,addr=5,at=0,by=3 --fault foreign:cmd=0x08,times=1,addr=5,at=0,by=3
        --fault foreign:cmd=0x1A,times=1,addr=5,at=0,by=3)
    drive() {
        start_single; click "${TAB_MONITOR[@]}"
        local i
        for i in 1 2; do note get capacity $i; click "${CAP_GET[@]}" 4; done
        click "${TAB_CALIBRATE[@]}"; note read kb; click "${READ_KB[@]}" 3
        for i in 1 2; do note write kb $i; click "${WRITE_KB[@]}" 6; done
        click "${TAB_ALARM[@]}"
        for i in 1 2; do note erase $i; click "${ERASE[@]}" 0.8; key Return; sleep 6; done
    }
}

# The one-module automatic query meeting another module's reading: twice a
# whole reading of module 5 at the write, then twice one whose head is whole
# and whose middle the write spoiled.
case_query_foreign() {
    TRACE=1
    SIM_ARGS=(--fault foreign:cmd=0x03,times=2,addr=5,at=0,by=0 --fault foreign:cmd=0x03,times=2,addr=5,at=10,by=8)
    drive() { start_single; start_auto_query; sleep 25; stop_auto_query; sleep 6; }
}

# 64 modules polled for $SOAK_SECONDS (default 930), six of them 300-900 ms
# late, the X server held about 1 s every 60 s (hold-server.py, or
# $HOLD_SERVER) meanwhile.
case_poll_soak64() {
    TRACE=0
    SIM_ARGS=(--parallel 1-64)
    local m
    for m in 7 19 28 37 46 58; do SIM_ARGS+=(--fault "late:module=$m,cmd=0x03,times=0,ms=300,upto=900"); done
    drive() {
        start_poll 64
        local soak=${SOAK_SECONDS:-930}
        taskset -c "$cores" "${HOLD_SERVER:-$here/hold-server.py}" $(((soak - 30) / 60)) 60 1000 >"$run/holds.txt" 2>&1 &
        local holder=$!
        sleep "$soak"
        kill "$holder" 2>/dev/null
        stop_poll; sleep 10
    }
}

# The all-module parameter write (parallel mode, engineering view) to the eight
# modules addressing found: module 3 acknowledging 300-450 ms late, past its
# 300 ms wait; module 6 at 298-306 ms, meeting module 7's request.
case_allwrite_late() {
    TRACE=1
    SIM_ARGS=(--parallel 1-8 --fault late:module=3,cmd=0x09,times=0,ms=300,upto=450
        --fault late:module=6,cmd=0x09,times=0,ms=298,upto=306)
    drive() {
        click_until "${OPEN_PORT[@]}" 165 190 "srgb(0,255,0)"
        click_until "${MODULE_SWITCH[@]}" 169 282 "srgb(255,255,255)"
        # Addressing logs the modules in and ticks them; Confirm saves the set-up.
        note addressing; click "${AUTO_ADDRESS[@]}" 1.5; key Return
        sleep 30; key Return; sleep 1
        click "${CONFIRM[@]}" 1; key Return
        xdotool key ctrl+alt+c; sleep 1; xdotool type 7309; sleep 0.3; key Return; sleep 1
        click "${TAB_TBMS[@]}" 1
        note read module 1; click "${SINGLE_MODULE_GET[@]}" 2
        shot tbms
        local i
        for i in 1 2 3; do
            note all-module write $i; click "${ALL_MODULE_SET[@]}" 1; key Return
            sleep 9; shot "allwrite$i"; key Return; sleep 1
        done
    }
}

# The export with another module's reading after each of its first four
# answers, 98-110 ms later (stepping with the run's index): the tool writes its
# next step about 100 ms after an answer, so some readings begin just before
# that write and meet it, spoiled from there on (bms-sim's half-duplex line).
case_foreign_export_edge() {
    TRACE=1
    local base=$((97 + ${index%%[!0-9]*}))
    SIM_ARGS=(--fault "foreign:cmd=0x10,times=1,addr=5,by=0,ms=$base"
        --fault "foreign:cmd=0x33,times=1,addr=5,by=0,ms=$((base + 3))"
        --fault "foreign:cmd=0x06,times=1,addr=5,by=0,ms=$((base + 6))"
        --fault "foreign:cmd=0x0E,times=1,addr=5,by=0,ms=$((base + 9))")
    drive() { run_export; }
}
# The one-module automatic query (1 s) with another module's reading after
# each answer, 860-940 ms later: some begin just before the next request and
# meet it.
case_query_foreign_edge() {
    TRACE=1
    SIM_ARGS=(--fault foreign:cmd=0x03,times=0,addr=5,by=0,ms=860,upto=940)
    drive() { start_single; start_auto_query; sleep 30; stop_auto_query; sleep 6; }
}
# The same with module 6 acknowledging 310-325 ms late: about when the tool,
# its 300 ms wait over, writes module 7's request.
case_allwrite_meet() {
    case_allwrite_late
    SIM_ARGS=(--parallel 1-8 --fault late:module=3,cmd=0x09,times=0,ms=300,upto=450
        --fault late:module=6,cmd=0x09,times=0,ms=310,upto=325)
}

# The module's own answers to the user's requests spoiled (a wrong sum): the
# version query, the capacity write and the erase each say the answer spoiled,
# naming the module, once.
case_user_spoiled() {
    TRACE=1
    SIM_ARGS=(--fault bad-sum:cmd=0x06,times=0 --fault bad-sum:cmd=0x32,times=0 --fault bad-sum:cmd=0x1A,times=0)
    drive() {
        start_single; click "${TAB_MONITOR[@]}"
        local i
        for i in 1 2 3; do note version $i; click "${GET_VERSION[@]}" 3; done
        click "${CAP_GET[@]}" 1.5
        for i in 1 2 3; do note set capacity $i; click "${CAP_SET[@]}" 3; done
        click "${TAB_ALARM[@]}"
        for i in 1 2 3; do note erase $i; click "${ERASE[@]}" 0.8; key Return; sleep 3; done
    }
}

# Ten history alarms in two replies, the module reading its flash 1.5 s
# before the second, while the automatic query runs; the user asks the
# version inside that pause. Nothing goes out until the last batch is in.
case_download_gap() {
    TRACE=1
    SIM_ARGS=(--alarms 10 --fault gap:cmd=0x19,times=0,ms=1500)
    drive() {
        start_single; start_auto_query
        local i
        for i in 1 2 3; do
            click "${TAB_ALARM[@]}" 1
            note get all records $i; click "${GET_ALL_RECORDS[@]}" 0.6; key Return
            click "${TAB_MONITOR[@]}" 0.2
            note version $i; click "${GET_VERSION[@]}" 4
            # The download's own box, "Get Alarm Records Success!".
            key Return; sleep 1
        done
        stop_auto_query; sleep 4
    }
}
