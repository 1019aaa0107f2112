#!/usr/bin/env python3
"""bench.py BUILD WORKDIR ROUNDS - times lexicrunch on the generated listings
beside cat and zmakebas and prints the table; bench/run.sh calls it.

Every command runs ROUNDS times, the commands taking turns within each round
(in an order that turns too), so that all of them see the machine alike; a
figure is the median of its runs. Instruction counts come from callgrind.
"""
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def generate(kind, path):
    with open(path, "w") as out:
        subprocess.run([sys.executable, os.path.join(HERE, "genlisting.py"), kind],
                       stdout=out, check=True)


def run_once(argv, cwd):
    """Wall time of one run in seconds, and its exit status."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    os.chdir(cwd)
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    return elapsed, os.waitstatus_to_exitcode(status)


def measure(commands, rounds, cwd):
    times = {name: [] for name in commands}
    names = list(commands)
    for r in range(rounds):
        turn = names[r % len(names):] + names[:r % len(names)]
        for name in turn:
            elapsed, status = run_once(commands[name], cwd)
            if status != 0:
                sys.exit("bench: %s ended with status %d" % (name, status))
            times[name].append(elapsed)
    return {name: statistics.median(values) for name, values in times.items()}


def instructions(argv, cwd, out_file):
    """Instructions of one run under callgrind, and the functions that took
    the most of them, as (share, name)."""
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file]
                          + argv, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, check=True)
    total = int(re.search(r"Collected : (\d+)", done.stderr).group(1))
    report = subprocess.run(["callgrind_annotate", out_file], cwd=cwd, capture_output=True,
                            text=True, check=True).stdout
    top = []
    for line in report.splitlines():
        found = re.match(r"\s*([\d,]+) \(\s*([\d.]+)%\)\s+\S*?:(.*?)(?: \[.*\])?$", line)
        if found and len(top) < 4:
            top.append((float(found.group(2)), found.group(3)))
    return total, top


def main():
    build, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    lexicrunch = os.path.join(build, "lexicrunch")
    keywords = os.path.join(build, "keywords.bin")
    os.makedirs(work, exist_ok=True)
    for kind in ("ascending", "shuffled", "retyped", "peer", "peer-keywords"):
        generate(kind, os.path.join(work, kind + ".txt"))
    subprocess.run([os.path.join(build, "lexikeys", "lexikeys"), "peer-keywords.txt",
                    "peer.bin"], cwd=work, check=True, stdout=subprocess.DEVNULL)
    cat = subprocess.run(["sh", "-c", "command -v cat"], capture_output=True,
                         text=True).stdout.strip()
    zmakebas = subprocess.run(["sh", "-c", "command -v zmakebas"], capture_output=True,
                              text=True).stdout.strip()

    def convert(listing, table=keywords):
        return [lexicrunch, listing + ".txt", listing + ".img", table]

    commands = {
        "cat": [cat, "ascending.txt"],
        "ascending": convert("ascending"),
        "shuffled": convert("shuffled"),
        "retyped": convert("retyped"),
        "zmakebas": [zmakebas, "-r", "-o", "peer.raw", "peer.txt"],
        "peer": convert("peer", "peer.bin"),
    }
    for name in ("ascending", "shuffled", "peer"):   # warm-up, and a check
        run_once(commands[name], work)
    with open(os.path.join(work, "ascending.img"), "rb") as a, \
         open(os.path.join(work, "shuffled.img"), "rb") as s:
        if a.read() != s.read():
            sys.exit("bench: the shuffled listing gave another image")
    median = measure(commands, rounds, work)

    size = {kind: os.path.getsize(os.path.join(work, kind + ".txt"))
            for kind in ("ascending", "retyped", "peer")}
    image = os.path.getsize(os.path.join(work, "ascending.img"))
    ms = {name: value * 1000 for name, value in median.items()}
    rows = [
        ("cat, ascending listing (the floor)", ms["cat"], "", ""),
        ("lexicrunch, ascending", ms["ascending"],
         "%.2fx cat" % (ms["ascending"] / ms["cat"]), "at most 3x"),
        ("lexicrunch, shuffled", ms["shuffled"],
         "%.2fx ascending" % (ms["shuffled"] / ms["ascending"]), "at most 2x"),
        ("lexicrunch, retyped (every line twice)", ms["retyped"],
         "%.2fx ascending" % (ms["retyped"] / ms["ascending"]), "at most 2x"),
        ("zmakebas, peer listing", ms["zmakebas"], "", ""),
        ("lexicrunch, peer listing, peer keywords", ms["peer"],
         "%.2fx zmakebas" % (ms["peer"] / ms["zmakebas"]), "at most 1x"),
    ]
    print("Listings: ascending and shuffled %d bytes (image %d bytes), retyped %d bytes,"
          % (size["ascending"], image, size["retyped"]))
    print("peer %d bytes. Median of %d runs each, taking turns." % (size["peer"], rounds))
    print()
    print("| %-40s | %9s | %-16s | %-10s |" % ("case", "median ms", "ratio", "target"))
    print("|%s|%s|%s|%s|" % ("-" * 42, "-" * 11, "-" * 18, "-" * 12))
    for name, value, ratio, target in rows:
        print("| %-40s | %9.2f | %-16s | %-10s |" % (name, value, ratio, target))
    print()
    total, top = instructions(convert("ascending"), work, os.path.join(work, "callgrind.out"))
    print("Instructions (callgrind), lexicrunch ascending: %d" % total)
    for share, name in top:
        print("  %5.1f%%  %s" % (share, name))
    for name in ("shuffled", "retyped", "peer"):
        count, _ = instructions(commands[name], work, os.path.join(work, "callgrind.out"))
        print("Instructions, lexicrunch %s: %d (%.2fx ascending)" % (name, count, count / total))
    cat_count, _ = instructions(commands["cat"], work, os.path.join(work, "callgrind.out"))
    print("Instructions, cat ascending: %d" % cat_count)


if __name__ == "__main__":
    main()
