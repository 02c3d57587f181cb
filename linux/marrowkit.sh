#!/bin/sh
# Starts marrowkit.exe from this folder beside Just Cause 2 running under Wine
# or Proton on Linux, and says what it did or why it could not.
#
# A Windows program sees the game only from inside the game's Wine session:
# the same prefix, the same Wine build and the same sync mode (esync, fsync,
# ntsync) as the game's wineserver. A Wine that joins with another build or
# sync mode ends at once with status 1, and Proton's WINEDEBUG=-all hides why.
# So the trainer is started either by Steam's launcher service inside the
# game's own container, or by the Wine loader that sits beside the game's
# wineserver, with the variables that server was started with.
set -u

app=com.steampowered.App8190  # Just Cause 2 is Steam's app 8190
launch_option='STEAM_COMPAT_LAUNCHER_SERVICE=proton %command%'
zip_arch='@ARCH@'  # i686 or x86-64: filled in when the release zip is packed
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd) || exit 1
exe=$here/marrowkit.exe

say() { printf 'marrowkit.sh: %s\n' "$*" >&2; }

if [ "$#" -gt 0 ]; then
  case $1 in
    -h | --help) ;;
    *) say "unknown argument $1 (see --help)"; exit 2 ;;
  esac
  cat <<EOF
Usage: ./marrowkit.sh

Starts marrowkit.exe from this folder ($here) in the Wine or Proton session of
the running Just Cause 2, so that config.ini lands in this folder. Start the
game first. The trainer is started by, in this order:

1. Steam's launcher service, when the game's Steam launch option is
     $launch_option
   (Proton 7.0 and later; set it once in the game's Properties): inside the
   game's container, with the Wine that runs the game.
2. The Wine loader beside the wineserver of the running game (plain Wine,
   Lutris, Bottles, Proton without the launch option), with WINEPREFIX,
   WINEFSYNC, WINEESYNC and WINENTSYNC copied from that server.

Wine's errors are shown (WINEDEBUG=err+all unless you set WINEDEBUG). The exit
status is the trainer's own (README.txt explains 0, 4, 5, 6 and 25); 5 also
when no running game was found, 1 when the trainer could not be started.
EOF
  exit 0
fi

# Steam's folders (the native install under either name, and the Flatpak's)
# and every library their libraryfolders.vdf lists, each once.
steam_roots() {
  for root in "$HOME/.local/share/Steam" "$HOME/.steam/steam" \
              "$HOME/.var/app/com.valvesoftware.Steam/.local/share/Steam"; do
    [ -d "$root/steamapps" ] && printf '%s\n' "$root"
  done
}
steam_libraries() {
  steam_roots | while IFS= read -r root; do
    printf '%s\n' "$root"
    sed -n 's/^[[:space:]]*"path"[[:space:]]*"\(.*\)"[[:space:]]*$/\1/p' \
      "$root/steamapps/libraryfolders.vdf" 2>/dev/null
  done | while IFS= read -r dir; do
    (cd -P -- "$dir" 2>/dev/null && pwd -P)
  done | awk '!seen[$0]++'
}

# The launcher service's client whose --list names the game's service, if any.
service_client() {
  steam_libraries | while IFS= read -r library; do
    client=$library/steamapps/common/SteamLinuxRuntime_sniper/pressure-vessel/bin/steam-runtime-launch-client
    [ -x "$client" ] || continue
    if "$client" --list </dev/null 2>/dev/null | grep -qxF -- "--bus-name=$app"; then
      printf '%s\n' "$client"
      break
    fi
  done
}

# 1. The supported way: the service runs the command in the game's container,
# where `wine` has the game's prefix and sync settings.
client=$(service_client)
if [ -n "$client" ]; then
  say "starting marrowkit.exe in the game's container through Steam's launcher service ($client)"
  exec "$client" --bus-name="$app" --directory "$here" -- wine "$exe"
fi

# 2. Any other Wine. Wine names each of its processes after the Windows
# program it runs, so the game is a process whose command line starts with
# JustCause2.exe; the launchers around it (Proton's script, Steam's reaper)
# name the game only in a later argument.
game_pids() {
  for dir in /proc/[0-9]*; do
    name=$(tr '\0' '\n' 2>/dev/null <"$dir/cmdline" | head -n 1 | tr '[:upper:]' '[:lower:]')
    case $name in
      justcause2.exe | *[\\/]justcause2.exe) printf '%s\n' "${dir#/proc/}" ;;
    esac
  done
}

