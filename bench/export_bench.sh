#!/usr/bin/env bash
# The movie export benchmark (tools/lmrexport/README.md): the windmill
# sample (550 x 400, best quality) exported to MP4, GIF and APNG, against
# the movie's own duration and against FFmpeg encoding the same frames
# handed to it raw; then a batch over the samples copied to 200 files with
# 1 and 2 jobs. Builds in the benchmark's release tree.
# Usage: bench/export_bench.sh BUILD-DIR [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
runs=${2:-5}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLMR_TESTS=OFF \
  -DLMR_BENCH=ON -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
if ! cmake --build "$build" --target lmrexport lmrexport_bench samples -j 2 >"$build/export-build.log" 2>&1; then
  cat "$build/export-build.log" >&2
  exit 1
fi
bin=$build/bin
work=$build/export-bench
rm -rf "$work"
mkdir -p "$work"
windmill=$build/samples/windmill.lmr

echo "== inside one process (median of $runs)"
"$bin/lmrexport_bench" "$windmill" --runs "$runs" --raw "$work/windmill.rgb"
frames=$(($(stat -c %s "$work/windmill.rgb") / (550 * 400 * 3)))
seconds=$(awk -v f="$frames" 'BEGIN { printf "%.3f", f / 18 }')

# median_time COMMAND...: the median wall, user and system seconds of RUNS
# runs, each a whole process as a user starts it.
median_time() {
  local i times=()
  for ((i = 0; i < runs; i++)); do
    { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>"$work/time"
    times+=("$(cat "$work/time")")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

raw=(-f rawvideo -pix_fmt rgb24 -s 550x400 -r 18 -i "$work/windmill.rgb")
declare -A ours ffmpeg
ours[mp4]=$(median_time "$bin/lmrexport" "$windmill" -o "$work/ours.mp4")
ffmpeg[mp4]=$(median_time ffmpeg -y -v error "${raw[@]}" -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p \
  -movflags +faststart "$work/ffmpeg.mp4")
ours[gif]=$(median_time "$bin/lmrexport" "$windmill" -o "$work/ours.gif")
ffmpeg[gif]=$(median_time ffmpeg -y -v error "${raw[@]}" -filter_complex \
  "split[a][b];[a]palettegen=reserve_transparent=0[p];[b][p]paletteuse=dither=none" "$work/ffmpeg.gif")
ours[apng]=$(median_time "$bin/lmrexport" "$windmill" -o "$work/ours.apng")
ffmpeg[apng]=$(median_time ffmpeg -y -v error "${raw[@]}" -c:v apng -pred none -plays 0 -f apng "$work/ffmpeg.apng")

echo
echo "== whole processes (median of $runs): windmill, $frames frames, $seconds s of movie"
printf '%-6s %22s %22s %12s %16s\n' format "lmrexport wall/cpu s" "ffmpeg raw wall/cpu s" "x real time" "lmrexport/ffmpeg"
for format in mp4 gif apng; do
  read -r wall user sys <<<"${ours[$format]}"
  read -r fwall fuser fsys <<<"${ffmpeg[$format]}"
  awk -v f="$format" -v w="$wall" -v c="$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" \
    -v fw="$fwall" -v fc="$(awk -v u="$fuser" -v s="$fsys" 'BEGIN { print u + s }')" -v d="$seconds" \
    'BEGIN { printf "%-6s %11.2f / %-8.2f %11.2f / %-8.2f %12.1f %9.2f (cpu %.2f)\n", f, w, c, fw, fc, d / w, w / fw, c / fc }'
done

echo
echo "== batch over the samples copied to 200 files (mp4)"
tree=$work/tree
mkdir -p "$tree"
for ((i = 0; i < 40; i++)); do
  mkdir -p "$tree/copy$i"
  cp "$build"/samples/*.lmr "$tree/copy$i/"
done
for jobs in 1 2; do
  rm -rf "$work/out$jobs"
  { TIMEFORMAT='%R'; time "$bin/lmrexport" --batch "$tree" -o "$work/out$jobs" --formats mp4 --jobs "$jobs" --quiet; } \
    2>"$work/time" || true
  wall=$(tail -n 1 "$work/time")
  movies=$(($(wc -l <"$work/out$jobs/report.csv") - 1))
  awk -v j="$jobs" -v w="$wall" -v m="$movies" 'BEGIN { printf "%d job(s): %d movies in %.1f s, %.2f movies/s\n", j, m, w, m / w }'
done
