#!/bin/sh
# Makes the files of the DEMOSET map again, exactly as KORA writes them, by
# running every scripts/demoset/*.keys in name order through the real
# program, with drive A naming the data directory.
#
#   scripts/make-demoset.sh [KORA] [DATA_DIR]
#
# KORA is the program (default build/app/kora), DATA_DIR the directory of
# the map's files (default data/ of this tree). DATA_DIR/DEMOSET.DAT is the
# one file typed by hand; every other DEMOSET.* there is removed first, so
# that each script meets the files of the scripts before it and nothing
# else. A script that does not end at KORA's own exit is reported with the
# screen it stopped at.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
kora=${1:-build/app/kora}
data=${2:-$root/data}

case $kora in
  /*) ;;
  *) kora=$(pwd)/$kora ;;
esac
data=$(cd "$data" && pwd)
[ -x "$kora" ] || { echo "make-demoset: no program at $kora" >&2; exit 2; }
[ -f "$data/DEMOSET.DAT" ] || { echo "make-demoset: no $data/DEMOSET.DAT" >&2; exit 2; }

for f in "$data"/DEMOSET.* "$data"/demoset.*; do
  [ -e "$f" ] || continue
  case ${f##*/} in
    DEMOSET.DAT) ;;
    *) rm -f "$f" ;;
  esac
done

# The program runs in a directory of its own, so that a printout or a
# scratch file of the current directory lands nowhere that matters.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for keys in "$root"/scripts/demoset/*.keys; do
  [ -e "$keys" ] || continue
  status=0
  (cd "$work" && "$kora" --script "$keys" --trace --clock "01-15-2027 09:00:00" \
      --drive "A=$data") > "$work/trace" || status=$?
  if [ "$status" -ne 0 ] || [ "$(tail -n 1 "$work/trace")" != "@@ end: program ended" ]; then
    echo "make-demoset: ${keys##*/} did not run to the end (status $status):" >&2
    tail -n 27 "$work/trace" >&2
    exit 1
  fi
done
