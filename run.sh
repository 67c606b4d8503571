#!/usr/bin/env bash
# Builds kxclients, creates the demo practice in ./demo-practice when it is missing, and shows
# its client list.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh build >/dev/null
data=${KX_DATA:-$PWD/demo-practice}
if [ ! -f "$data/clients.db" ]; then
  build/src/kxclients demo --data "$data"
fi
build/src/kxclients first-page --data "$data" --rows 40
