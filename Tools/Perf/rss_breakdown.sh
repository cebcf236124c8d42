#!/usr/bin/env bash
# Where the resident memory of the still main menu goes: starts the game under Xvfb (Mesa
# llvmpipe), waits for the menu to settle, and sums /proc/PID/smaps by kind of mapping:
#   libLLVM / Mesa's driver     the GL driver's code and relocated data (llvmpipe compiles
#                               shaders with LLVM)
#   X shared-memory back buffer the window's colour buffer, shared with the X server
#   anon: main heap             small and medium blocks (glibc's main arena)
#   anon: mappings              blocks of 1 MiB and more (each its own mapping: atlases and
#                               glyph atlases and their GL copies, the depth buffer), the
#                               heaps of other threads, thread stacks
#   other files                 the other libraries, the binary, font and shader caches
# then lists the anonymous mappings of 900 kB and more.
#
#   bash Tools/Perf/rss_breakdown.sh [path/to/tavlo] [seconds]
#
# Environment: SIZE (default 1920x1080). Needs xvfb (installed by Tools/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release/bin/tavlo}
settle=${2:-7}
size=${SIZE:-1920x1080}
[ -x "$bin" ] || { echo "rss_breakdown: no binary at $bin (build the release preset first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "rss_breakdown: Xvfb is missing (bash Tools/setup.sh installs it)" >&2; exit 2; }

. Tools/Perf/xvfb_session.sh
start_xvfb_session "$size"
"$bin" --size "$size" --data-dir "$scratch/data" \
    >"$scratch/log" 2>&1 &
pid=$!
sleep "$settle"
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 }
     /^Rss:/ {
         if (name ~ /libLLVM/) k = "libLLVM (code and relocated data)"
         else if (name ~ /_dri\.so/) k = "Mesa driver (swrast_dri.so)"
         else if (name ~ /SYSV/) k = "X shared-memory back buffer"
         else if (name == "[heap]") k = "anon: main heap"
         else if (name == "") k = "anon: mappings (large blocks, thread heaps, stacks)"
         else if (name ~ /^\//) k = "other files (libraries, binary, caches)"
         else k = "other " name
         sum[k] += $2; total += $2 }
     END { for (k in sum) printf "%8d kB  %s\n", sum[k], k
           printf "%8d kB  total (%.0f MiB)\n", total, total / 1024 }' "/proc/$pid/smaps" | sort -rn
printf 'anonymous mappings of 900 kB and more (kB):'
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 } /^Rss:/ { if (name == "" && $2 >= 900) printf " %d", $2 }' "/proc/$pid/smaps"
echo
