#!/usr/bin/env bash
# The deliverables' sizes as a user downloads them: bytes, and the time
# each takes over a 28.8 kbit/s modem, the common line of the time,
# against the goal for each. Usage: deliverable_sizes.sh WIN32-BIN-DIR
# Exit status: 0 every file there, 1 one missing, 2 usage. A goal not met
# is reported, not failed: sizes are a benchmark, not a test.
set -euo pipefail
if [ "$#" -ne 1 ]; then
  echo "usage: deliverable_sizes.sh WIN32-BIN-DIR" >&2
  exit 2
fi
bin=$1
echo "deliverable sizes (bytes, seconds at 28.8 kbit/s, goal)"
status=0
# name and goal in KB (1,024 bytes); PXM97's background picture is inside it.
while read -r name goal_kb; do
  file=$bin/$name
  if [ ! -f "$file" ]; then
    echo "  $name: missing" >&2
    status=1
    continue
  fi
  bytes=$(stat -c %s "$file")
  awk -v name="$name" -v bytes="$bytes" -v goal="$goal_kb" 'BEGIN {
    kb = bytes / 1024
    printf "  %-12s %9d bytes  %6.1f KB  %6.1f s   goal at most %d KB: %s\n",
      name, bytes, kb, bytes * 8 / 28800, goal, (kb <= goal ? "met" : "NOT MET")
  }'
done <<'GOALS'
NPLMR32.dll 400
NPTMB32.dll 100
PXM97.exe 600
GOALS
exit $status
