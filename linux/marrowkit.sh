#!/bin/sh
# Starts marrowkit.exe from this folder beside Just Cause 2 running under Wine
# or Proton on Linux, and says what it did or why it could not. Two modes:
#
# - As the game's Steam launch option,  "/path/marrowkit.sh" %command% :
#   Steam passes the game's whole command as the arguments. The command runs
#   at once, unchanged, and the script ends with it; the trainer is started
#   beside it in the background with --wait, and what happened goes to
#   marrowkit-launch.log in this folder. The script then runs wherever Steam
#   runs the game (inside Flatpak's sandbox, inside Snap's confinement, in the
#   Deck's Game Mode), so it reaches the game's session where a terminal
#   cannot.
# - Without arguments, from a terminal while the game runs (as it always did).
#
# A Windows program sees the game only from inside the game's Wine session:
# the same prefix, the same Wine build and the same sync mode (esync, fsync,
# ntsync) as the game's wineserver. A Wine that joins with another build or
# sync mode ends at once with status 1, and Proton's WINEDEBUG=-all hides why.
# So the trainer is started either by Steam's launcher service inside the
# game's own container, or by the Wine loader that sits beside the game's
# wineserver, with the variables that server was started with.
set -u

app_id=8190  # Just Cause 2 is Steam's app 8190
service_option='STEAM_COMPAT_LAUNCHER_SERVICE=proton %command%'
zip_arch='@ARCH@'  # i686 or x86-64: filled in when the release zip is packed
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd) || exit 1
exe=$here/marrowkit.exe
launch_option="\"$here/${0##*/}\" %command%"
launch_log=$here/marrowkit-launch.log
# The folders that Steam's container shares besides the home folder.
shared_folders='/home, /media, /mnt, /run/media, /opt, /srv, /tmp, /var/tmp; another top-level folder only when named in STEAM_COMPAT_MOUNTS; a Flatpak may share fewer'
# Where each process's /proc entry is looked up for the files of its own root
# (Flatpak's mark) and its AppArmor label (Snap's). Only the tests set it, to
# fake a confined game.
proc_roots=${MARROWKIT_TEST_PROC_ROOTS:-/proc}
nl='
'

say() { printf 'marrowkit.sh: %s\n' "$*" >&2; }
# Why the service's client could not start the trainer in this folder, most often.
say_likely_cause() {
  say "Likely cause: the trainer's folder must be in your home folder or another folder that Steam's container shares ($shared_folders). This one is $here."
}

if [ "$#" -gt 0 ] && { [ "$1" = -h ] || [ "$1" = --help ]; }; then
  cat <<EOF
