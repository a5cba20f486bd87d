#!/bin/sh
# The whole machine with rendering, as a multiple of real time: MORVIX BASIC
# idling at its prompt for 60 emulated seconds at 4000 and 40000 kHz, best of
# three runs. Usage: bench/machine/headless_speed.sh [build-dir]
build=${1:-build}
runner="$build/bin/morvix-headless"
[ -x "$runner" ] || { echo "build $runner first" >&2; exit 2; }
for khz in 4000 40000; do
    best=0
    for i in 1 2 3; do
        x=$("$runner" --khz $khz --run-ms 60000 --stats 2>&1 | sed -n 's/.*, \([0-9.]*\) x real time/\1/p')
        best=$(echo "$x $best" | awk '{print ($1 > $2) ? $1 : $2}')
    done
    echo "$khz kHz: $best x real time"
done
