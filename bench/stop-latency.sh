#!/usr/bin/env bash
# How Stop behaves in the window program, on real processes: the program under Xvfb, driven by
# xdotool, against quex-sim on a pseudo-terminal. One table: a row per situation the axis is
# stopped in, a column per way of stopping it, each cell "press-to-byte ms / axis stopped".
#
#   bench/stop-latency.sh --quex PATH --sim PATH [--label NAME]
#                         [--quex PATH2 --sim PATH2 --label NAME2]...
#                         [--modes m1,m2,...] [--ways w1,w2,...] [--resources DIR] [--keep DIR]
#                         [--shots]
#
# Each --quex starts a build; the --sim and --label after it belong to that build (a --sim given
# before the first --quex serves every build without one of its own). The builds take turns cell
# by cell, so that all of them see the same load on the machine. --keep DIR keeps each cell's
# files (traffic log, the drive's read trace, the program's output) in DIR; with --shots also a
# picture of the screen just before each press (it costs time: for looking, not for measuring).
#
# Situations (--modes), one drive at 19200 baud unless said otherwise:
#   jog      the manual window jogs the axis ("Rechts-langsam", hold to jog off)
#   write    jogging, then "Programm in QUEX Speichern" of a 300-line program; the stop 0.6 s
#            after the overwrite question is answered
#   encoder  "Encoder Auto Setup" (Parameter > QUEX Parameter); the stop 0.3 s into its test move
#            (a drive with a 500-line encoder; the override at 10 % makes the move last 6 s)
#   search   jogging, then "QUEX Automatisch suchen"; the stop 0.6 s into the search
#   read     jogging, then "neu aus QUEX Lesen"; the stop 0.4 s into the read
#   master   drives 1 and 200; "Master > ON", and the master's program jogs drive 200
#   rs485    two drives on an RS485 line, both jogged from the manual window
#   pulled   jogging, the adapter pulled (quex-sim's "remove"), the stop pressed, the adapter
#            back ("return") 0.5 s later; the clock runs from the return
# Ways (--ways): button (Stop in the manual window), f12, esc (in the program editor),
# close (the manual window closed), exit (the main window closed, which ends the program).
# Not among the defaults: beenden ("Beenden" in the main window's menu bar; it is disabled while
# the parameters are read and while a search runs, when closing the window is the way out).
#
# Each cell starts a fresh drive and a fresh program, brings the axis into its situation, stops it
# one way and ends both:
# - press: the moment the X server is handed the decisive input event (the key press; for a
#   click the button release, which is what a push button and a menu-bar item act on), taken from
#   xdotool's own write of the XTEST request (strace); for closing a window the moment
#   WM_DELETE_WINDOW is sent to it (as a window manager's close button does). With the adapter
#   pulled the clock starts instead when the adapter comes back.
# - byte: the moment the drive reads "#<address>s\r" from its terminal (strace on quex-sim's
#   reads), the first one after the press. "none": no stop reached the drive within 3 s.
# - axis stopped: the drives' positions from the control socket's "status", 1.0 s and 1.3 s
#   after the press: "yes" when no drive moves between the two.
# - "stood": the situation had already stopped the axis itself before the press (a program write
#   stops a jog first); "?": the situation could not be brought about (the axis never moved);
#   "-": the way does not exist there (master mode hides the manual window; a parameter read shows
#   the table in place of the program editor).
#
# Needs Xvfb, xdotool, strace and perl (apt-get install xvfb xdotool strace).
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
resources="$here/resources"
all_modes=(jog write encoder search read master rs485 pulled)
all_ways=(button f12 esc close exit beenden)
modes=("${all_modes[@]}")
ways=(button f12 esc close exit)
keep=""
shots=0
quexes=() sims=() labels=()
default_sim=""

usage() { sed -n '2,34p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --quex) quexes+=("$2"); sims+=(""); labels+=(""); shift 2 ;;
    --sim)
      if [ ${#quexes[@]} -eq 0 ]; then default_sim=$2; else sims[-1]=$2; fi
      shift 2 ;;
    --label) [ ${#quexes[@]} -gt 0 ] || usage; labels[-1]=$2; shift 2 ;;
    --modes) IFS=, read -ra modes <<< "$2"; shift 2 ;;
    --ways) IFS=, read -ra ways <<< "$2"; shift 2 ;;
    --resources) resources=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --shots) shots=1; shift ;;
    -h|--help) usage ;;
    *) echo "stop-latency: unknown option $1" >&2; usage ;;
  esac
