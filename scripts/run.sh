#!/usr/bin/env bash
# Installs what is missing, builds the system in Release and starts a session
# of the host program kelvapp.
#
# The session reads its commands from standard input, one per line (for
# example "STOP YES", which quits); at the end of the input it quits the same
# way. Its I/O window is standard output; message boxes go to standard error
# as "[caption] text". The build's own output goes to standard error, so that
#     printf 'STOP YES\n' | scripts/run.sh
# prints only what the session prints.
#
# KV_HOME (the installation tree: message catalogues and command file) is
# this repository's root/ unless set; KV_REGISTRY (the file-backed registry)
# is the user's configuration folder unless set. Extra arguments go to the
# host program (for example -regserver).
set -euo pipefail
cd "$(dirname "$0")/.."
{
  scripts/deps.sh build
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF
  cmake --build build -j "$(nproc)"
} </dev/null >&2

export KV_HOME=${KV_HOME:-$PWD/root}
exec build/bin/kelvapp "$@"
