#!/usr/bin/env bash
# Switches between window and full screen many times in a real window under Xvfb with a small
# window manager, and reports the memory the game grew by and how long the switches took.
#   bench/display_switches.sh GAME_EXE GAME_DIR [SWITCHES] [BITS]
# BITS is the full screen's colour depth in the options (32: no picture is rebuilt; 16: every
# switch rebuilds them). Use a Release build.
set -euo pipefail
exe=$(realpath "$1")
source_dir=$(realpath "$2")
switches=${3:-50}
bits=${4:-32}

work=$(mktemp -d "${TMPDIR:-/tmp}/display-switches.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/game"
for f in "$source_dir"/*; do
    case "$(basename "$f")" in ZorvanOne | *.log | options.cfg | Players.dat) continue ;; esac
    cp -r "$f" "$work/game/"
done
printf '<PlayersListXML CurrentPlayer="0">\r\n<Player Name="Bench"/>\r\n</PlayersListXML>\r\n' \
    >"$work/game/Players.dat"
printf '[Options]\r\nFullScreenMode=0\r\nBitsPerPixel=%s\r\n' "$bits" >"$work/game/options.cfg"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(tr -d ' \n' <"$work/display")"
DISPLAY=$display matchbox-window-manager -use_titlebar no 2>"$work/wm.err" &
pids+=($!)
sleep 0.5

# Two switches to warm up, a mark, the rest, a mark.
{
    echo "wait 3000"
    for i in $(seq "$switches"); do
        echo "key Enter alt"
        echo "wait 300"
        [ "$i" -eq 2 ] && echo "state $work/warm.json"
    done
    echo "wait 500"
    echo "state $work/end.json"
    echo "wait forever"
} >"$work/script.txt"

DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$exe" --game-dir "$work/game" \
    --seed 7 --script "$work/script.txt" >"$work/game.out" 2>"$work/game.err" &
game=$!
pids+=($game)

rss() { awk '/^VmRSS/ {print $2}' "/proc/$game/status"; }
wait_for() {
    for _ in $(seq 1200); do
        [ -s "$1" ] && return 0
        kill -0 "$game" 2>/dev/null || { echo "the game ended early" >&2; cat "$work/game.err" >&2; exit 1; }
        sleep 0.1
    done
    echo "timed out waiting for $1" >&2
    exit 1
}
wait_for "$work/warm.json"
warm=$(rss)
wait_for "$work/end.json"
end=$(rss)
log="$work/game/ZorvanOne.log"
grep -c "Display mode FullScreen=" "$log" | xargs echo "switches logged:"
grep -o "in [0-9]* ms\." "$log" | tr -dc '0-9\n' | sort -n |
    awk '{a[NR]=$1} END {if (NR) printf "switch time: median %d ms, longest %d ms\n", a[int((NR+1)/2)], a[NR]}'
grep -c "Exception" "$log" | xargs echo "exceptions in the log:" || true
awk -v w="$warm" -v e="$end" -v n="$switches" \
    'BEGIN { printf "resident memory: %.1f MB after 2 switches, %.1f MB after %d (growth %.1f MB)\n", w/1024, e/1024, n, (e-w)/1024 }'
