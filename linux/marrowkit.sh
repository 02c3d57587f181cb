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
# Where each process's /proc entry is looked up for the files of its own root
# (Flatpak's mark). Only the tests set it, to fake a sandboxed game.
proc_roots=${MARROWKIT_TEST_PROC_ROOTS:-/proc}
nl='
'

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
   (Proton 7.0-4 or later; set it once in the game's Properties): inside the
   game's container, with the Wine that runs the game. Its client comes with
   the Steam Linux Runtime that Proton runs in ("soldier" for Proton 7.0,
   "sniper" for 8 and later), in any of your Steam libraries. The folder of
   the trainer must be one the container shares: your home folder, /media,
   /run/media, /mnt, /tmp or /var/tmp.
2. The Wine loader beside the wineserver of the running game (plain Wine,
   Lutris, Bottles, Proton without the launch option), with WINEPREFIX and
   the sync settings copied from that server: WINEESYNC and WINEFSYNC
   (Proton's), WINENTSYNC (some of Proton's forks).

Wine's errors are shown (WINEDEBUG=err+all unless you set WINEDEBUG). The exit
status is the trainer's own (README.txt explains 0, 4, 5, 6 and 25); 25 also
when the game ended and Steam's launcher service stopped the trainer with it,
128 and more when a signal stopped it while the game runs; 5 also when no
running game was found; 1 when the trainer could not be started
(the game in Steam's Flatpak, in two prefixes, of another user, without its
wineserver or Wine loader, or Wine would not join its session); 2 for an
unknown argument. When Steam's launcher service cannot start the trainer, the
script says why and takes the second way.
EOF
  exit 0
fi

# Steam's folders (the native install under either name, the Flatpak's and
# the Snap's), each with its steamapps under either spelling, and every
# library their libraryfolders.vdf lists, each once. Current clients write
# `"path" "/folder"` inside a block per library, older ones `"1" "/folder"`.
steam_roots() {
  for root in "$HOME/.local/share/Steam" "$HOME/.steam/steam" \
              "$HOME/.var/app/com.valvesoftware.Steam/.local/share/Steam" \
              "$HOME/snap/steam/common/.local/share/Steam"; do
    if [ -d "$root/steamapps" ] || [ -d "$root/SteamApps" ]; then printf '%s\n' "$root"; fi
  done
}
steam_libraries() {
  steam_roots | while IFS= read -r root; do
    printf '%s\n' "$root"
    for vdf in "$root/steamapps/libraryfolders.vdf" "$root/SteamApps/libraryfolders.vdf" \
               "$root/config/libraryfolders.vdf"; do
      [ -f "$vdf" ] || continue
      # Apps' sizes are numbered keys too, but their values are no paths.
      awk -F'"' 'NF == 5 && ($2 == "path" || $2 ~ /^[0-9]+$/) && substr($4, 1, 1) == "/" { print $4 }' "$vdf"
    done
  done | while IFS= read -r dir; do
    (cd -P -- "$dir" 2>/dev/null && pwd -P)
  done | awk '!seen[$0]++'
}

# The first launcher service client whose --list names the game's service.
# Any runtime's client reaches any game's service over the session bus.
service_client() {
  steam_libraries | while IFS= read -r library; do
    for client in "$library"/steamapps/common/SteamLinuxRuntime_*/pressure-vessel/bin/steam-runtime-launch-client \
                  "$library"/SteamApps/common/SteamLinuxRuntime_*/pressure-vessel/bin/steam-runtime-launch-client; do
      [ -x "$client" ] || continue
      if "$client" --list </dev/null 2>/dev/null | grep -qxF -- "--bus-name=$app"; then
        printf '%s\n' "$client"
        break 2
      fi
    done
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

log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# 1. The supported way: the service runs the command in the game's container,
# where `wine` has the game's prefix and sync settings. The service passes on
# Proton's WINEDEBUG=-all unless told otherwise.
client=$(service_client)
if [ -n "$client" ]; then
  say "starting marrowkit.exe in the game's container through Steam's launcher service ($client)"
  "$client" --bus-name="$app" --directory "$here" --env="WINEDEBUG=${WINEDEBUG-err+all}" -- wine "$exe" 2>"$log"
  status=$?
  case $status in
    125 | 126 | 127)
      # The client's own failures: the trainer never ran.
      say "Steam's launcher service could not start the trainer here (status $status). Its client said:"
      sed 's/^/  /' "$log" >&2
      say "Likely cause: the trainer's folder must be in your home folder or another folder that Steam's container shares (/media, /run/media, /mnt, /tmp, /var/tmp; other top-level folders such as /opt or /srv only when set in STEAM_COMPAT_MOUNTS, and Steam's Flatpak shares fewer). This one is $here."
      say "Trying without the service."
      : >"$log"
      ;;
    *)
      cat "$log" >&2
      if [ "$status" -ge 128 ]; then
        # When the game exits, the service stops what it still runs.
        if [ -z "$(game_pids)" ]; then
          say "the game has ended, and Steam's launcher service stopped the trainer with it (status $status): exit status 25, as when the game closes under the trainer"
          exit 25
        fi
        if [ "$status" -eq 128 ]; then how="the client lost its end"; else how="signal $((status - 128))"; fi
        say "the trainer was stopped ($how, status $status) while the game still runs"
      fi
      exit "$status"
      ;;
  esac
