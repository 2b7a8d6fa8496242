#!/bin/sh
# Runs every fuzz target of a fuzz build for a share of SECONDS, each on a
# corpus seeded from the DEMOSET files and kept in the build directory
# between runs, with the dictionary of the formats' tokens.
#
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
#
# A crash, a leak, a timeout or an allocation beyond the limits fails the
# run; the input that did it is left in BUILD_DIR/fuzz-artifacts/.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=$2
data=$root/data
corpora=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$corpora" "$artifacts"

# seed TARGET NAME PREFIX FILE: FILE as a seed, after a first byte PREFIX
# (octal) for the targets whose first byte chooses what is read.
seed() {
  dir=$corpora/$1
  mkdir -p "$dir"
  [ -f "$4" ] || return 0
  if [ -n "$3" ]; then
    { printf "\\$3"; cat "$4"; } >"$dir/$2"
  else
    cp "$4" "$dir/$2"
  fi
}

for f in "$data"/DEMOSET.*; do
  name=${f##*/}
  seed data_file_fuzz "$name" 033 "$f"
done
seed geobase_files_fuzz dat 000 "$data/DEMOSET.DAT"
seed geobase_files_fuzz coo 001 "$data/DEMOSET.COO"
seed geobase_files_fuzz scale 002 "$data/DEMOSET.COO"
seed geobase_files_fuzz reg 003 "$data/DEMOSET.REG"
seed geobase_files_fuzz check 004 "$data/DEMOSET.REG"
seed geobase_files_fuzz ic1 115 "$data/DEMOSET.IC1"  # 77: 12 regions
seed variable_file_fuzz var "" "$data/DEMOSET.VAR"
for f in "$data"/DEMOSET.PT?; do
  seed points_files_fuzz "${f##*/}" 000 "$f"
done
for f in "$data"/DEMOSET.WP?; do
  # The weights of the schools' points file: 2 (N + 8) + 1.
  n=$(head -n 1 "$data/DEMOSET.PT1" | tr -dc '0-9')
  seed points_files_fuzz "${f##*/}" "$(printf '%o' $((2 * (n + 8) + 1)))" "$f"
done
# Network kinds: the first byte modulo 7 picks the reader.
for f in "$data"/DEMOSET.NW?; do seed network_files_fuzz "${f##*/}" 000 "$f"; done
for f in "$data"/DEMOSET.L??; do seed network_files_fuzz "${f##*/}" 001 "$f"; done
for f in "$data"/DEMOSET.D??; do seed network_files_fuzz "${f##*/}" 002 "$f"; done
for f in "$data"/DEMOSET.X??; do seed network_files_fuzz "${f##*/}" 003 "$f"; done
for f in "$data"/DEMOSET.WN?; do
  # A nodes weights file for the roads' 12 nodes: 7 (12 + 4) + 4.
  seed network_files_fuzz "${f##*/}" 164 "$f"
done
seed network_files_fuzz manual 006 "$data/KORA.MAN"
for f in "$root"/scripts/demoset/*.keys; do
  seed script_fuzz "${f##*/}" "" "$f"
done
printf '\033[A\033OP\033[2~\033[<0;1;1M\033]11;rgb:0/0/0\033\\\377x' >"$corpora/key_decoder_fuzz.seed" 2>/dev/null || true
mkdir -p "$corpora/key_decoder_fuzz"
mv "$corpora/key_decoder_fuzz.seed" "$corpora/key_decoder_fuzz/keys"

targets=$(find "$build/fuzz" -maxdepth 1 -type f -name '*_fuzz' -perm -u+x | sort)
count=$(echo "$targets" | wc -l)
share=$((seconds / count))
[ "$share" -ge 1 ] || share=1
status=0
for t in $targets; do
  name=${t##*/}
  mkdir -p "$corpora/$name"
  echo "== $name ($share s)"
  if ! "$t" "$corpora/$name" -dict="$root/fuzz/kora.dict" -max_total_time="$share" \
      -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -artifact_prefix="$artifacts/$name-" -print_final_stats=1 >"$build/$name.log" 2>&1; then
    echo "fuzz: $name failed; see $build/$name.log and $artifacts/" >&2
    tail -n 40 "$build/$name.log" >&2
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|cov:" "$build/$name.log" | tail -n 3
done
exit $status
