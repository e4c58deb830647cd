#!/usr/bin/env bash
# Installs the Debian packages Quillmere needs to build, test and run (clang, its sanitizer and fuzzer
# runtimes and valgrind for the guards in .ci/run; a session bus, the accessibility bus and Python's D-Bus
# binding for the end-to-end check that drives the real window through the accessibility tree; md4c's
# Markdown to HTML as the yardstick the renderer's benchmark measures against).
set -euo pipefail
packages=(g++ cmake ninja-build ccache qt6-base-dev qt6-svg-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth fonts-dejavu-core
          clang-14 libclang-rt-14-dev valgrind
          dbus-daemon at-spi2-core python3-dbus
          libmd4c-dev libmd4c-html0-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
