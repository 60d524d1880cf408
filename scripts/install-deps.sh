#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian machine.
# Safe to run more than once: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6
  libgl-dev libxkbcommon-dev
  libqt6svg6 xvfb xauth fonts-dejavu-core
  qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite
  # Coroutines: handlers await their exchanges.
  qcoro-qt6-dev
  # Translations: lupdate and lrelease, and CMake's qt_add_translations.
  qt6-l10n-tools qt6-tools-dev
  # The package (cpack -G DEB): dpkg-shlibdeps finds the libraries' packages, file tells it the binaries.
  dpkg-dev file
  # The remote control's VISA example is run by a test (skipped without them).
  python3-pyvisa python3-pyvisa-py
  # Generated test cases against small models of the stateful parts.
  librapidcheck-dev
  # The Tango device server laser-tango, and the Tango client its tests drive it with.
  libtango-dev python3-tango
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: these packages are missing: ${missing[*]}" >&2
    echo "install-deps: installing them needs root, and sudo is not installed." >&2
    echo "install-deps: run this script as root (su -c $0), or install sudo and run it again." >&2
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: installed ${missing[*]}"
