#!/usr/bin/env bash
# Installs what is missing, builds the system in Release and starts it.
# Extra arguments go to the host program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF
cmake --build build -j "$(nproc)"

if [ -x build/bin/kelvapp ]; then
  export KV_HOME=${KV_HOME:-$PWD/root}
  exec build/bin/kelvapp "$@"
fi
echo "Built: $(cd build/lib && ls lib*.so | tr '\n' ' ')"
echo "There is no host program yet, so no session is started."