Usage: "$here/${0##*/}" %command%   (as the game's Steam launch option)
       ./marrowkit.sh                   (in a terminal, while the game runs)

Starts marrowkit.exe from this folder ($here) in the Wine or Proton session of
Just Cause 2, so that config.ini lands in this folder.

As the launch option (set once: right-click Just Cause 2 in Steam, Properties,
General, Launch Options):
    $launch_option
Steam then runs the script with the game's command as its arguments. The
script runs that command at once, unchanged (with
STEAM_COMPAT_LAUNCHER_SERVICE=proton added unless you set that variable
yourself), passes on TERM, INT and HUP to it and ends when it ends, with its
exit status. Beside it, it starts "marrowkit.exe --wait", which waits for the
map to load: through Steam's launcher service once the service's client lists
the game, else (a Proton before 7.0-4, a game not run by Proton) through the
game's wineserver once the game runs, as below. The trainer is stopped when
the game ends. What the script did, and why it could not start the trainer,
goes to $launch_log (new at each launch), with Wine's and the client's
messages; a trainer that cannot start never stops, delays or changes the game.
This works with Steam from your distribution or from Valve, Steam's Flatpak
and the Snap, and on the Steam Deck in Game Mode.

In a terminal, with the game in its map, the trainer is started by, in order:
1. Steam's launcher service, when the game runs with the launch option above
   or with
     $service_option
   (Proton 7.0-4 or later): inside the game's container, with the Wine that
   runs the game. Its client comes with the Steam Linux Runtime that Proton
   runs in (soldier for Proton 7.0, sniper for 8 to 10, SteamLinuxRuntime_4
   for 11 and later), in any of your Steam libraries. The trainer's folder
   must be in your home folder or another folder the container shares
   ($shared_folders).
2. The Wine loader beside the wineserver of the running game (plain Wine,
   Lutris, Bottles, Proton without the service), with WINEPREFIX and the sync
   settings copied from that server: WINEESYNC and WINEFSYNC (Proton's),
   WINENTSYNC (some of Proton's forks); DISPLAY, WAYLAND_DISPLAY and
   XAUTHORITY from the game when this shell has no display (over SSH).
   A game in Flatpak's sandbox or in a Snap is out of reach from here: use the
   launch option.

Wine's errors are shown (WINEDEBUG=err+all unless you set WINEDEBUG). In a
terminal the exit status is the trainer's own (README.txt explains 0, 4, 5, 6
and 25); 25 also when the game ended and Steam's launcher service stopped the
trainer with it; 128+n when signal n stopped the trainer while the game runs;
255 when the client lost contact with the service before it got the trainer's
status; 5 also when no running game was found; 1 when the trainer could not be
started (the game in a Flatpak sandbox or a Snap, in two prefixes, of another
user, without its wineserver or Wine loader, or Wine would not join its
session); 130 or 143 when the script itself is stopped. When Steam's launcher
service cannot start the trainer (125 to 127), the script says why and takes
the second way. As the launch option, the exit status is always the game's
command's own.
EOF
  exit 0
fi
mode=terminal
if [ "$#" -gt 0 ]; then mode=launch; fi
app=com.steampowered.App$app_id
if [ "$mode" = launch ]; then app=com.steampowered.App${SteamAppId:-$app_id}; fi

# Every folder under $1 named steamapps in any letter case (old installs
# wrote SteamApps).
steamapps_in() {
  for dir in "$1"/[Ss][Tt][Ee][Aa][Mm][Aa][Pp][Pp][Ss]; do
    if [ -d "$dir" ]; then printf '%s\n' "$dir"; fi
  done
}

# Steam's folders (the native install under either name, the Flatpak's and
# the Snap's, with hidden snap folders too), each with a steamapps folder,
# and every library their libraryfolders.vdf lists, each once. Current
# clients write `"path" "/folder"` inside a block per library, older ones
# `"1" "/folder"`.
steam_roots() {
  for root in "$HOME/.local/share/Steam" "$HOME/.steam/steam" \
              "$HOME/.var/app/com.valvesoftware.Steam/.local/share/Steam" \
              "$HOME/snap/steam/common/.local/share/Steam" \
              "$HOME/.snap/data/steam/common/.local/share/Steam"; do
    if [ -n "$(steamapps_in "$root")" ]; then printf '%s\n' "$root"; fi
  done
}
steam_libraries() {
  steam_roots | while IFS= read -r root; do
    printf '%s\n' "$root"
    { steamapps_in "$root"; printf '%s\n' "$root/config"; } | while IFS= read -r dir; do
      [ -f "$dir/libraryfolders.vdf" ] || continue
      # Apps' sizes are numbered keys too, but their values are no paths.
      awk -F'"' 'NF == 5 && ($2 == "path" || $2 ~ /^[0-9]+$/) && substr($4, 1, 1) == "/" { print $4 }' \
        "$dir/libraryfolders.vdf"
    done
  done | while IFS= read -r dir; do
    (cd -P -- "$dir" 2>/dev/null && pwd -P)
  done | awk '!seen[$0]++'
}

# Every launcher service client: the one beside the runtime's entry point
# named in $1 (the launch option's first word) first, then each Steam
# library's. Any runtime's client reaches any game's service over the
# session bus.
service_clients() {
  {
    if [ -n "${1:-}" ]; then
      beside=${1%/*}/pressure-vessel/bin/steam-runtime-launch-client
      if [ -x "$beside" ]; then printf '%s\n' "$beside"; fi
    fi
    steam_libraries | while IFS= read -r library; do
      steamapps_in "$library" | while IFS= read -r apps; do
        for client in "$apps"/common/SteamLinuxRuntime_*/pressure-vessel/bin/steam-runtime-launch-client; do
          if [ -x "$client" ]; then printf '%s\n' "$client"; fi
        done
      done
    done
  } | awk '!seen[$0]++'
}

# The first client whose --list names the game's service. What each other
# client's --list said goes to $lists, for when none does.
service_client() {
  service_clients "${1:-}" | while IFS= read -r client; do
    said=$("$client" --list </dev/null 2>&1)
    if printf '%s\n' "$said" | grep -qxF -- "--bus-name=$app"; then
      printf '%s\n' "$client"
      break
    fi
    { printf '%s --list said:\n' "$client"; printf '%s\n' "${said:-(nothing)}" | sed 's/^/  /'; } >>"$lists"
  done
}

# Wine names each of its processes after the Windows program it runs, so the
# game is a process whose command line starts with JustCause2.exe; the
# launchers around it (Proton's script, Steam's reaper) name the game only in
# a later argument.
game_pids() {
  for dir in /proc/[0-9]*; do
    name=$(tr '\0' '\n' 2>/dev/null <"$dir/cmdline" | head -n 1 | tr '[:upper:]' '[:lower:]')
    case $name in
      justcause2.exe | *[\\/]justcause2.exe) printf '%s\n' "${dir#/proc/}" ;;
    esac
  done
}

# A process that has ended, or whose parent has not yet collected it, has an
# empty command line.
running() { [ -n "$(tr '\0' x 2>/dev/null <"/proc/$1/cmdline")" ]; }

# Whether one of the game's processes that find_game found still runs.
game_still_runs() {
  for still in $pids; do
    if running "$still"; then return 0; fi
  done
  return 1
}

# Puts process $1's environment in $environ, one variable a line. Fails for a
# process that ended meanwhile (its environment is gone or empty); only for
# one that still runs does an unreadable environment mean another user.
read_environment() {
  if environ=$(tr '\0' '\n' 2>/dev/null <"/proc/$1/environ"); then
    running "$1" && return 0
    return 1
  fi
  running "$1" || return 1
  say "cannot read the environment of process $1 ($2): it runs as another user, and only that user can join its Wine session. Run this script as the game's user."
  exit 1
}

# Prints variable $1 of $environ; fails when it has none.
variable() {
  printf '%s\n' "$environ" | awk -v name="$1=" '
    index($0, name) == 1 { print substr($0, length(name) + 1); found = 1; exit }
    END { exit !found }'
}

# The prefix of the process whose environment is in $environ: its
# WINEPREFIX, else Wine's default.
prefix_in_environment() { variable WINEPREFIX || printf '%s/.wine\n' "$(variable HOME)"; }

# The game's processes, each still running when looked at: sets $pids, the
# game's $prefix (or $prefixes, one a line, when more than one), the
# environment of one of them in $game_environ, and where one runs confined:
# $sandboxed and $sandbox_app (a Flatpak), $snapped and $snap_name (a Snap).
# Fails when there is no game.
find_game() {
  pids='' prefixes='' sandboxed='' sandbox_app='' snapped='' snap_name='' game_environ=''
  for pid in $(game_pids); do
    read_environment "$pid" "Just Cause 2" || continue
    pids="$pids $pid"
    game_environ=$environ
    if [ -e "$proc_roots/$pid/root/.flatpak-info" ]; then
      sandboxed=$pid
      sandbox_app=$(awk -F= '/^\[/ { in_app = ($0 == "[Application]") }
                             in_app && $1 == "name" { print substr($0, 6); exit }' \
                    "$proc_roots/$pid/root/.flatpak-info" 2>/dev/null)
    fi
    # Snap gives each snap a /tmp of its own, where the game's wineserver
    # keeps its socket: its processes carry SNAP and SNAP_NAME, and an
    # AppArmor label snap.<name>.<app>.
    label=$(tr -d '\0' 2>/dev/null <"$proc_roots/$pid/attr/current")
    if name=$(variable SNAP_NAME) || variable SNAP >/dev/null; then
      snapped=$pid snap_name=${name:-steam}
    fi
    case $label in
      snap.*) snapped=$pid; name=${label#snap.}; snap_name=${name%%.*} ;;
    esac
    prefix=$(prefix_in_environment)
    case $nl$prefixes$nl in
      *"$nl$prefix$nl"*) ;;
      *) prefixes=${prefixes:+$prefixes$nl}$prefix ;;
    esac
  done
  [ -n "$pids" ]
}

# The second way, once find_game has found the game: its one prefix, the
# game's wineserver, the loader beside it, and the session's variables
# exported. Says why and fails where it cannot.
prepare_loader() {
  if [ "$(printf '%s\n' "$prefixes" | wc -l)" -gt 1 ]; then
    say "Just Cause 2 runs in more than one Wine prefix, so which game to join is unclear:"
    printf '%s\n' "$prefixes" | while IFS= read -r each; do say "  $each"; done
    if [ "$mode" = terminal ]; then say "Close all games but one, then run this script again."; fi
    return 1
  fi
  prefix=$prefixes
  # The game's wineserver: the one that runs in the same prefix. Its own
  # environment, not the game's, says how the session was started. A server
  # that ends while it is looked at (a previous session's, lingering out its
  # last seconds) is passed over.
  server=''
  for dir in /proc/[0-9]*; do
    path=$(readlink "$dir/exe" 2>/dev/null) || continue
    case ${path##*/} in wineserver*) ;; *) continue ;; esac
    read_environment "${dir#/proc/}" "$path" || continue
    if [ "$(prefix_in_environment)" = "$prefix" ]; then
      server=${dir#/proc/} server_exe=$path
      break
    fi
  done
  if [ -z "$server" ]; then
    say "Just Cause 2 runs in $prefix, but no wineserver of that prefix was found."
    return 1
  fi

  # The loader of the server's own build: another build ends with "version
  # mismatch". Older builds keep a 32-bit wine beside wine64, newer ones one
  # wine that runs both, so each zip's trainer takes its own kind first.
  bin=${server_exe%/*}
  case $zip_arch in
    i686) loaders='wine wine64' ;;
    *) loaders='wine64 wine' ;;
  esac
  loader=''
  for name in $loaders; do
    if [ -x "$bin/$name" ]; then loader=$bin/$name; break; fi
  done
  if [ -z "$loader" ]; then
    say "no Wine loader (wine or wine64) beside the game's wineserver $server_exe"
    return 1
  fi
  if [ "$mode" = terminal ] && [ -f "$bin/../../proton" ]; then
    say "Proton's Wine started from outside Steam's container: Valve does not support this way, though it mostly works. The supported way is the launch option  $launch_option"
  fi

  # The session's settings, as the server has them or absent. WINEESYNC and
  # WINEFSYNC are Proton's; WINENTSYNC is set by some of its forks.
  copied=''
  for var in WINEPREFIX WINEFSYNC WINEESYNC WINENTSYNC; do
    if value=$(variable "$var"); then
      export "$var=$value"
      copied="$copied $var=$value"
    else
      unset "$var"
      copied="$copied $var unset"
    fi
  done
  # A shell with no display (SSH into a Deck) shows the trainer where the
  # game shows.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    environ=$game_environ
    for var in DISPLAY WAYLAND_DISPLAY XAUTHORITY; do
      if value=$(variable "$var"); then
        export "$var=$value"
        copied="$copied $var=$value (the game's)"
      fi
    done
  fi
  : "${WINEDEBUG=err+all}"
  export WINEDEBUG
  say "starting $loader marrowkit.exe in $prefix, the session of wineserver $server ($server_exe);$copied"
}

# After the trainer ran through the second way and ended with $1, with
# Wine's words in file $2: why Wine would not join.
explain_refusal() {
  if [ "$1" -eq 1 ] && grep -Eq 'WINE(F|E|NT)SYNC|version mismatch' "$2"; then
    say "Wine would not join the game's session. Copied from its wineserver:$copied."
    say "Check that the game still runs with the Wine in $bin (not updated or switched since it started) and that its launcher sets no other sync option; with Steam, the launch option  $launch_option  avoids all this."
  fi
}

# Runs the trainer, with the arguments after $1, in the game's container
# through the launcher service's client $1. It replaces the shell it runs in,
# so that the caller's $! and status are the client's own. The service
# passes on Proton's WINEDEBUG=-all unless told otherwise.
in_container() {
  container_client=$1
  shift
  exec "$container_client" --bus-name="$app" --directory "$here" --env="WINEDEBUG=${WINEDEBUG-err+all}" -- \
    wine "$exe" "$@"
}

# The words for a status of the service's client that is no trainer's own:
# 128 + n is signal n, 255 the client's lost contact; empty otherwise (a
# bare 128 is the trainer's own).
client_stop() {
  if [ "$1" -eq 255 ]; then
    printf 'the client lost contact with Steam'"'"'s launcher service before it got the status'
  elif [ "$1" -gt 128 ]; then
    printf 'signal %s' "$(($1 - 128))"
  fi
}

# ---------------------------------------------------------------------------
# Launch mode: the arguments are the game's command.

# Starts the trainer beside the running game command $game, and stops it
# when that command or the game's process ends. Runs in the background, its
# words going to the log; $1 is the command's first word.
watch_game() {
  trainer=''
  stop_trainer() {
    [ -n "$trainer" ] || return 0
    if kill -0 "$trainer" 2>/dev/null; then
      say "stopping marrowkit.exe (process $trainer): the game has ended"
      kill -TERM "$trainer" 2>/dev/null
      tries=0
      while kill -0 "$trainer" 2>/dev/null && [ "$tries" -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
      kill -KILL "$trainer" 2>/dev/null
    fi
    wait "$trainer" 2>/dev/null
    trainer=''
    note_trainer
  }
  # The launch's end reads the trainer's process id here, should this
  # watcher itself have to be killed; emptied once that trainer has ended,
  # so that no stale id is ever signalled.
  note_trainer() { if [ -n "$trainer_file" ]; then printf '%s\n' "$trainer" >"$trainer_file"; fi; }
  lookup='' lists='' found='' wine_log=''
  # This watcher is a subshell of its own: its temporary files go with it,
  # however it ends.
  trap 'rm -f ${lists:+"$lists"} ${found:+"$found"} ${wine_log:+"$wine_log"}' EXIT
  trap 'stop_trainer; if [ -n "$lookup" ]; then kill "$lookup" 2>/dev/null; fi; exit 0' TERM
  trap '' INT HUP
  if [ ! -f "$exe" ]; then
    say "cannot start the trainer: there is no $exe. Unzip the whole zip into this folder."
    return 1
  fi
  # Waits a second, or less when told to stop.
  pause() { sleep 1 & wait $!; }
  gone() { ! kill -0 "$game" 2>/dev/null; }
  say "waiting for Steam's launcher service to list the game ($app), or for the game's process"
  seen=0
  lists=$(mktemp) && found=$(mktemp) || return 1
  while ! gone; do
    : >"$lists"
    # In the background, so that the game's end is not kept waiting by a
    # client slow to answer.
    service_client "$1" >"$found" &
    lookup=$!
    wait "$lookup"
    lookup=''
    client=$(cat "$found")
    if [ -n "$client" ]; then
      say "starting marrowkit.exe --wait in the game's container through Steam's launcher service ($client)"
      (in_container "$client" --wait) &
      trainer=$!
      note_trainer
      wait "$trainer"
      status=$?
      trainer=''
      note_trainer
      case $status in
        125 | 126 | 127)
          say "Steam's launcher service could not start the trainer here (status $status)."
          say_likely_cause
          say "Trying the game's wineserver instead."
          break
          ;;
      esac
      how=$(client_stop "$status")
      say "marrowkit.exe ended with status $status${how:+ ($how)}"
      return 0
    fi
    if find_game; then
      seen=$((seen + 1))
      # Where Proton has the service, its client lists it as the game
      # starts; a few seconds of the game without it mean there is none.
      if [ "$seen" -ge 5 ] || [ -z "$(service_clients "$1")" ]; then
        if [ -s "$lists" ]; then say "no launcher service lists the game:"; cat "$lists" >&2; fi
        break
      fi
    fi
    pause
  done
  gone && return 0
  until find_game; do
    gone && return 0
    pause
  done
  prepare_loader || { say "cannot start the trainer"; return 1; }
  # Wine's words are those the log gets from here on.
  start_at=$(($(wc -c <"$launch_log" 2>/dev/null || echo 0) + 1))
  (cd "$here" && exec "$loader" "$exe" --wait) &
  trainer=$!
  note_trainer
  # The trainer ends by itself when the game it found ends; one that never
  # found it would keep the game's session, and with it the game's command,
  # from ending.
  # Only the processes find_game found are looked at again: a scan of all of
  # /proc a second would sit beside the game for as long as it runs.
  while kill -0 "$trainer" 2>/dev/null; do
    if ! game_still_runs; then stop_trainer; break; fi
    pause
  done
  if [ -n "$trainer" ]; then wait "$trainer"; status=$?; trainer=''; note_trainer; else status=143; fi
  if wine_log=$(mktemp); then
    tail -c "+$start_at" "$launch_log" 2>/dev/null | grep -v '^marrowkit\.sh: ' >"$wine_log"
    explain_refusal "$status" "$wine_log"
    rm -f "$wine_log"
  fi
  say "marrowkit.exe ended with status $status"
}

if [ "$mode" = launch ]; then
  # No terminal: what happens goes to the log, or to Steam's own output
  # where this folder cannot be written.
  if { : >"$launch_log"; } 2>/dev/null; then exec 3>"$launch_log"; else exec 3>&2; fi
  export STEAM_COMPAT_LAUNCHER_SERVICE="${STEAM_COMPAT_LAUNCHER_SERVICE-proton}"
  # A shell starts background commands with Ctrl+C and SIGQUIT ignored and
  # stdin on /dev/null: the game gets back those it was started with. A
  # child sees them as the script got them (bash itself ignores SIGQUIT, but
  # not for the programs it starts).
  ignored=$(awk '/^SigIgn:/ { print substr($2, length($2)) }' /proc/self/status 2>/dev/null)
  case $ignored in [0-9a-fA-F]) ;; *) ignored=0 ;; esac
  defaults=''
  if [ $((0x$ignored & 2)) -eq 0 ]; then defaults=INT; fi
  if [ $((0x$ignored & 4)) -eq 0 ]; then defaults=${defaults:+$defaults,}QUIT; fi
  restore=''
  if [ -n "$defaults" ]; then
    case $1 in
      *=*) ;;  # env would take it for a variable
      *) if env --default-signal="$defaults" true 2>/dev/null; then restore="env --default-signal=$defaults"; fi ;;
    esac
  fi
  game='' pending=''
  forward() {
    if [ -n "$game" ]; then
      say "passing SIG$1 on to the game's command" 2>&3
      kill -s "$1" "$game" 2>/dev/null
    else
      pending="$pending $1"
    fi
  }
  trap 'forward TERM' TERM
  trap 'forward INT' INT
  trap 'forward HUP' HUP
  # shellcheck disable=SC2086  # $restore is env and its option, or nothing
  if (: <&0) 2>/dev/null; then
    exec 4<&0
    $restore "$@" 0<&4 3>&- 4>&- &
    game=$!
    exec 4<&-
  else
    $restore "$@" 3>&- &
    game=$!
  fi
  for sig in $pending; do forward "$sig"; done
  {
    say "started the game's command as process $game (STEAM_COMPAT_LAUNCHER_SERVICE=$STEAM_COMPAT_LAUNCHER_SERVICE):$(printf ' [%s]' "$@")"
    if [ -n "$defaults" ] && [ -z "$restore" ]; then
      say "this system's env cannot reset signals: the game's command runs with SIG${defaults%%,*} ignored"
    fi
  } 2>&3
  trainer_file=$(mktemp 2>/dev/null) || trainer_file=''
  (watch_game "$1") >&3 2>&3 3>&- &
  watcher=$!
  # Woken by a signal to pass on, wait returns early while the game runs.
  while :; do
    wait "$game"
    status=$?
    kill -0 "$game" 2>/dev/null || break
  done
  # A shell that collected the game while a signal was being passed on
  # still has its status.
  wait "$game" 2>/dev/null
  again=$?
  if [ "$again" -ne 127 ]; then status=$again; fi
  say "the game's command ended with status $status" 2>&3
  # The watcher stops the trainer it started. One still held up by a slow
  # --list has none running, and is not waited for.
  kill -TERM "$watcher" 2>/dev/null
  tries=0
  while kill -0 "$watcher" 2>/dev/null && [ "$tries" -lt 80 ]; do sleep 0.1; tries=$((tries + 1)); done
  if kill -0 "$watcher" 2>/dev/null; then
    kill -KILL "$watcher" 2>/dev/null
    trainer=$(cat ${trainer_file:+"$trainer_file"} 2>/dev/null </dev/null)
    if [ -n "$trainer" ]; then kill -TERM "$trainer" 2>/dev/null; fi
  fi
  if [ -n "$trainer_file" ]; then rm -f "$trainer_file"; fi
  exit "$status"
fi

# ---------------------------------------------------------------------------
# Terminal mode.

log=$(mktemp) || exit 1
lists=$(mktemp) || exit 1
trap 'rm -f "$log" "$lists"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# 1. The supported way: the service runs the command in the game's container,
# where `wine` has the game's prefix and sync settings.
client=$(service_client)
if [ -n "$client" ]; then
  say "starting marrowkit.exe in the game's container through Steam's launcher service ($client)"
  (in_container "$client") 2>"$log"
  status=$?
  case $status in
    125 | 126 | 127)
      # The client's own failures: the trainer never ran.
      say "Steam's launcher service could not start the trainer here (status $status). Its client said:"
      sed 's/^/  /' "$log" >&2
      say_likely_cause
      say "Trying without the service."
      : >"$log"
      ;;
    *)
      cat "$log" >&2
      how=$(client_stop "$status")
      if [ -n "$how" ]; then
        # When the game exits, the service stops what it still runs.
        if [ -z "$(game_pids)" ]; then
          say "the game has ended, and Steam's launcher service stopped the trainer with it ($how, status $status): exit status 25, as when the game closes under the trainer"
          exit 25
        fi
        if [ "$status" -eq 255 ]; then
          say "$how of the trainer (status 255), while the game still runs"
        else
          say "the trainer was stopped ($how, status $status) while the game still runs"
        fi
      fi
      exit "$status"
      ;;
  esac
elif [ -s "$lists" ]; then
  say "no launcher service lists the game:"
  cat "$lists" >&2
fi

# 2. Any other Wine: the game's processes, each still running when looked at.
if ! find_game; then
  say "Just Cause 2 is not running under Wine or Proton"
  if [ -n "$(steam_roots)" ]; then
    say "With Steam, set the game's launch option once (Properties, General, Launch Options):"
    say "  $launch_option"
    say "and the trainer starts with the game by itself, waiting for the map."
  fi
  exit 5
fi

# Flatpak's sandbox and Snap's confinement give the game a /tmp (where the
# wineserver's socket lives), and with Flatpak a prefix and a Wine, of their
# own: a Wine started out here would start a session of its own on the
# game's live prefix, or none. Only a launch option runs inside with it.
if [ -n "$sandboxed" ]; then
  say "Just Cause 2 runs inside the sandbox of the Flatpak ${sandbox_app:-(unnamed)} (process $sandboxed): its Wine session, prefix and Wine are out of reach of programs outside the sandbox, so this script cannot start the trainer in it."
  case $sandbox_app in
    com.valvesoftware.Steam)
      say "What works: the game's launch option  $launch_option  (Properties, General, Launch Options), which runs this script inside the sandbox beside the game, if this is a folder the Flatpak sees. By default it sees ~/.var/app/com.valvesoftware.Steam but not the rest of your home folder: unzip the trainer there, or give the Flatpak this folder (flatpak override --user --filesystem=$here com.valvesoftware.Steam)." ;;
    *)
      say "What works: start marrowkit.exe from inside ${sandbox_app:-that app}, in the game's prefix (Bottles: Run Executable in the game's bottle; Lutris: Run EXE inside Wine prefix)." ;;
  esac
  exit 1
fi
if [ -n "$snapped" ]; then
  say "Just Cause 2 runs inside the Snap $snap_name (process $snapped), which has a /tmp of its own where the game's Wine session lives: a Wine started from here would start a second session on the game's live prefix, so this script starts none."
  say "What works: set the game's launch option once (Properties, General, Launch Options):  $launch_option  (the script then runs inside the Snap, beside the game)."
  exit 1
fi

prepare_loader || exit 1
cd "$here" || exit 1
"$loader" "$exe" 2>"$log"
status=$?
cat "$log" >&2
explain_refusal "$status" "$log"
exit "$status"
