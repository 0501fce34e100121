#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
#   scripts/deps.sh build   - what building and running the system needs
#   scripts/deps.sh test    - plus the test oracles (OpenCASCADE, Eigen) and test tools
set -euo pipefail

build_pkgs=(cmake ninja-build g++ ccache python3 python3-yaml libexpat1-dev libpugixml-dev zlib1g-dev uuid-dev libgsf-1-dev libgd-dev)
test_pkgs=(googletest libgsf-bin libxml2-utils python3-olefile python3-pil libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev libtbb-dev units libmuparser-dev
           libocct-foundation-dev libocct-modeling-data-dev
           libocct-modeling-algorithms-dev libocct-visualization-dev)

want=("${build_pkgs[@]}")
if [ "${1:-build}" != build ]; then
  want+=("${test_pkgs[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