fi

# 2. Any other Wine: the game's processes, each still running when looked at.
pids=''
prefixes=''
sandboxed=''
for pid in $(game_pids); do
  read_environment "$pid" "Just Cause 2" || continue
  pids="$pids $pid"
  if [ -e "$proc_roots/$pid/root/.flatpak-info" ]; then sandboxed=$pid; fi
  prefix=$(prefix_in_environment)
  case $nl$prefixes$nl in
    *"$nl$prefix$nl"*) ;;
    *) prefixes=${prefixes:+$prefixes$nl}$prefix ;;
  esac
done
if [ -z "$pids" ]; then
  say "Just Cause 2 is not running under Wine or Proton"
  if [ -n "$(steam_roots)" ]; then
    say "With Steam, set the game's launch option once (Properties, General, Launch Options):"
    say "  $launch_option"
    say "then start the game, load into the map and run this script again."
  fi
  exit 5
fi

# Steam's Flatpak runs the game in a sandbox whose /tmp (where the
# wineserver's socket lives), prefix and Wine are its own: a Wine started
# out here would start a session of its own, or none.
if [ -n "$sandboxed" ]; then
  say "Just Cause 2 runs inside the sandbox of Steam's Flatpak (process $sandboxed): its Wine session, prefix and Wine are out of reach of programs outside the sandbox, so this script cannot start the trainer in it."
  if [ -n "$client" ]; then
    say "Steam's launcher service is there but could not start the trainer: unzip the trainer into a folder the Flatpak sees, such as ~/.var/app/com.valvesoftware.Steam, and run this script from there."
  else
    say "What works: the game's launch option  $launch_option  (Proton 7.0-4 or later), if Steam's launcher service then appears for the game (in Steam's Flatpak it most likely does not); otherwise Steam installed from your distribution or from Valve instead of the Flatpak."
  fi
  exit 1
fi

if [ "$(printf '%s\n' "$prefixes" | wc -l)" -gt 1 ]; then
  say "Just Cause 2 runs in more than one Wine prefix, so which game to join is unclear:"
  printf '%s\n' "$prefixes" | while IFS= read -r prefix; do say "  $prefix"; done
  say "Close all games but one, then run this script again."
  exit 1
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
: "${WINEDEBUG=err+all}"
export WINEDEBUG

say "starting $loader marrowkit.exe in $prefix, the session of wineserver $server ($server_exe);$copied"
cd "$here" || exit 1
"$loader" "$exe" 2>"$log"
status=$?
cat "$log" >&2
if [ "$status" -eq 1 ] && grep -Eq 'WINE(F|E|NT)SYNC|version mismatch' "$log"; then
  say "Wine would not join the game's session. Copied from its wineserver:$copied."
  say "Check that the game still runs with the Wine in $bin (not updated or switched since it started) and that its launcher sets no other sync option; with Steam, the launch option  $launch_option  avoids all this."
fi
exit "$status"
