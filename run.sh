#!/bin/sh
# Installs what is missing, builds MORVIX and starts it. Arguments are passed on.
set -e
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)"
if [ -x build/src/shell/morvix ]; then
    exec build/src/shell/morvix "$@"
fi
exec build/tools/morvix-headless "$@"
