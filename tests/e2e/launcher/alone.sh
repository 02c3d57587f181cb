#!/bin/sh
# Runs a test program in a process-ID namespace of its own, whose /proc shows
# only the processes that the program starts: the launcher looks for the game
# among all processes of the machine, and other test runs on it start
# stand-in games of their own. When the program ends, everything it left in
# the namespace ends with it. Exit 77 (CTest: skipped) where no such
# namespace can be made.
if unshare --pid --mount-proc --kill-child true 2>/dev/null; then
  exec unshare --pid --mount-proc --kill-child "$@"
fi
# Without root: in a user namespace of one's own, as oneself.
if unshare --map-current-user --pid --mount-proc --kill-child true 2>/dev/null; then
  exec unshare --map-current-user --pid --mount-proc --kill-child "$@"
fi
echo "launcher tests: SKIPPED: no process-ID namespace of their own can be made here (unshare --pid needs root or user namespaces)"
exit 77