done
[ ${#quexes[@]} -gt 0 ] || usage
for i in "${!quexes[@]}"; do
  [ -n "${sims[i]}" ] || sims[i]=$default_sim
  [ -n "${labels[i]}" ] || labels[i]="build$((i + 1))"
  for f in "${quexes[i]}" "${sims[i]}"; do
    [ -n "$f" ] && [ -x "$f" ] || { echo "stop-latency: not an executable: '$f' (every --quex needs a --sim)" >&2; exit 2; }
  done
done
for m in "${modes[@]}"; do [[ " ${all_modes[*]} " == *" $m "* ]] || { echo "stop-latency: unknown mode $m" >&2; exit 2; }; done
for w in "${ways[@]}"; do [[ " ${all_ways[*]} " == *" $w "* ]] || { echo "stop-latency: unknown way $w" >&2; exit 2; }; done
for tool in Xvfb xdotool strace perl; do
  command -v "$tool" > /dev/null || { echo "stop-latency: $tool not found (apt-get install xvfb xdotool strace)" >&2; exit 2; }
done
[ -f "$resources/QUEX-Texte.ini" ] || { echo "stop-latency: no QUEX-Texte.ini in $resources (--resources DIR)" >&2; exit 2; }
[ "${BASH_VERSINFO[0]}" -ge 5 ] || { echo "stop-latency: needs bash 5 (EPOCHREALTIME)" >&2; exit 2; }

work=$(mktemp -d /tmp/stop-latency.XXXXXX)
xpid="" simpid="" quexpid="" tracepid="" next_simpid="" next_quexpid="" next_tracepid=""
cleanup() {
  for p in "$quexpid" "$simpid" "$tracepid" "$next_quexpid" "$next_simpid" "$next_tracepid" "$xpid"; do
    [ -n "$p" ] && kill "$p" 2> /dev/null || true
  done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ------------------------------------------------------------------ helpers of our own

# ctl SOCKET LINE: one control line to quex-sim; prints "T <epoch>" (when it was sent), then the
# answer. close WINDOW DISPLAY: WM_DELETE_WINDOW to a window, as a window manager's close
# button sends it; prints "T <epoch>".
cat > "$work/xhelp.pl" << 'EOF'
use strict; use warnings;
use IO::Socket::UNIX; use Time::HiRes qw(time);
my $op = shift;
sub rd { my ($s, $n) = @_; my $b = '';
  while (length($b) < $n) { my $r = sysread($s, $b, $n - length($b), length($b)); die "X closed the connection\n" unless $r; }
  return $b; }
if ($op eq 'ctl') {
  my ($path, $cmd) = @ARGV;
  my $s = IO::Socket::UNIX->new(Type => SOCK_STREAM, Peer => $path) or die "no control socket $path\n";
  my $t = time; syswrite($s, "$cmd\n");
  my $out = ''; my $rin = ''; vec($rin, fileno($s), 1) = 1;
  while (select(my $r = $rin, undef, undef, $out eq '' ? 2 : 0.03)) {
    my $n = sysread($s, my $b, 4096); last unless $n; $out .= $b; }
  printf "T %.6f\n%s", $t, $out;
} elsif ($op eq 'close') {
  my ($win, $disp) = @ARGV;
  my $s = IO::Socket::UNIX->new(Type => SOCK_STREAM, Peer => "/tmp/.X11-unix/X$disp") or die "no X display :$disp\n";
  syswrite($s, pack('A1 x S S S S x2', 'l', 11, 0, 0, 0));
  my $h = rd($s, 8); rd($s, unpack('x6 S', $h) * 4);
  die "X refused the connection\n" unless unpack('C', $h) == 1;
  my @atom;
  for my $name ('WM_PROTOCOLS', 'WM_DELETE_WINDOW') {
    my $pad = (4 - length($name) % 4) % 4;
    syswrite($s, pack('C C S S x2', 16, 0, 2 + (length($name) + $pad) / 4, length($name)) . $name . ("\0" x $pad));
    my $r = rd($s, 32); die "InternAtom $name failed\n" unless unpack('C', $r) == 1;
    push @atom, unpack('x8 L', $r);
  }
  my $event = pack('C C S L L L L L L L', 33, 32, 0, $win, $atom[0], $atom[1], 0, 0, 0, 0);
  my $t = time;
  syswrite($s, pack('C C S L L', 25, 0, 11, $win, 0) . $event);
  syswrite($s, pack('C x S', 43, 1)); rd($s, 32); # a round trip: the event has been delivered
  printf "T %.6f\n", $t;
}
EOF
xhelp() { perl "$work/xhelp.pl" "$@"; }

# ------------------------------------------------------------------ the X server

xfile="$work/xdisplay"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5> "$xfile" 2> "$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do grep -q . "$xfile" 2> /dev/null && break; sleep 0.05; done
xnum=$(tr -dc 0-9 < "$xfile")
[ -n "$xnum" ] || { echo "stop-latency: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$xnum"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

now() { printf '%s' "$EPOCHREALTIME"; }
# Seconds from epoch a to b, as whole milliseconds.
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%d", (b - a) * 1000 + (b >= a ? 0.5 : -0.5) }'; }
sleep_until() { local d; d=$(awk -v t="$1" -v n="$EPOCHREALTIME" 'BEGIN { d = t - n; if (d > 0) printf "%.3f", d }'); [ -z "$d" ] || sleep "$d"; }
later() { awk -v t="$1" -v s="$2" 'BEGIN { printf "%.6f", t + s }'; }

# The first visible window of the program whose name matches; waits up to $2 seconds.
window() {
  local id="" deadline; deadline=$(later "$(now)" "${2:-8}")
  while :; do
    id=$(xdotool search --all --pid "$quexpid" --onlyvisible --name "$1" 2> /dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ "$(awk -v d="$deadline" -v n="$EPOCHREALTIME" 'BEGIN { print (n > d) }')" = 1 ] && return 1
    sleep 0.05
  done
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep "${4:-0.25}"; }
key() { xdotool key "$1"; sleep "${2:-0.15}"; }

# Runs xdotool under strace and prints when its XTEST request of the given event type went to
# the X server (2 key press, 5 button release).
timed_xdotool() {
  local type=$1; shift
  strace -ttt -s 256 -e trace=write,writev -o "$cell/xdo.trace" xdotool "$@"
  grep -m1 -E "\\\\[0-7]{3}\\\\0{0,2}2\\\\t\\\\0{1,3}\\\\0{0,2}$type" "$cell/xdo.trace" | awk '{ print $1 }'
}

# The first time at or after $1 that the drive read a stop, or nothing.
stop_read_after() {
  awk -v t="$1" '$1 >= t && /read\(/ && /#([0-9]+|\*)s\\r/ { print $1; exit }' "$cell/sim.trace" 2> /dev/null
}
# Waits up to $2 seconds for the drive to have read text matching the regular expression $1.
drive_read() {
  local deadline; deadline=$(later "$(now)" "$2")
  while ! grep -qE "$1" "$cell/sim.trace" 2> /dev/null; do
    [ "$(awk -v d="$deadline" -v n="$EPOCHREALTIME" 'BEGIN { print (n > d) }')" = 1 ] && return 1
    sleep 0.03
  done
}
# "address position" per drive, from the control socket.
positions() { xhelp ctl "$cell/ctl" status | awk '$1 == "drive" { print $2, $6 }'; }
# The drives whose position differs between two "positions" answers.
moved() { awk 'NR == FNR { p[$1] = $2; next } ($1 in p) && p[$1] != $2 { print $1 }' <(echo "$1") <(echo "$2"); }

# ------------------------------------------------------------------ one cell

ini() { # drives (comma list), RS485 0|1
  local n; n=$(tr ',' '\n' <<< "$1" | wc -l)
  printf 'QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\nHardwarehandshake=0\r\nAnzahl QUEX=%s\r\nQUEXNr=%s\r\nRS485=%s\r\nQUEX_HILFE=\r\nQUEX_HELP=\r\n' "$n" "$1" "$2"
}

# Prepares a cell's folder and starts its drive (with strace on its reads) and the program, and
# returns at once; the program connects meanwhile. Sets next_cell, next_simpid, next_tracepid,
# next_quexpid.
launch() { # folder mode quex sim
  local dir=$1 mode=$2 q=$3 s=$4 simopts=() drives="1" rs485=0 n
  mkdir -p "$dir"
  case $mode in
    encoder)
      # The override at 10 % makes the set-up's test move (one turn at 100 U/min) last 6 s, so
      # that a stop shows in the position a second later.
      printf '[drive 1]\nP108=10\n' > "$dir/eeprom.img"
      simopts=(--drive 1:19200 --encoder 500 --eeprom "$dir/eeprom.img") ;;
    master)
      # The master, drive 200, holds a program that jogs it until stopped.
      printf '[drive 2]\nP1050=200\n[program 2]\nON\nrs\nL1\nD=10\nGT 1\n' > "$dir/eeprom.img"
      simopts=(--drive 1:19200 --drive 200:19200 --eeprom "$dir/eeprom.img"); drives="1,200" ;;
    rs485) simopts=(--rs485 --drive 1:19200 --drive 2:19200); drives="1,2"; rs485=1 ;;
    *) simopts=(--drive 1:19200) ;;
  esac
  ini "$drives" "$rs485" > "$dir/QUEX.ini"
  if [ "$mode" = write ]; then
    for n in $(seq 1 300); do printf 'W=%d\r\n' "$n"; done > "$dir/p300.prg"
  fi
  for f in QUEX-Texte.ini Par-dt.ini Par-engl.ini splash.jpg; do
    [ -f "$resources/$f" ] && cp "$resources/$f" "$dir/"
  done
  (cd "$dir" && exec "$s" --ports-file QUEX-Ports.ini --com 1 --control "$dir/ctl" "${simopts[@]}" > sim.out 2>&1) &
  next_simpid=$!
  for _ in $(seq 100); do grep -q '^COM1=' "$dir/QUEX-Ports.ini" 2> /dev/null && [ -S "$dir/ctl" ] && break; sleep 0.03; done
  strace -ttt -s 4096 -e trace=read -o "$dir/sim.trace" -p "$next_simpid" 2> "$dir/strace.err" &
  next_tracepid=$!
  for _ in $(seq 100); do grep -q attached "$dir/strace.err" 2> /dev/null && break; sleep 0.02; done
  (cd "$dir" && XDG_CONFIG_HOME="$dir/config" exec "$q" --traffic-log "$dir/traffic.log" > quex.out 2>&1) &
  next_quexpid=$!
  next_cell=$dir
}

