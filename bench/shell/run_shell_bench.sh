#!/bin/sh
# Host CPU load and pacing of the desktop program in real time, and its
# start-up time to the first frame. Targets: under 3 % of one core at
# 4000 kHz and the default zoom; real time held without underruns at
# 40000 kHz; first frame in under 0.5 s.
#
#   bench/shell/run_shell_bench.sh [build-dir] [seconds] [buffer counts]
#
# The buffer counts (default "8 4 3 2") are the sound latency settings
# measured: the time a buffer waits before the device takes it, and the
# underruns, at each clock.
#
# Runs on an X server (a private Xvfb when DISPLAY is unset) with the SDL
# "disk" driver writing to /dev/null, which consumes samples at the device
# rate; set SDL_AUDIODRIVER to use another driver (a real sound card).
set -e
build=${1:-build}
seconds=${2:-10}
counts=${3:-8 4 3 2}
bin="$build/bin/bench_shell_pacing"
[ -x "$bin" ] || { echo "build bench_shell_pacing first ($bin)"; exit 1; }
: "${SDL_AUDIODRIVER:=disk}"
: "${SDL_DISKAUDIOFILE:=/dev/null}"
export SDL_AUDIODRIVER SDL_DISKAUDIOFILE
if [ -z "$DISPLAY" ]; then
    Xvfb :77 -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb' EXIT
    export DISPLAY=:77
    sleep 1
fi
for khz in 4000 40000; do
    for buffers in $counts; do
        echo "== $khz kHz, $buffers buffers, $seconds s"
        "$bin" "$khz" "$seconds" "$buffers"
    done
done
