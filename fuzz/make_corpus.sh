#!/usr/bin/env bash
# Regenerates the seed corpora from sources with our own compiler:
#   corpus/compiler/  the sources themselves
#   corpus/dump/      the compiled movies
#   corpus/movie/     the movies behind a few control prefixes (see
#                     fuzz_movie.cpp): whole and in blocks, every pixel
#                     format, with and without anti-aliasing, zoomed
#   corpus/player/    the movies behind a few operation programs (see
#                     fuzz_player.cpp): played, streamed slowly, clicked
#                     and dragged, called back from the page's script, two
#                     embeds called in odd orders, zoomed and printed, short
#                     of memory
# Sources: the samples, the compiler's test corpus and fuzz/seeds/. Inputs
# that found faults (crash-*, named by what they found) are kept as they are.
# Usage: fuzz/make_corpus.sh [LMRC]   (default build/bin/lmrc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lmrc=${1:-$root/build/bin/lmrc}
out=$root/fuzz/corpus
[ -x "$lmrc" ] || { echo "no compiler at $lmrc: run ./run.sh build first" >&2; exit 1; }
mkdir -p "$out/movie" "$out/compiler" "$out/dump" "$out/player"
find "$out" -type f ! -name 'crash-*' -delete

# Control prefixes: block size, format/view bits, teardown, seek pattern,
# split pattern. One each for a few ways a browser delivers and shows a movie.
prefixes=(
  '\x00\x07\x00\x00\x10\x20\x30\x40'  # all at once, 32 bits, fitted
  '\x07\x0b\x00\xe4\x10\x80\x30\xf0'  # 7-byte blocks, 8 bits anti-aliased, seeks back
  '\xf0\x20\x00\x1b\x00\x05\x02\x40'  # varying blocks, 1 bit, no border
  '\x01\xd9\x09\x6c\x80\x80\x80\x80'  # byte by byte, 16 bits 5-6-5 anti-aliased, zoomed, torn down
  '\x00\xfe\x00\x00\x40\xc0\x40\xc0'  # all at once, 24 bits anti-aliased bottom-up, huge zoom
)

