#!/usr/bin/env bash
# Soak: plays a game headless for many ticks under random mouse and keyboard
# input and shows its resident memory as the run goes on, against the
# memory at tick 1 000 (the goal: the end within 1.2x of it).
#
#   bench/soak.sh QSPLAY GAME [TICKS] [SEED]
#
# A screenshot every 10 000 ticks marks where the run is; the resident set
# is read from /proc as each one appears. Escape is left out of the input,
# since on the example's menu it ends the game.
set -euo pipefail

qsplay=${1:?usage: soak.sh QSPLAY GAME [TICKS] [SEED]}
game=${2:?usage: soak.sh QSPLAY GAME [TICKS] [SEED]}
ticks=${3:-100000}
seed=${4:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v ticks="$ticks" -v seed="$seed" 'BEGIN {
  srand(seed)
  split("13 32 8 9 37 38 39 40 36 35 65 90", keys, " ")
  for (t = 1; t < ticks; ++t) {
    x = int(rand() * 1024); y = int(rand() * 768); r = rand()
    if (r < 0.05) print t, "click", x, y
    else if (r < 0.06) print t, "down", x, y, (rand() < 0.5 ? "left" : "right")
    else if (r < 0.07) print t, "up", x, y
    else if (r < 0.08) print t, "char", 48 + int(rand() * 75)
    else if (r < 0.085) print t, "key", keys[1 + int(rand() * 12)]
    else if (r < 0.086) print t, "activate", (rand() < 0.5 ? 0 : 1)
    else if (r < 0.6) print t, "move", x, y
  }
}' > "$work/input.txt"

marks=(1000)
for ((m = 10000; m < ticks; m += 10000)); do marks+=("$m"); done
marks+=($((ticks - 10)))
shots=()
for m in "${marks[@]}"; do shots+=(--screenshot "$m:$work/at-$m.png"); done

mkdir -p "$work/data"
start=$(date +%s)
"$qsplay" --headless --skip-intro --ticks "$ticks" --seed "$seed" --input "$work/input.txt" \
  --data-dir "$work/data" "${shots[@]}" "$game" 2> "$work/stderr.txt" &
pid=$!

kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status" 2> /dev/null || true; }
printf '%8s %10s %10s %8s\n' tick rss_kb peak_kb ratio
base=
for m in "${marks[@]}"; do
  while [[ ! -e "$work/at-$m.png" ]] && kill -0 "$pid" 2> /dev/null; do sleep 0.01; done
  rss=$(kb VmRSS)
  peak=$(kb VmHWM)
  [[ -n "$rss" ]] || { echo "the player ended before tick $m" >&2; break; }
  base=${base:-$rss}
  printf '%8d %10d %10d %8.3f\n' "$m" "$rss" "$peak" "$(echo "$rss / $base" | bc -l)"
done
status=0
wait "$pid" || status=$?
echo "ticks: $ticks, seed: $seed, status: $status, seconds: $(($(date +%s) - start))," \
  "stderr lines: $(wc -l < "$work/stderr.txt")"
sort "$work/stderr.txt" | uniq -c | sort -rn | head -5
