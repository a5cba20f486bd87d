#!/bin/sh
# Installs what is missing, builds MORVIX and starts it. Arguments are passed on.
set -e
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)"
if [ -x build/bin/morvix ]; then
    exec build/bin/morvix "$@"
fi
exec build/bin/morvix-headless "$@"
