#!/usr/bin/env python3
"""Start-up time and peak memory of the dialogue and the preview, each run with --version many
times: the preview now (libansilove loaded only for --png) beside the preview as it was, with
libansilove and the libraries it needs loaded at start (LD_PRELOAD of the library).

Usage: startup_cost.py DIALOGUE PREVIEW [RUNS] [LIBANSILOVE]"""
import os
import subprocess
import sys
import time

TIME = "/usr/bin/time"


def peak_rss(program, environment):
    """The peak RSS in KiB of one `program --version`, read through GNU time: a process forked
    from this script would count the script's own memory in its peak."""
    if not os.path.exists(TIME):
        return 0
    run = subprocess.run([TIME, "-f", "%M", program, "--version"], stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, env=environment, check=True)
    return int(run.stderr.split()[-1])


def measure(program, runs, environment=None):
    """Mean wall time in ms and the largest peak RSS in KiB of `program --version`."""
    started = time.perf_counter()
    for _ in range(runs):
        subprocess.run([program, "--version"], stdout=subprocess.DEVNULL, env=environment,
                       check=True)
    elapsed = (time.perf_counter() - started) * 1000 / runs
    peak = max(peak_rss(program, environment) for _ in range(min(runs, 20)))
    return elapsed, peak


def library_path(name):
    """The file the dynamic linker finds for a soname, or None."""
    listing = subprocess.run(["/sbin/ldconfig", "-p"], capture_output=True, text=True).stdout
    for line in listing.splitlines():
        if line.strip().startswith(name + " ") and "=>" in line:
            return line.split("=>")[1].strip()
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    dialogue, preview = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    library = library_path(sys.argv[4] if len(sys.argv) > 4 else "libansilove.so.1")
    rows = [("kulissenbau --version", measure(dialogue, runs)),
            ("kulissenbau-vorschau --version (now)", measure(preview, runs))]
    if library:
        before = dict(os.environ, LD_PRELOAD=library)
        rows.append(("kulissenbau-vorschau --version (before: libansilove linked)",
                     measure(preview, runs, before)))
    base_time, base_rss = rows[0][1]
    if not os.path.exists(TIME):
        print("peak RSS not measured: %s (GNU time) is missing" % TIME)
    print("%-62s %9s %11s %7s %7s" % ("%d runs each" % runs, "ms/run", "peak KiB", "time", "RSS"))
    for label, (ms, rss) in rows:
        print("%-62s %9.2f %11d %6.2fx %6.2fx" % (label, ms, rss, ms / base_time,
                                                  rss / base_rss if base_rss else 0))


if __name__ == "__main__":
    main()
