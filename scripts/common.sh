# Shared by scripts/run and scripts/test: installs what the build needs and
# builds the program into build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-serialport-dev qt6-svg-dev qt6-multimedia-dev libgl-dev
  mariadb-server mariadb-client libmariadb-dev
  libzip-dev libcurl4-openssl-dev pxlib-dev libssl-dev libzint-dev libxlsxwriter-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  cups-client fonts-dejavu-core fonts-liberation breeze-icon-theme socat poppler-utils
)

# install_packages [extra packages...]
install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # The package's own service is not wanted: the program starts its own server.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee /usr/sbin/policy-rc.d >/dev/null
    $sudo chmod +x /usr/sbin/policy-rc.d
    local remove_policy=1
  fi
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  if [ "${remove_policy:-0}" = 1 ]; then $sudo rm -f /usr/sbin/policy-rc.d; fi
}

# build_program [cmake options...]: configures $BUILD with the options and
# builds it (the targets in $TARGETS, all by default; $JOBS jobs at once, one
# a core by default).
build_program() {
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  local jobs targets=()
  jobs="${JOBS:-$(nproc)}"
  for t in ${TARGETS:-}; do targets+=(--target "$t"); done
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$BUILD" -j "$jobs" "${targets[@]}"
}
