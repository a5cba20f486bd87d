#!/bin/sh
# Installs what is missing, builds everything and runs the whole test suite.
# MORVIX_SANITIZE=1 ./test.sh runs the same tests under ASan + UBSan.
set -e
cd "$(dirname "$0")"
tools/install-deps.sh
if [ "${MORVIX_SANITIZE:-0}" = 1 ]; then
    dir=build-sanitize; extra="-DMORVIX_SANITIZE=ON -DMORVIX_BENCH=OFF"
else
    dir=build; extra=""
fi
cmake -S . -B "$dir" -G Ninja $extra
cmake --build "$dir" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
