#!/usr/bin/env bash
# CPU cost of the game in a real window: starts the game under Xvfb on a copy of a built game
# folder, lets it settle, then reads the CPU time the process used over 20 seconds.
#   bench/window_cpu.sh GAME_EXE GAME_DIR [title|level|fullscreen-title] [SECONDS]
# Prints "SCENE: N.N % of one core over S s". Use a Release build: the sanitizers' cost is no
# measure of the game's. Needs Xvfb (tools/deps.sh installs it).
set -euo pipefail
exe=$(realpath "$1")
source_dir=$(realpath "$2")
scene=${3:-title}
seconds=${4:-20}
settle=6

work=$(mktemp -d "${TMPDIR:-/tmp}/window-cpu.XXXXXX")
server_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The game's data without its logs; one player, so that the title shows without asking a name.
mkdir "$work/game"
for f in "$source_dir"/*; do
    case "$(basename "$f")" in ZorvanOne | *.log | options.cfg | Players.dat) continue ;; esac
    cp -r "$f" "$work/game/"
done
printf '<PlayersListXML CurrentPlayer="0">\r\n<Player Name="Bench"/>\r\n</PlayersListXML>\r\n' \
    >"$work/game/Players.dat"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
server_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(tr -d ' \n' <"$work/display")"

args=(--game-dir "$work/game" --seed 7)
case "$scene" in
    title) args+=(--window) ;;
    fullscreen-title) args+=(--fullscreen) ;;
    level) args+=(--window --play-level 1:0) ;;
    *) echo "unknown scene $scene" >&2; exit 2 ;;
esac
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$exe" "${args[@]}" \
    >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
sleep "$settle"
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended early" >&2; cat "$work/game.err" >&2; exit 1; }
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)
awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$seconds" -v scene="$scene" \
    'BEGIN { printf "%s: %.1f %% of one core over %d s\n", scene, (a - b) / hz / s * 100, s }'
