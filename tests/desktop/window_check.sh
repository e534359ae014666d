#!/bin/sh
# The installed game in a real window, under a window manager on a virtual X display: started
# from its menu entry's Exec line; its title, icon and class; resized wide and narrow; in the
# background and back (focus, minimise); full screen on F11 and Alt+Enter; closed with the
# profile written; the next start where it was left. Screenshots stay in OUT for a look.
# usage (under xvfb-run, screen 2560x1600): window_check.sh PREFIX WINDOW-PROBE OUT
set -eu
prefix=$1
probe=$2
out=$3
id=com.zorvane.puzzles
screen_w=2560
screen_h=1600
command -v openbox >/dev/null || { echo "window_check: no openbox here; skipped"; exit 77; }
mkdir -p "$out"
cd "$out"
fail() {
  echo "window_check: $*" >&2
  [ -f game.log ] && sed 's/^/  game: /' game.log >&2
  exit 1
}
openbox --sm-disable > wm.log 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
"$probe" manager || fail "openbox did not start"

exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")
PATH="$prefix/bin:$PATH"
export PATH
start() {
  $exec_line --profile "$out/profile" >> game.log 2>&1 &
  game=$!
}
probe() { "$probe" find Zorvane "$@" || fail "window-probe $*"; }
count() { grep -c "$1" game.log || true; }
await() {  # until the game has said PATTERN N times (10 s at most: a loaded machine is slow)
  tries=0
  while [ "$(count "$1")" -lt "$2" ]; do
    tries=$((tries + 1))
    [ $tries -le 200 ] || return 1
    sleep 0.05
  done
}
stored() {  # the value of a profile key, as the game's own automation mode reads it
  printf 'prefs prefs.json\n' > prefs.txt
  zorvane --headless --profile "$out/profile" --script prefs.txt > /dev/null 2>&1 || fail "cannot read the profile"
  grep -A2 "\"key\": \"$1\"" prefs.json | sed -n 's/.*"value": //p'
}
finish() {
  wait $game || fail "exit code $? on close"
  [ "$(count 'game quit')" -ge "$1" ] || fail "closing the window was not a normal quit"
}

start
probe expect-class $id expect-icon expect-size 540 960 sleep 2.5 shot window.png
probe resize 1920 1080 expect-size 1920 1080 sleep 0.8 shot wide-1920x1080.png
probe resize 400 700 expect-size 400 700 sleep 0.8 shot narrow-400x700.png

# Another window takes the focus, then the game's comes back; minimised, then restored.
"$probe" find Zorvane other sleep 60 &  # the other program's window lives as long as the probe
other=$!
await 'game paused' 1 || fail "losing the focus did not pause the game"
probe focus
await 'game continues' 1 || fail "the focus back did not resume the game"
kill $other
probe minimise
await 'game paused' 2 || fail "minimising did not pause the game"
probe restore
await 'game continues' 2 || fail "restoring did not resume the game"
[ "$(count 'game paused')" = 2 ] && [ "$(count 'game continues')" = 2 ] || fail "paused or resumed once too often"

probe key F11 expect-size $screen_w $screen_h sleep 0.8 shot fullscreen.png
probe key alt+Return expect-size 400 700
probe key F11 expect-size $screen_w $screen_h close
finish 1
[ "$(stored LocalData_WindowFullscreen)" = 1 ] || fail "full screen was not remembered"
[ "$(stored LocalData_WindowWidth) x $(stored LocalData_WindowHeight)" = "400 x 700" ] ||
  fail "the window's size was not remembered"

# The next start comes back in full screen, and leaves it for the window as it was.
start
probe sleep 1 expect-size $screen_w $screen_h key F11 expect-size 400 700 close
finish 2
[ "$(stored LocalData_WindowFullscreen)" = 0 ] || fail "leaving full screen was not remembered"
echo "window_check: the real window behaved; screenshots in $out"
