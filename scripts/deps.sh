#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run.
# A quick no-op when everything is already there.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
      libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
      libxml2-dev)  # the keyword export reads its request file; the tests read every XML file back
PKGS+=(clang libclang-rt-dev)  # the fuzz targets (fuzz/run.sh): clang with libFuzzer
PKGS+=(libcurl4-openssl-dev libssl-dev)  # e-mail over TLS; the tests' TLS mail server
PKGS+=(qt6-base-dev qt6-qpa-plugins fonts-dejavu-core adwaita-icon-theme)  # the desktop window, its icons, its offscreen tests
PKGS+=(poppler-utils)  # the tests read printed PDF files back with pdftotext
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
