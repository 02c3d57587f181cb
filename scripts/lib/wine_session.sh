# shellcheck shell=bash
# The Wine session that scripts/run.sh and bench/wine/run.sh share, sourced by
# both: which build and which Wine run on this machine, a virtual display of
# the session's own, a prepared Wine prefix, and the clean-up at exit.
#
# Messages start with "$wine_session_name: " (set it before the calls).

wine_session_name="${wine_session_name:-wine}"
wine_session_lib="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine_session_xvfb_pid=""
wine_session_server_started=0

# Polls a command until it succeeds; fails after about $1 seconds.
wait_for() {
  local seconds="$1"
  shift
  local tries=$((seconds * 10))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Picks the i686 programs under the 32-bit loader where the kernel runs
# 32-bit programs (scripts/lib/check_32bit.sh), the x86-64 ones under the
# 64-bit loader elsewhere, and says why then. Sets preset, arch, wine_loader
# and wine_server; exports WINEPREFIX ($1, with "64" added for x86-64),
# WINEARCH and a quiet Wine without Mono and Gecko.
# shellcheck disable=SC2034  # preset and arch are the caller's to read
wine_session_pick() {
  local prefix="$1" reason
  if reason="$("$wine_session_lib/check_32bit.sh")"; then
    preset=mingw
    arch=i686
    wine_loader=wine
    wine_server=wineserver
    export WINEPREFIX="$prefix"
  else
    echo "$wine_session_name: $reason; the x86-64 programs run instead"
    # By their paths: the wine and wineserver on PATH start the 32-bit ones
    # when those are installed, even where the kernel cannot run them.
    preset=mingw64
    arch=x86_64
    wine_loader=/usr/lib/wine/wine64
    wine_server=/usr/lib/wine/wineserver64
    export WINEPREFIX="${prefix}64"
    export WINEARCH=win64
  fi
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# Fails, saying which, when one of the named commands is not installed.
wine_session_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$wine_session_name: $tool is not installed; scripts/setup.sh should have installed it" >&2
      return 1
    fi
  done
}

# Starts Xvfb on the first free display from :$1 to :$2 and exports DISPLAY.
wine_session_start_display() {
  local n
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    wine_session_xvfb_pid=$!
    wait_for 10 wine_session_display_settled "$n" || true
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$wine_session_xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$wine_session_xvfb_pid" 2>/dev/null || true
    wine_session_xvfb_pid=""
  done
  echo "$wine_session_name: no free X display from :$1 to :$2 for Xvfb" >&2
  return 1
}

# Whether the display $1 has its socket or its Xvfb has already ended.
wine_session_display_settled() {
  [ -e "/tmp/.X11-unix/X$1" ] || ! kill -0 "$wine_session_xvfb_pid" 2>/dev/null
}

# A persistent server: the later program starts stay fast and alike.
wine_session_start_server() {
  mkdir -p "$WINEPREFIX"
  wine_session_server_started=1
  "$wine_server" -p >>"$1" 2>&1
}

# Makes the prefix on its first use: wineboot, the focus that follows X's
# clicks, and no crash dialog waiting for a user. Wine's output goes to $1.
wine_session_make_prefix() {
  local log="$1"
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  echo "$wine_session_name: making the Wine prefix $WINEPREFIX (once)"
  mkdir -p "$WINEPREFIX"
  if ! "$wine_loader" wineboot -i >>"$log" 2>&1 ||
     ! "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f >>"$log" 2>&1 ||
     ! "$wine_loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$log" 2>&1; then
    echo "$wine_session_name: Wine ($wine_loader) could not set up the prefix $WINEPREFIX; its output is in $log" >&2
    rm -rf "$WINEPREFIX"
    return 1
  fi
}

# Ends the prefix's programs, when this session started the server or the
# display they run on, and then the display.
wine_session_stop() {
  if [ "$wine_session_server_started" -eq 1 ] || [ -n "$wine_session_xvfb_pid" ]; then
    "$wine_server" -k 2>/dev/null || true
  fi
  if [ -n "$wine_session_xvfb_pid" ]; then
    kill "$wine_session_xvfb_pid" 2>/dev/null || true
    wait "$wine_session_xvfb_pid" 2>/dev/null || true
    wine_session_xvfb_pid=""
  fi
}
