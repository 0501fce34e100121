#!/usr/bin/env bash
# Builds everything twice and runs the whole test suite through CTest on each
# build:
#   build-test/     Debug with AddressSanitizer and UndefinedBehaviorSanitizer
#   build-release/  Release without sanitizers, linked the way a shipped build
#                   is (the toolchain's default --as-needed), so that a class
#                   or loader that only a sanitizer build keeps is caught.
# Both suites run even when the first fails; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:check_initialization_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# build_and_test <folder> <cmake options...>
build_and_test() {
  local dir=$1
  shift
  echo "== $dir: $*"
  cmake -S . -B "$dir" -G Ninja -DKV_TESTS=ON "$@" &&
    cmake --build "$dir" -j "$jobs" &&
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
}

failed=()
build_and_test build-test -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON || failed+=(build-test)
build_and_test build-release -DCMAKE_BUILD_TYPE=Release -DKV_SANITIZE=OFF || failed+=(build-release)

if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "All tests passed in build-test (ASan+UBSan) and build-release."
