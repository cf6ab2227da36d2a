#!/usr/bin/env bash
# Runs the game in a real window under Xvfb with Mesa's software GL on two cores and prints
# what a player's machine pays for it: CPU while a piece falls, peak memory, the time from the
# start of the process to its first shown frame (builds that say "first frame shown"), and the
# CPU of a launch with its first two seconds.
#   tools/perf/window-figures.sh [BINARY] [SECONDS]
# Needs xvfb (scripts/deps.sh installs it). The art cache is warmed by a first launch, unless
# STACKFALL_ARGS holds --no-art-cache. Keeps its data and cache in a temporary directory.
set -euo pipefail
binary=${1:-build/stackfall}
seconds=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" LIBGL_ALWAYS_SOFTWARE=1
args=(--window 540x960 --scene CLASSIC --data-dir "$work/data" --ads off ${STACKFALL_ARGS:-})
ticks=$(getconf CLK_TCK)

# A display of our own: Xvfb picks a free number and says which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One launch to warm the art cache and the disk.
taskset -c 0,1 "$binary" "${args[@]}" >/dev/null 2>&1 &
pid=$!; sleep 3; kill "$pid"; wait "$pid" 2>/dev/null || true

# Start to first frame, five times (the best and the middle one tell load from cost): from the
# moment the process is started to its "first frame shown" line, said right after the present.
starts=()
for _ in 1 2 3 4 5; do
  rm -f "$work/seen"
  start=$(date +%s%N)
  # The game's own lines go through a reader that notes the time of that line and reads on.
  taskset -c 0,1 "$binary" "${args[@]}" 2> >(while IFS= read -r line; do
    [[ $line == *"first frame shown"* && ! -s "$work/seen" ]] && date +%s%N >"$work/seen"
  done) >/dev/null &
  pid=$!
  for _ in $(seq 1 500); do
    [ -s "$work/seen" ] && break
    sleep 0.02
  done
  [ -s "$work/seen" ] && starts+=($(( ($(cat "$work/seen") - start) / 1000000 )))
  kill "$pid"; wait "$pid" 2>/dev/null || true
done

taskset -c 0,1 "$binary" "${args[@]}" >/dev/null 2>&1 &
pid=$!
sleep 2
launch_cpu=$(cpu_of "$pid")
before=$(cpu_of "$pid")
sleep "$seconds"
after=$(cpu_of "$pid")
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill "$pid"; wait "$pid" 2>/dev/null || true

awk -v b="$before" -v a="$after" -v s="$seconds" -v t="$ticks" \
    'BEGIN { printf "CPU while falling: %.1f %% of a core\n", 100 * (a - b) / t / s }'
awk -v p="$peak" 'BEGIN { printf "peak memory: %.0f MiB\n", p / 1024 }'
awk -v c="$launch_cpu" -v t="$ticks" 'BEGIN { printf "CPU of the launch and its first 2 s: %.2f s\n", c / t }'
sorted=$(printf '%s\n' "${starts[@]}" | sort -n | tr '\n' ' ')
echo "start to first frame, ms (five starts, sorted): $sorted"
