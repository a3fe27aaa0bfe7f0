#!/usr/bin/env bash
# Measures the game's window under Xvfb, and GNOME's Aisleriot the same way in the same run:
# the time from launch to the first window on screen (the median of STARTS launches, default 5), CPU of an idle screen, CPU while something
# moves, and peak resident memory. CPU is the game's (all its threads) plus the X server's, from
# /proc/PID/task/*/schedstat over SECS seconds. Beside each CPU figure: the context switches of the
# process's threads over those seconds (voluntary and not, from the kernel's per-thread counters in
# /proc/PID/task/*/status), which count every time the process woke up.
#
#   bench/measure-window.sh [CARDROOM_BINARY]      (default build/release/cardroom)
#
# Start-up is timed twice: from the X server's map event (bench/map-watch.c, built here with cc and
# Xlib; no polling error), and as before by looking for the window with xdotool every 5 ms; the
# polled figure is printed beside the exact one so earlier runs can be compared. Each look is a
# process start and a round trip to the server (about 16 ms here, competing with the program for
# the CPU), so the polled figure moves in steps of about 21 ms: any window mapped within about
# 35 ms of its launch reads 45-50 ms.
#
# Needs Xvfb, xdotool and xdpyinfo (Debian: xvfb xdotool x11-utils), cc and libx11-dev for the exact
# figure; Aisleriot (/usr/games/sol) is measured when it is installed. What is missing of these is
# installed first (scripts/install-deps bench; NO_INSTALL=1 skips it).
set -euo pipefail

[ -n "${NO_INSTALL:-}" ] || "$(dirname "$0")/../scripts/install-deps" bench

BIN=${1:-build/release/cardroom}
SECS=${SECS:-10}
WORK=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$WORK"' EXIT

# The server picks a display number no other server uses and writes it out (DISP sets one).
if [ -n "${DISP:-}" ]; then
    Xvfb "$DISP" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
    # The number is whole once its line is ended.
    for _ in $(seq 200); do [ "$(wc -l <"$WORK/display")" -ge 1 ] && break; sleep 0.05; done
    DISP=:$(head -1 "$WORK/display")
fi
XPID=$!
export DISPLAY=$DISP
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

WATCH=""
if cc -O2 -o "$WORK/map-watch" "$(dirname "$0")/map-watch.c" -lX11 2>"$WORK/cc.log"; then
    WATCH=$WORK/map-watch
else
    echo "measure-window: map-watch not built (needs cc and libx11-dev); start-up is only polled" >&2
fi

now_ms() { date +%s%3N; }
# CPU nanoseconds of every thread of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk "{s += \$1} END {printf \"%.0f\", s}"; }
# Context switches, voluntary and not, of every thread of a process (threads that ended during
# the measurement are not counted; the game's do not end while it runs).
ctx_switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {printf "%d", s}'
}
peak_mb() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$1"/status; }
# Percent of one core used by PID and by the X server while "$2..." runs for SECS seconds.
measure() {
    local pid=$1
    shift
    local a0 x0 c0 a1 x1 c1
    a0=$(cpu_ns "$pid"); x0=$(cpu_ns "$XPID"); c0=$(ctx_switches "$pid")
    "$@"
    a1=$(cpu_ns "$pid"); x1=$(cpu_ns "$XPID"); c1=$(ctx_switches "$pid")
    awk -v a=$((a1 - a0)) -v x=$((x1 - x0)) -v s="$SECS" -v c=$((c1 - c0)) \
        'BEGIN {printf "%.4f%% + X %.4f%% = %.4f%% (%d context switches)", a / s / 1e7, x / s / 1e7, (a + x) / s / 1e7, c}'
}
idle() { sleep "$SECS"; }
launch() {  # prints "PID MS": the time until the process's window is viewable
    local t0 pid wid
    t0=$(now_ms)
    "$@" >"$WORK/out.log" 2>&1 &
    pid=$!
    # Polled every 5 ms (xdotool's own --sync waits half a second between looks). A window that
    # never shows ends the whole measurement with a message instead of a wait without end.
    local looks=0
    until wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) && [ -n "$wid" ]; do
        looks=$((looks + 1))
        if ((looks > 2000)); then
            echo "measure-window: no window from $1 on $DISPLAY" >&2
            kill "$pid" 2>/dev/null
            kill -TERM $$
            return 1
        fi
        sleep 0.005
    done
    echo "$pid $(($(now_ms) - t0)) $wid"
}
# As launch, the time taken from the map event (with a tenth of a millisecond).
launch_watched() {
    local out
    if ! out=$("$WATCH" 10000 "$@" 2>"$WORK/out.log"); then
        echo "measure-window: no window from $1 on $DISPLAY" >&2
        kill -TERM $$
        return 1
    fi
    echo "$out"
}

