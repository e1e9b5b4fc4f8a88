#!/usr/bin/env bash
# The main job: the editor opened on the bundled example scene. With no X display the editor runs
# on a virtual one, saves a picture of its window to build/screenshot.png and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# The editor reads the user's conversion options file at start. Use the user's own when there is
# one; otherwise run in a temporary home folder holding a file with every option left empty.
home=${HOME:-}
if [ -z "$home" ] || [ ! -r "$home/.tavocnvops" ]; then
    home=$(mktemp -d "${TMPDIR:-/tmp}/tavoeditor-home.XXXXXX")
    trap 'rm -rf "$home"' EXIT
    printf '%s\n' ./ "" "-header " "-label " "-scale " "-tavoinfo " "" "-vtxshare " "-vtxcache " "" \
        "-regmask " "" "-outobj " "" "-outmask " "-preview " "" "-vtxseg " "-imgseg " "-clutseg " \
        > "$home/.tavocnvops"
fi

if [ -n "${DISPLAY:-}" ]; then
    HOME=$home build/bin/tavoeditor "$root/examples/scene.tavo"
    exit
fi
rm -f build/screenshot.png
HOME=$home sh platform/vk/xvfb.sh run build/bin/tavoeditor -screenshot "$root/build/screenshot.png" \
    "$root/examples/scene.tavo" > /dev/null
echo "Screenshot of the editor: build/screenshot.png"
