#!/usr/bin/env bash
# Tells whether this machine can run the 32-bit Wine loader, which the i686
# programs need. Exit 0: it can. Exit 1: it cannot, and one line on stdout
# says why and what would fix it.
#
# MARROWKIT_NO_32BIT=1 answers "cannot" on any machine, to try the path that
# machines without 32-bit support take.
set -u

if [ -n "${MARROWKIT_NO_32BIT:-}" ] && [ "${MARROWKIT_NO_32BIT}" != 0 ]; then
  echo "32-bit programs are switched off by MARROWKIT_NO_32BIT=${MARROWKIT_NO_32BIT}; unset it to run the i686 programs"
  exit 1
fi

loader=/usr/lib/wine/wine
if [ ! -e "$loader" ]; then
  echo "the 32-bit Wine loader $loader is not installed; scripts/setup.sh installs it (wine32:i386)"
  exit 1
fi

if out="$("$loader" --version 2>&1)"; then
  exit 0
fi
case "$out" in
  *"Exec format error"*)
    echo "this kernel runs no 32-bit programs ($loader: Exec format error); boot it with the kernel option ia32_emulation=on to run the i686 programs"
    ;;
  *)
    echo "the 32-bit Wine loader does not start: $(printf '%s' "$out" | head -n 1)"
    ;;
esac
exit 1