# One launch is too noisy a figure for start-up: the median of STARTS launches is given, each
# ended once its window shows (the game with a new data folder each time, then again with one
# data folder kept from start to start, as a returning player's).
STARTS=${STARTS:-5}
LAUNCH=launch
startup_ms() {
    local runs=() i pid ms wid
    for i in $(seq "$STARTS"); do
        read -r pid ms wid < <("$LAUNCH" "${@//@N@/$i}")
        kill "$pid" 2>/dev/null || true
        # Not a child of this shell: the next start waits until it is gone, or a program that
        # keeps one instance would hand the next start to the one still ending.
        for _ in $(seq 500); do [ -e /proc/"$pid" ] || break; sleep 0.01; done
        runs+=("$ms")
    done
    printf '%s\n' "${runs[@]}" | sort -n | awk '{a[NR] = $1; all = all " " $1} END {printf "%s ms (median; %d starts:%s)", a[int((NR + 1) / 2)], NR, all}'
}
# "EXACT ms (...) [polled: MS ms (...)]": STARTS starts timed from the map event, then STARTS
# polled ones; only the polled figure when map-watch could not be built.
startup() {
    local polled
    polled=$(startup_ms "$@")
    if [ -n "$WATCH" ]; then
        # New data folders of their own (@N@ is each start's number).
        echo "$(LAUNCH=launch_watched startup_ms "${@//@N@/w@N@}") [polled: ${polled}]"
    else
        echo "$polled"
    fi
}

# ---- cardroom ----
GSTART=$(startup "$BIN" --data-dir "$WORK/start-@N@" --seed 5)
# A returning player's starts: one data folder, made by a first start that is not counted.
STARTS=1 startup_ms "$BIN" --data-dir "$WORK/again" --seed 5 >/dev/null
GAGAIN=$(startup "$BIN" --data-dir "$WORK/again" --seed 5)
read -r GPID GMS GWID < <(launch "$BIN" --data-dir "$WORK/data" --seed 5)
xdotool windowfocus "$GWID" 2>/dev/null || true
key() { xdotool key --window "$GWID" "$@" 2>/dev/null || xdotool key "$@"; }
# The opening ad can be closed once it has run (Space closes an ad and does nothing else).
sleep 6.5
key space
sleep 2
GIDLE=$(measure "$GPID" idle)
# Into the table: Blackjack, room A, a stake, confirm; then rounds: stand, next round, stake.
key b; sleep 1.5; key 1; sleep 3; key 1; key Return; sleep 1
round() {
    local end=$((SECONDS + SECS))
    while ((SECONDS < end)); do
        sleep 2; key s; sleep 3; key Return; sleep 2.5; key 1; key Return
    done
}
GMOVE=$(measure "$GPID" round)
GRSS=$(peak_mb "$GPID")
kill "$GPID" 2>/dev/null || true
wait "$GPID" 2>/dev/null || true

echo "cardroom:  first frame ${GSTART}, returning player ${GAGAIN}; idle lobby ${GIDLE}; table round ${GMOVE}; peak RSS ${GRSS} MB"

# ---- Aisleriot ----
if [ -x /usr/games/sol ]; then
    SSTART=$(startup /usr/games/sol --variation klondike)
    read -r SPID SMS SWID < <(launch /usr/games/sol --variation klondike)
    sleep 2
    SIDLE=$(measure "$SPID" idle)
    eval "$(xdotool getwindowgeometry --shell "$SWID")"
    drag() {
        # A card of the first tableau pile, held and moved back and forth at 60 Hz.
        xdotool mousemove --window "$SWID" $((WIDTH / 14)) $((HEIGHT / 3)) mousedown 1
        local end=$((SECONDS + SECS)) i=0
        while ((SECONDS < end)); do
            xdotool mousemove --window "$SWID" $((WIDTH / 14 + (i % 40) * 4)) $((HEIGHT / 3 + (i % 40) * 2))
            i=$((i + 1))
            sleep 0.016
        done
        xdotool mouseup 1
    }
    SMOVE=$(measure "$SPID" drag)
    SRSS=$(peak_mb "$SPID")
    kill "$SPID" 2>/dev/null || true
    echo "aisleriot: first window ${SSTART}; idle ${SIDLE}; dragging a card ${SMOVE}; peak RSS ${SRSS} MB"
fi