# Prints variable $2 of process $1's environment; fails when it has none.
env_of() {
  tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | awk -v name="$2=" '
    index($0, name) == 1 { print substr($0, length(name) + 1); found = 1; exit }
    END { exit !found }'
}

# Only the process's own user (and root) may read its environment.
env_readable() {
  cat "/proc/$1/environ" >/dev/null 2>&1 && return
  say "cannot read the environment of process $1 ($2): it runs as another user, and only that user can join its Wine session. Run this script as the game's user."
  exit 1
}

# The prefix a Wine process runs in: its WINEPREFIX, else Wine's default.
prefix_of() { env_of "$1" WINEPREFIX || printf '%s/.wine\n' "$(env_of "$1" HOME)"; }

pids=$(game_pids)
if [ -z "$pids" ]; then
  say "Just Cause 2 is not running under Wine or Proton"
  if [ -n "$(steam_roots)" ]; then
    say "With Steam, set the game's launch option once (Properties, General, Launch Options):"
    say "  $launch_option"
    say "then start the game, load into the map and run this script again."
  fi
  exit 5
fi
for pid in $pids; do env_readable "$pid" "Just Cause 2"; done
prefixes=$(for pid in $pids; do prefix_of "$pid"; done | awk '!seen[$0]++')
if [ "$(printf '%s\n' "$prefixes" | wc -l)" -gt 1 ]; then
  say "Just Cause 2 runs in more than one Wine prefix, so which game to join is unclear:"
  printf '%s\n' "$prefixes" | while IFS= read -r prefix; do say "  $prefix"; done
  say "Close all games but one, then run this script again."
  exit 1
fi
prefix=$prefixes

# The game's wineserver: the one that runs in the same prefix. Its own
# environment, not the game's, says how the session was started.
server=''
for dir in /proc/[0-9]*; do
  path=$(readlink "$dir/exe" 2>/dev/null) || continue
  case ${path##*/} in wineserver*) ;; *) continue ;; esac
  env_readable "${dir#/proc/}" "$path"
  if [ "$(prefix_of "${dir#/proc/}")" = "$prefix" ]; then
    server=${dir#/proc/} server_exe=$path
    break
  fi
done
if [ -z "$server" ]; then
  say "Just Cause 2 runs in $prefix, but no wineserver of that prefix was found."
  exit 1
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
  exit 1
fi
if [ -f "$bin/../../proton" ]; then
  say "Proton's Wine started from outside Steam's container: Valve does not support this way, though it mostly works. The supported way is the launch option  $launch_option"
fi

# The session's settings, as the server has them or absent.
copied=''
for var in WINEPREFIX WINEFSYNC WINEESYNC WINENTSYNC; do
  if value=$(env_of "$server" "$var"); then
    export "$var=$value"
    copied="$copied $var=$value"
  else
    unset "$var"
    copied="$copied $var unset"
  fi
done
: "${WINEDEBUG=err+all}"
export WINEDEBUG

say "starting $loader marrowkit.exe in $prefix, the session of wineserver $server ($server_exe);$copied"
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cd "$here" || exit 1
"$loader" "$exe" 2>"$log"
status=$?
cat "$log" >&2
if [ "$status" -eq 1 ] && grep -Eq 'WINE(F|E|NT)SYNC|version mismatch' "$log"; then
  say "Wine would not join the game's session. Copied from its wineserver:$copied."
  say "Check that the game still runs with the Wine in $bin (not updated or switched since it started) and that its launcher sets no other sync option; with Steam, the launch option  $launch_option  avoids all this."
fi
exit "$status"
