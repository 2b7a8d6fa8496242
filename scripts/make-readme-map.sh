#!/bin/sh
# Makes docs/demoset-map.png again: the DEMOSET choropleth of POPULATION in
# five classes with the schools and the road network, as KORA draws it.
# Run from the top of the working copy after a build.
set -e
out=$(mktemp -d)
./build/app/kora --script scripts/demoset-map.keys --drive "A=$PWD/data" \
  --png "$out" --clock "12-23-2026 17:00:00" > /dev/null
# The first graphics screen saved is the map at the pan and zoom prompt.
first=$(ls "$out" | sort -t- -k2 -n | head -n 1)
cp "$out/$first" docs/demoset-map.png
rm -rf "$out"
