#!/bin/sh
# Runs the fuzz targets for as long as asked, each on a working corpus of its
# own started from its seeds and regressions, and keeps every crash as a
# reproducer.
#
#   fuzz/run.sh [SECONDS [TARGET...]]
#       builds build-fuzz (clang, MORVIX_FUZZ=ON) and runs each target, or the
#       ones named (machine, typing, ...), for SECONDS (default 600).
#   fuzz/run.sh --smoke SECONDS BINARY CORPUS CRASHES INPUTS...
#       one run of one target, as ctest does it in a fuzzing build.
#
# Exit status 1 when a target crashed; the reproducer's path is printed.
set -e

smoke() {
    seconds=$1 binary=$2
    mkdir -p "$3" "$4"
    corpus=$(cd "$3" && pwd) crashes=$(cd "$4" && pwd)  # the targets change their working directory
    shift 4
    # The seeds and regressions join the working corpus (hidden files apart).
    for input in "$@"; do
        if [ -d "$input" ]; then
            find "$input" -maxdepth 1 -type f ! -name '.*' -exec cp {} "$corpus/" \;
        elif [ -f "$input" ]; then
            cp "$input" "$corpus/"
        fi
    done
    # -timeout: an input that runs for seconds is a hang (a processor that
    # never returns); -rss_limit_mb: one that takes gigabytes is a leak.
    if "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus" 2>"$crashes/log.txt"; then
        tail -n 12 "$crashes/log.txt"
        return 0
    fi
    tail -n 40 "$crashes/log.txt"
    echo "$(basename "$binary"): crashed; reproducer(s) in $crashes:" >&2
    ls "$crashes" | grep -v '^log.txt$' >&2 || true
    return 1
}

if [ "$1" = "--smoke" ]; then
    shift
    smoke "$@"
    exit $?
fi

cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
# Absolute: the targets change their working directory.
top=$(pwd)
build=$top/build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DMORVIX_FUZZ=ON -DMORVIX_TESTS=OFF -DMORVIX_BENCH=OFF -DMORVIX_DESKTOP=OFF >/dev/null
cmake --build "$build" --target morvix_fuzzers
targets=$*
[ -n "$targets" ] || targets=$(ls "$build"/bin | sed -n 's/^fuzz_//p')
export ASAN_OPTIONS=detect_leaks=0
status=0
for t in $targets; do
    echo "=== fuzz_$t for $seconds s"
    inputs="$top/fuzz/seeds/$t $top/fuzz/regressions/$t"
    case $t in
        machine|custom_rom) inputs="$inputs $build/fuzz/generated" ;;
        firmware) inputs="$inputs $build/firmware/morvix_basic10.bin $build/firmware/morvix_sd.bin" ;;
        snapshot) inputs="$inputs $build/fuzz/generated/snapshot" ;;
        sd_image|disk_layout) inputs="$inputs $build/fuzz/generated/sd" ;;
    esac
    # shellcheck disable=SC2086
    smoke "$seconds" "$build/bin/fuzz_$t" "$build/fuzz/corpus/$t" "$build/fuzz/crashes/$t" $inputs || status=1
done
[ $status = 0 ] || echo "A reproducer becomes a test once copied into fuzz/regressions/<target>/ (see fuzz/README.md)." >&2
exit $status
