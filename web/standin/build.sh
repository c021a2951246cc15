#!/usr/bin/env bash
# Builds the stand-in program as orbwander.js/.wasm in FOLDER, with a small data package
# (so the page's loading bar has something to show) and the page beside it:
#   web/standin/build.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: web/standin/build.sh FOLDER}
mkdir -p "$out"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# A megabyte of data, so the download takes more than one progress event.
payload=$(mktemp -d)
trap 'rm -rf "$payload"' EXIT
head -c 1048576 /dev/zero >"$payload/padding.bin"
emcc -O1 "$here/standin.c" -o "$out/orbwander.js" -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 \
  -sEXIT_RUNTIME=1 --preload-file "$payload@/assets"
cp "$here"/../page/* "$out/"
