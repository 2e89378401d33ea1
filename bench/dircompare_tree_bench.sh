#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole-tree comparison in the window against rsync -n -a --itemize-changes --delete over
# the same two trees of 300,000 files in 3,000 folders (a source tree and its copy, one file
# in ten touched since, a hundred on each side only), page cache warm. Each run is a fresh
# process; the two alternate and the ratio of each pair is taken: the wall time, and the peak
# resident memory (rsync's processes summed, sampled every 5 ms).
# With "one-level", the same for one level: the window compares two folders of 100,000 files
# each (Sous-répertoires left unticked) against rsync -n -a --itemize-changes on them.
#   bench/dircompare_tree_bench.sh BUILD [RUNS] [one-level]      (RUNS defaults to 5)
# The trees are made once under $QUILLBOX_BENCH_DIR (default /tmp/quillbox-dircompare-tree,
# /tmp/quillbox-dircompare-level for one level) and kept for later runs.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
shape=${3:-tree}
case "$shape" in
tree)
    root=${QUILLBOX_BENCH_DIR:-/tmp/quillbox-dircompare-tree}
    files=300000 folders=3000
    ;;
one-level)
    root=${QUILLBOX_BENCH_DIR:-/tmp/quillbox-dircompare-level}
    files=100000 folders=1
    ;;
*)
    echo "usage: $0 BUILD [RUNS] [one-level]" >&2
    exit 2
    ;;
esac
command -v rsync >/dev/null || { echo "rsync is missing (apt-get install rsync)" >&2; exit 1; }

if [ ! -f "$root/complete" ]; then
    rm -rf "$root"
    python3 - "$root" "$files" "$folders" <<'PY'
import os, sys
root, files, folders = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
per_folder = files // folders
def folder_of(i):
    return "" if folders == 1 else f"d{i // per_folder:04}/"
for side in ("source", "target"):
    for i in range(0, files, per_folder):
        os.makedirs(f"{root}/{side}/{folder_of(i)}", exist_ok=True)
for i in range(files):
    for side in ("source", "target"):
        if (side == "source" and i % 3000 == 1) or (side == "target" and i % 3000 == 2):
            continue  # on the other side only
        path = f"{root}/{side}/{folder_of(i)}unit{i:06}.pas"
        with open(path, "wb") as f:
            f.write(b"x" * (i % 700))
        when = 1600000000 + (60 if side == "target" and i % 10 == 0 else 0)
        os.utime(path, (when, when))
open(f"{root}/complete", "w").close()
PY
fi
find "$root" -type f >/dev/null # warm

python3 - "$build/bench/dircompare_tree_once" "$root" "$runs" "$shape" <<'PY'
import os, subprocess, sys, time, statistics
program, root, runs, shape = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
src, dst = f"{root}/source", f"{root}/target"
rsync_options = ["-n", "-a", "--itemize-changes"] + (["--delete"] if shape == "tree" else [])
window_options = [] if shape == "tree" else ["--one-level"]

def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0

def family(top):
    pids = {top}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            if parent in pids or parent == top:
                pids.add(int(entry))
    return pids

def rsync_run():
    start = time.monotonic()
    p = subprocess.Popen(["rsync"] + rsync_options + [src + "/", dst + "/"],
                         stdout=subprocess.DEVNULL)
    peak = 0
    while p.poll() is None:
        peak = max(peak, sum(rss_kib(pid) for pid in family(p.pid)))
        time.sleep(0.005)
    return time.monotonic() - start, peak

def window_run():
    start = time.monotonic()
    out = subprocess.run([program] + window_options + [src, dst], capture_output=True, text=True, check=True).stdout
    wall = time.monotonic() - start
    values = dict(line.split() for line in out.splitlines())
    return wall, int(values["peak_kib"]), int(values["rows"])

times, memory = [], []
for _ in range(runs):
    w_wall, w_peak, rows = window_run()
    r_wall, r_peak = rsync_run()
    times.append((w_wall, r_wall))
    memory.append((w_peak, r_peak))
med = statistics.median
print(f"rows {rows}, runs {runs} (paired, a fresh process each)")
print(f"window (whole process, start to shown grid): median {med(t[0] for t in times):.2f} s, "
      f"peak {med(m[0] for m in memory) / 1024:.0f} MiB")
print(f"rsync {' '.join(rsync_options)}:".ljust(45) + f"median {med(t[1] for t in times):.2f} s, "
      f"peak {med(m[1] for m in memory) / 1024:.0f} MiB (processes summed)")
print(f"wall ratio window / rsync: median {med(t[0] / t[1] for t in times):.2f}x")
print(f"memory ratio window / rsync: median {med(m[0] / m[1] for m in memory):.2f}x")
PY
