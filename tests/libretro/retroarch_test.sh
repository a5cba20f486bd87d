#!/bin/sh
# RetroArch itself loads the core with a .bas listing under Xvfb; its
# screenshot of the core's frame must be the headless runner's picture of the
# same listing, pixel for pixel. The core and its info file are taken from
# `cmake --install`, from where Debian's RetroArch looks for them.
#   retroarch_test.sh CORE.so HEADLESS WORKDIR CMAKE BUILDDIR
# Exit status 77 (skipped) only when no X server can start.
set -u
core=$1 headless=$2 work=$3 cmake=$4 build=$5
rm -rf "$work"
mkdir -p "$work/home" "$work/system" "$work/saves" "$work/states" "$work/config"
cd "$work" || exit 1

if ! command -v retroarch >/dev/null 2>&1; then
    echo "retroarch is not installed (tools/debian-packages.txt lists it)"
    exit 1
fi
if ! timeout -k 5 30 xvfb-run -a sh -c 'exit 0' >/dev/null 2>&1; then
    echo "SKIPPED: no X server could start (xvfb-run failed)"
    exit 77
fi

# Installed under a prefix of our own; the info file goes where Debian's
# RetroArch looks for info files under its prefix, /usr.
"$cmake" --install "$build" --prefix "$work/inst" > install.log 2>&1 || { cat install.log; exit 1; }
infoPath=$(sed -n 's/^libretro_info_path *= *"\(.*\)"/\1/p' /etc/retroarch.cfg 2>/dev/null)
case $infoPath in /usr/*) ;; *) infoPath=/usr/share/libretro/info ;; esac
infoDir=$work/inst/${infoPath#/usr/}
core=$(find "$work/inst" -name morvix_libretro.so | head -n 1)
[ -n "$core" ] || { echo "cmake --install put no morvix_libretro.so under $work/inst"; exit 1; }

printf '10 PRINT "MORVIX IN RETROARCH"\n20 FOR I=1 TO 9:PRINT I,2^I:NEXT\n30 GOTO 30\n' > prog.bas
{ cat prog.bas; echo RUN; } > prog-run.bas
"$headless" --type prog-run.bas --run-ms 5000 --screenshot reference.bmp || exit 1

# A throwaway configuration: nothing of a user's RetroArch is read or written.
cat > retroarch.cfg <<CFG
video_driver = "gl"
video_gpu_screenshot = "false"
video_fullscreen = "false"
audio_driver = "null"
audio_enable = "false"
input_driver = "x"
menu_driver = "rgui"
pause_nonactive = "false"
config_save_on_exit = "false"
system_directory = "$work/system"
savefile_directory = "$work/saves"
savestate_directory = "$work/states"
rgui_config_directory = "$work/config"
core_options_path = "$work/config/morvix.opt"
libretro_directory = "$(dirname "$core")"
libretro_info_path = "$infoDir"
core_info_cache_enable = "false"
screenshot_directory = "$work"
CFG

HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR= \
    timeout -k 10 120 dbus-run-session -- xvfb-run -a \
    retroarch --config "$work/retroarch.cfg" -L "$core" "$work/prog.bas" \
    --max-frames=400 --max-frames-ss --max-frames-ss-path="$work/shot.png" --verbose > retroarch.log 2>&1
status=$?
if [ ! -s shot.png ]; then
    echo "RetroArch (exit status $status) wrote no screenshot; its log:"
    tail -40 retroarch.log
    exit 1
fi

# The history names the core as its info file does: RetroArch found it.
if ! grep -q '"core_name": "Philips - VG5000 (MORVIX)"' content_history.lpl 2>/dev/null; then
    echo "RetroArch did not find morvix_libretro.info in $infoDir"
    exit 1
fi

# Content without a tape: RetroArch finds the empty drive it expects, and
# says nothing of a disc it failed to restore.
if grep -q 'Failed to set initial dis' retroarch.log; then
    echo "RetroArch could not check the disc of a content without a tape:"
    grep -A2 'Failed to set initial dis' retroarch.log
    exit 1
fi

# ImageMagick, an independent reader of both files.
shotSize=$(identify -format '%wx%h' shot.png) refSize=$(identify -format '%wx%h' reference.bmp)
echo "RetroArch screenshot $shotSize, headless reference $refSize"
[ "$shotSize" = "$refSize" ] || { echo "sizes differ"; exit 1; }
differing=$(compare -alpha off -metric AE shot.png reference.bmp null: 2>&1)
if [ "$differing" != 0 ]; then
    echo "$differing pixels differ from the headless runner's picture"
    exit 1
fi
echo "identical to morvix-headless --screenshot"
