#!/usr/bin/env bash
# Kills a game that saves its state every tick at random moments, again and
# again, and checks after every kill that the state file still loads whole
# (the last state or the one before it, never a mixture or nothing) and that
# nothing else in the data folder was damaged.
#
#   kill_while_saving.sh QSPLAY QSTOOL [KILLS]     (default 200)
set -euo pipefail

qsplay=$1
qstool=$2
kills=${3:-200}

work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
game=$work/game
data=$work/data
mkdir -p "$game" "$data"

# N counts the ticks across runs: the screen's exShow loads the state, every
# tick adds one, saves the state and writes the settings. PAD, different
# every tick, makes each save some 20 KB, so that kills land inside writes.
cat > "$work/game.yaml" <<'YAML'
class: TQSDB
properties:
  Key: 1
  Id: KillWhileSaving
  CurKey: 10
  InitScreen: 2
  FileRS: save.dat
  IniFile: game.ini
  Version: 1
  exInit: |
    N := 0;
    PAD := '';
    BASE := 'state';
    I := 0;
    WHILE I < 12 DO BEGIN BASE := BASE + BASE; I := I + 1; END;
  exProcess: |
    N := N + 1;
    PAD := IntToStr(N) + BASE;
    SaveState(0);
    SetIni('Run', 'N', IntToStr(N));
children:
  - class: TQSScreen
    properties:
      Key: 2
      Id: MAIN
      SizeX: 1024
      SizeY: 768
      exShow: |
        LoadState(0);
YAML
"$qstool" build "$work/game.yaml" -o "$game/game.qsf"

args=(--headless --skip-intro --data-dir "$data")
run() {  # run ARGS...: the game against the data folder, stderr to $work/err
  "$qsplay" "${args[@]}" "$@" "$game" 2> "$work/err"
}

# The N of the root in a live dump (the root's variables come first).
dump_n() {
  tr -d ' \n' < "$1" | grep -o '"name":"N","kind":"[A-Za-z]*","value":[0-9]*' | head -n 1 | grep -o '[0-9]*$'
}

fail() {
  echo "kill_while_saving: $*" >&2
  ls -la "$data" >&2
  cat "$work/err" >&2 || true
  exit 1
}

check_state() {  # after a run: no state discarded, nothing unexpected kept
  if grep -q "state file" "$work/err"; then fail "the state file did not load whole"; fi
  [ ! -e "$data/save.dat.bad" ] || fail "a state file was discarded"
  for f in "$data"/*; do
    case ${f##*/} in
      save.dat|game.ini|save.dat.tmp-??????|game.ini.tmp-??????) ;;
      *) fail "unexpected file ${f##*/}" ;;
    esac
  done
  if [ -s "$data/game.ini" ]; then
    grep -q '^N *= *[0-9][0-9]*' "$data/game.ini" || fail "the settings file is damaged"
  fi
}

# How long a run takes to reach its first ticks sets the range of the kills.
start=$(date +%s%N)
run --ticks 3 --dump "3:$work/first.json" || fail "the game does not run"
span_ms=$(( ($(date +%s%N) - start) / 1000000 + 300 ))
check_state
last=$(dump_n "$work/first.json")
[ -n "$last" ] || fail "no N in the dump"

for ((i = 1; i <= kills; i++)); do
  rm -f "$work/d.json"
  # The player itself in the background, so that the kill reaches it.
  "$qsplay" "${args[@]}" --ticks 1000000 --dump "1:$work/d.json" "$game" 2> "$work/err" &
  pid=$!
  delay=$(( RANDOM % span_ms ))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  check_state
  # A run that got as far as its first tick saved N one above what it
  # loaded: every later run must load at least that.
  if [ -s "$work/d.json" ]; then
    n=$(dump_n "$work/d.json")
    [ -n "$n" ] || fail "no N in the dump of run $i"
    [ "$n" -gt "$last" ] || fail "run $i loaded an older state ($n after $last)"
    last=$n
  fi
done

# A last, whole run clears what the kills left beside the files.
run --ticks 2 --dump "2:$work/end.json" || fail "the game does not run after the kills"
check_state
n=$(dump_n "$work/end.json")
[ "$n" -gt "$last" ] || fail "the last run loaded an older state ($n after $last)"
left=$(ls "$data" | sort | tr '\n' ' ')
[ "$left" = "game.ini save.dat " ] || fail "left in the data folder: $left"
echo "kill_while_saving: $kills kills, state counted to $n, always loaded whole"