# Operation programs, as hex bytes: one operation a line, its code first
# (0x80 and up: the second embed). Points are spread over the window.
programs=(
  # Played whole: named, high quality, a 160 x 120 window; ticks, a paint,
  # hover, the menu, a jump, the Play command, destroy.
  '00 00 07 00 02 09 14 05 07  01 02 a0 78  03 00  05 00 ff  09 00 00 03  0b ff 00 00 00
   0c 38 48 05  10 38 48 00  09 10 00 03  12 05 03  12 06  11 04  09 00 00 03  08'
  # Streamed at 1000 bytes a second as write-ready allows, the window
  # given late and shrunk, printed, slow frames, a second stream.
  '00 00 04 00 02 08 11 00 01  03 00  04  05 00 00  09 ff 00 0b  04  05 00 00  05 00 40
   01 02 40 30  05 08 40  0b 00 ff 00 ff  02 20 18  05 00 ff  0b ff 00 00 00  07 00 40 30
   09 00 50 03  09 00 50 03  11 01  06 00  03 01  05 02 ff  08'
  # The mouse: hover, a press and release as events, polled presses on and
  # off the buttons, zoomed and panned by dragging, the menu, far outside.
  '00 00 07 00 00  01 02 a0 78  03 00  05 00 ff  0c 38 48 10  0e 38 48  0c 39 49 10
   0f 38 48  0d 38 48 14 39 49 bb b9  0d bb b9 14 bb b9 38 48  12 08 32
   0d 80 19 14 a0 40 80 30  0e 80 19  0c a0 40 80  0f a0 40  10 38 48 01  12 07 05 45 00
   11 03  0a 00  0c ff ff 00 00 00 80 ff ff ff 7f 00  0a 00  08'
  # The page's script calls back from inside requests: a jump and play,
  # the window taken away, destroy in the middle, then a new embed whose
  # button press the script answers.
  '00 00 07 00 01 09 14  01 02 a0 78  14 07  03 00  05 00 ff  12 05 02  12 01  09 00 00 03
   01 01 00 00  0b ff 00 00 00  09 00 00 03  08  12 05 00  09 00 00 03  00 00 07 00 00
   01 02 40 30  14 06  03 00  05 00 ff  05 00 ff  0e 38 48  0e 38 48  0f 38 48
   12 09 01 0a 0a 32 32  08'
  # Two embeds in odd orders: calls before new, a full page and an embed,
  # a record without a window first, print before the header, a window of
  # no pixels, destroy twice, writes after destroy.
  '08  12 01  00 02 03 00 00  80 00 00 00 00  01 01 00 00  07 00 40 40  81 02 40 30  83 00
   03 00  85 00 ff  05 10 07  83 01  10 40 40 00  81 02 00 00  8b ff 00 00 00  81 02 30 20
   8b ff 00 00 00  88  88  85 00 ff  05 00 ff  09 00 00 03  08'
  # The view: no border, aligned, automatic low quality, 5-6-5 bottom-up;
  # zoom rectangles and zooms to the extremes, prints of every size,
  # unknown commands, slow late frames.
  '00 00 0d 00 03 06 0d 07 0f 05 0a  01 02 64 50  03 00  05 00 ff  12 09 01 0a 0a 32 32
   0b ff 00 00 00  12 08 c2 ff ff ff 7f  12 08 99  12 07 3f 3f 01
   12 09 00 c0 00 00 00 80 c0 ff ff ff 7f 00 00  07 02 80 80  07 00 20 10  0b ff 00 00 00
   11 0e 78 56 34 12  11 0a  11 07  11 02  09 00 63 0f  08'
  # Memory runs short while the movie streams in, plays, is hovered and
  # pressed, then comes back.
  '00 00 07 00 00  01 02 a0 78  15 06  03 00  05 00 40  05 00 ff  09 00 00 03  0b ff 00 00 00
   15 02  0c 38 48 05  0d 38 48 00  09 00 00 03  15 80  09 00 00 03  0b ff 00 00 00  08'
)

# A fuzz_player input: the program's length (2 bytes, little-endian), the
# program, the movie.
player_input() {
  local hex length
  hex=$(echo "$1" | tr -d ' \n')
  length=$(printf '%02x%02x' $((${#hex} / 2 % 256)) $((${#hex} / 2 / 256)))
  printf "$(echo "$length$hex" | sed 's/../\\x&/g')"
  cat "$2"
}

i=0
for src in "$root"/samples/*.lms "$root"/tools/lmrc/tests/corpus/*.lms "$root"/fuzz/seeds/*.lms; do
  name=$(basename "$src" .lms)
  movie=$(mktemp)
  if ! (cd "$(dirname "$src")" && "$lmrc" "$(basename "$src")" -o "$movie") 2>/dev/null; then
    echo "skipped $src (does not compile here)" >&2
    rm -f "$movie"
    continue
  fi
  cp "$src" "$out/compiler/$name.lms"
  cp "$movie" "$out/dump/$name.lmr"
  # Two prefixes per movie, in turn, so every prefix is used.
  for k in 0 1; do
    p=${prefixes[$(((i + k) % ${#prefixes[@]}))]}
    { printf "$p"; cat "$movie"; } >"$out/movie/$name-$k.bin"
  done
  # The movie that talks to its page gets every program; the others two,
  # in turn.
  if [ "$name" = page_script ]; then
    for k in "${!programs[@]}"; do player_input "${programs[$k]}" "$movie" >"$out/player/$name-$k.bin"; done
  else
    for k in 0 1; do
      j=$(((i / 2 + k) % ${#programs[@]}))
      player_input "${programs[$j]}" "$movie" >"$out/player/$name-$j.bin"
    done
  fi
  i=$((i + 2))
  rm -f "$movie"
done
echo "corpus: $(find "$out/movie" -type f | wc -l) movie, $(find "$out/compiler" -type f | wc -l) compiler, $(find "$out/dump" -type f | wc -l) dump, $(find "$out/player" -type f | wc -l) player inputs"
