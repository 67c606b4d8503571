#!/usr/bin/env bash
# Builds kxclients, creates the demo practice in ./demo-practice when it is missing, and opens
# its client list in the desktop window. Without a display it says so, renders the window to
# build/client-list.png, and prints the first page of the list as text.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
echo "Building kxclients…"
scripts/build.sh build >/dev/null
data=${KX_DATA:-$PWD/demo-practice}
if [ ! -f "$data/clients.db" ]; then
  build/src/kxclients demo --data "$data" --clients "${KX_DEMO_CLIENTS:-100000}"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/kxclients gui --data "$data"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): rendering the window to an image."
build/src/kxclients gui --data "$data" --screenshot "$PWD/build/client-list.png"
build/src/kxclients list --data "$data" --plan T1 --rows 40