# The launched cell becomes the current one.
take_next() {
  cell=$next_cell simpid=$next_simpid tracepid=$next_tracepid quexpid=$next_quexpid
  next_cell="" next_simpid="" next_tracepid="" next_quexpid=""
}

stop_processes() {
  for p in "$quexpid" "$simpid"; do [ -n "$p" ] && kill -KILL "$p" 2> /dev/null; done
  for p in "$quexpid" "$simpid" "$tracepid"; do [ -n "$p" ] && wait "$p" 2> /dev/null; done
  quexpid="" simpid="" tracepid=""
}

open_manual() {
  xdotool windowfocus --sync "$main"; key alt+m 0.05
  manual=$(window 'Manuell Verfahren') || return 1
  # Out of the way of the main window's menu bar.
  xdotool windowmove "$manual" 0 524; sleep 0.15
}
# Power on and "Rechts-langsam".
jog_right() { click "$manual" 57 20 0.2; click "$manual" 157 46 0.2; }
# The program editor shown and holding the focus (Programm > Neu).
editor_focus() { click "$main" 105 8 0.25; key n 0.3; click "$main" 100 200 0.15; }

# Runs one cell; leaves "ms|axis" in cell_result. ms: press to the first stop the drive read,
# "none" when none came within 3 s. axis: "yes" when every drive that moved just before the
# press stands still a second later, else "no"; "stood" when the situation itself had stopped
# the axis before the press; "?" when the axis never moved.
run_cell() { # mode way
  local mode=$1 way=$2
  # Connected: the parameters are read and the status poll runs.
  drive_read 'P51\?' 20 || { fail "did not connect"; return; }
  main=$(window 'QUEX/NQUEX') || { fail "no main window"; return; }
  sleep 0.1

  [ "$way" = esc ] && [ "$mode" != write ] && editor_focus
  if [ "$mode" = write ]; then
    # Programm > File öffnen: the 300 lines into the editor.
    click "$main" 105 8 0.25; key f 0.05
    local dialog; dialog=$(window '^Öffnen$') || { fail "no file dialog"; return; }
    xdotool windowfocus --sync "$dialog"; xdotool type --delay 5 p300.prg; key Return 0.4
    click "$main" 100 200 0.15
  fi
  [ "$mode" = master ] || open_manual || { fail "no manual window"; return; }

  case $mode in
    jog|write|search|read|pulled) jog_right ;;
    rs485)
      jog_right
      # The address choice: the second drive, then jog it too.
      click "$manual" 292 19 0.25; key Down 0.1; key Return 0.3
      jog_right ;;
  esac
  local before t_at
  before=$(positions)
  case $mode in
    jog) t_at=$(later "$(now)" 0.6) ;;
    rs485) t_at=$(later "$(now)" 0.5) ;;
    write)
      click "$main" 503 117 0.05 # "Programm in QUEX Speichern"
      local question; question=$(window 'Speichern Programm in QUEX' 5) || { fail "no overwrite question"; return; }
      xdotool windowfocus --sync "$question"; xdotool key Return
      t_at=$(later "$(now)" 0.6) ;;
    encoder)
      # Parameter > QUEX Parameter > Encoder Auto Setup; the stop comes during the test move.
      click "$main" 182 8 0.25; click "$main" 224 51 0.25; click "$main" 477 139 0.05
      drive_read 'W=360 E' 8 || { fail "set-up did not start"; return; }
      before=$(positions); t_at=$(later "$(now)" 0.3) ;;
    search) # Parameter > Schnittstelle > QUEX Automatisch suchen
      click "$main" 182 8 0.25; key s 0.15; xdotool key a; t_at=$(later "$(now)" 0.6) ;;
    read) # Parameter > QUEX Parameter > neu aus QUEX Lesen
      click "$main" 182 8 0.25; click "$main" 224 51 0.25; xdotool mousemove --window "$main" 452 95 click 1
      t_at=$(later "$(now)" 0.4) ;;
    master) # Master > ON
      click "$main" 309 8 0.25; click "$main" 322 29 0.05; t_at=$(later "$(now)" 1.0) ;;
    pulled)
      sleep 0.3; xhelp ctl "$cell/ctl" remove > /dev/null; t_at=$(later "$(now)" 1.0) ;;
  esac

  sleep_until "$(later "$t_at" -0.3)"
  local mid0; mid0=$(positions)
  # The pointer goes to where the press will be and the button goes down; the release is timed.
  case $way in
    button) xdotool mousemove --window "$manual" 157 124 mousedown 1 ;;
    beenden) xdotool mousemove --window "$main" 522 8 mousedown 1 ;;
    f12|esc) xdotool windowfocus --sync "$main" ;;
  esac
  sleep_until "$(later "$t_at" -0.05)"
  local mid; mid=$(positions)
  [ "$shots" = 1 ] && import -window root "$cell/before-press.png"
  local t_press=""
  case $way in
    button|beenden) t_press=$(timed_xdotool 5 mouseup 1) ;;
    f12) t_press=$(timed_xdotool 2 key F12) ;;
    esc) t_press=$(timed_xdotool 2 key Escape) ;;
    close) t_press=$(xhelp close "$manual" "$xnum" | awk '/^T/ { print $2 }') ;;
    exit) t_press=$(xhelp close "$main" "$xnum" | awk '/^T/ { print $2 }') ;;
  esac
  [ -n "$t_press" ] || { fail "press not seen"; return; }
  local t_ref=$t_press
  if [ "$mode" = pulled ]; then
    sleep 0.5
    t_ref=$(xhelp ctl "$cell/ctl" return | awk '/^T/ { print $2 }')
  fi
  # The next cell starts while this one waits for its axis (its program takes seconds to
  # connect); the stops here have long been read by then.
  sleep_until "$(later "$t_ref" 0.3)"
  next_hook
  sleep_until "$(later "$t_ref" 1.0)"
  local p1; p1=$(positions); sleep_until "$(later "$t_ref" 1.3)"
  local p2; p2=$(positions)
  local t_byte; t_byte=$(stop_read_after "$t_ref")
  local ms="none"
  [ -n "$t_byte" ] && [ "$(awk -v a="$t_ref" -v b="$t_byte" 'BEGIN { print (b - a <= 3) }')" = 1 ] && ms="$(ms_between "$t_ref" "$t_byte") ms"
  printf 'before %s\nmid0 %s\nmid %s\np1 %s\np2 %s\npress %s ref %s byte %s\n' "$before" "$mid0" "$mid" "$p1" "$p2" "$t_press" "$t_ref" "$t_byte"
  local axis
  if [ -n "$(moved "$mid0" "$mid")" ]; then
    if [ -z "$(moved "$p1" "$p2")" ]; then axis=yes; else axis=no; fi
  elif [ -n "$(moved "$before" "$mid")" ]; then
    axis=stood
  else
    axis="?"
  fi
  cell_result="$ms|$axis"
}
fail() { cell_result="?|?"; echo "$1" > "$cell/failed"; }
# Called once per cell, when its press is over: launches the next cell if there is one.
next_hook() {
  [ -z "$next_cell" ] && [ "$k" -lt $((${#plan[@]} - 1)) ] || return 0
  local spec=${plan[k + 1]} m w i
  IFS=' ' read -r m w i <<< "$spec"
  launch "$work/$m-$w-${labels[i]}" "$m" "${quexes[i]}" "${sims[i]}"
}

# Master mode hides the manual window; a parameter read shows the table in place of the editor.
applies() { # mode way
  [ "$1" = master ] && { [ "$2" = button ] || [ "$2" = close ]; } && return 1
  [ "$1" = read ] && [ "$2" = esc ] && return 1
  return 0
}

# ------------------------------------------------------------------ the runs

declare -A result
plan=()
for m in "${modes[@]}"; do
  for w in "${ways[@]}"; do
    for i in "${!quexes[@]}"; do
      if applies "$m" "$w"; then plan+=("$m $w $i"); else result[$m,$w,$i]="-"; fi
    done
  done
done
total=${#plan[@]}
echo "machine: $(nproc) cores; load average at start: $(cut -d' ' -f1-3 /proc/loadavg); $total runs" >&2
started=$SECONDS
next_cell="" cell=""
for k in "${!plan[@]}"; do
  IFS=' ' read -r m w i <<< "${plan[k]}"
  for attempt in 1 2; do
    [ -n "$next_cell" ] || launch "$work/$m-$w-${labels[i]}" "$m" "${quexes[i]}" "${sims[i]}"
    take_next
    main="" manual="" cell_result="?|?"
    rm -f "$cell/failed"
    run_cell "$m" "$w" > "$cell/bench.log" 2>&1
    stop_processes
    # A run whose program never connected (a drive ended from outside, say) is run once more.
    if [ -f "$cell/failed" ] && [ "$(cat "$cell/failed")" = "did not connect" ] && [ $attempt = 1 ]; then
      rm -rf "$cell"
      continue
    fi
    break
  done
  result[$m,$w,$i]="${cell_result%%|*} / ${cell_result#*|}"
  [ -f "$cell/failed" ] && result[$m,$w,$i]="? ($(cat "$cell/failed"))"
  printf '[%2d/%d %3ds] %-8s %-7s %-10s %s\n' "$((k + 1))" "$total" "$((SECONDS - started))" "$m" "$w" "${labels[i]}" "${result[$m,$w,$i]}" >&2
  if [ -n "$keep" ]; then mkdir -p "$keep"; rm -rf "${keep:?}/${cell##*/}"; cp -r "$cell" "$keep/"; fi
  rm -rf "$cell"
done

# ------------------------------------------------------------------ the table

declare -A mode_name=([jog]="idle jogging" [write]="program write (300 lines)" [encoder]="Encoder Auto Setup"
  [search]="drive search, jogging" [read]="parameter read, jogging" [master]="master mode"
  [rs485]="RS485, two drives jogging" [pulled]="adapter pulled (from return)")
declare -A way_name=([button]="Stop button" [f12]="F12" [esc]="Esc in editor" [close]="close manual"
  [exit]="close main (exit)" [beenden]="Beenden")
width=17
rowname=38
printf '\n%-*s' "$rowname" "press-to-byte / axis stopped"
for w in "${ways[@]}"; do printf ' | %-*s' "$width" "${way_name[$w]}"; done
printf '\n%s' "$(printf '%*s' "$rowname" '' | tr ' ' '-')"
for w in "${ways[@]}"; do printf -- '-+-%s' "$(printf '%*s' "$width" '' | tr ' ' '-')"; done
echo
for m in "${modes[@]}"; do
  for i in "${!quexes[@]}"; do
    name="${mode_name[$m]}"
    [ ${#quexes[@]} -gt 1 ] && name="$name [${labels[i]}]"
    printf '%-*s' "$rowname" "${name:0:$rowname}"
    for w in "${ways[@]}"; do printf ' | %-*s' "$width" "${result[$m,$w,$i]}"; done
    echo
  done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg); $((SECONDS - started)) s" >&2
