#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the board and its .deb need.
# Safe to run again: packages already present are not fetched twice.
set -euo pipefail

packages=(
    build-essential cmake
    qt6-base-dev libgl-dev
    libbenchmark-dev
    libgtest-dev
    xvfb xauth
    chromium chromium-driver
    fontconfig fonts-crosextra-carlito fonts-liberation2
    bubblewrap util-linux python3
    slurm-wlm munge parallel
    dpkg-dev desktop-file-utils man-db
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done

if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages: ${missing[*]}; run this as root or install them first." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
