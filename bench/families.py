#!/usr/bin/env python3
"""flow -r against LEMON's engines on the standard generated families.

The files (DIMACS min, fixed seed 1, cached in --cache, build/bench/families
by default) come from bench/field_gen (the NETGEN and GRIDGEN forms, the
long and wide grids, an infeasible long grid, transportation and assignment
problems) and bench/dimacs_gen.py (its random and grid families), at 10^4,
10^5, 10^6 and 4 x 10^6 arcs (--sizes). On each file these run as whole
processes, in rounds, every command once a round in a fixed order, after a
read of the file that brings it into the page cache:

  flow FILE -r with FLOW_THREADS=4 and with FLOW_THREADS=1 (its listing
  written to a file), lemon_peer FILE (LEMON's reader and NetworkSimplex at
  its defaults), and lemon_engines FILE ENGINE for each engine: the
  NetworkSimplex pivot rules (first eligible up to 2 x 10^5 arcs, best
  eligible up to 2 x 10^4, where they still finish in seconds), CostScaling's
  three methods and CapacityScaling.

Each run is timed from outside, wall clock from just before the start to
just after the child is reaped, and its peak memory is /usr/bin/time's %M
(a child of this script would report at least the script's own peak, since
Linux carries the largest resident set of the process that forks into the
new program's account). A ratio is the median of the ratios of the rounds,
so a drift of the machine's speed moves both sides of a ratio alike; times
are medians. A run over --timeout seconds is killed, and that command drops
out of the file's later rounds ("-" in the tables); so is an engine that
takes ten times the default's time and ten seconds more, since it cannot be
the best.

Per file it prints the seconds of every command, the ratios flow/peer and
flow/best engine (the engine of the least median) for both thread counts,
the peak memory of flow (4 threads), the peer and the best engine, and
whether all the costs agree (or all find the problem infeasible). At the end
a markdown table, one line per family and size, for doc/benchmarks.md, and
the geometric means of the ratios at 10^6 arcs.

    bench/families.py [FLOW] [--quick] [--sizes 10000,100000]
                      [--families netgen-8,grid-long] [--rounds N]
                      [--timeout S] [--cache DIR] [--bench-build DIR]
                      [--cpus 0-3]

FLOW defaults to build/release/flow/flow. --quick: 10^4 and 10^5 arcs.
ROUNDS: rounds a file (3; 1 from 10^6 arcs, where a round takes minutes). CPUS: pin every run to
these processors (taskset's list form; the single-threaded runs to the
first of them); unpinned unless given. The programs of the bench preset
(field_gen, lemon_peer, lemon_engines) are built first when missing.
"""
import argparse
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from decimal import Decimal

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dimacs_gen  # noqa: E402
import paired  # noqa: E402

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIELD = ["netgen-8", "netgen-sr", "netgen-lo-8", "netgen-lo-sr", "gridgen-8", "gridgen-sr",
         "grid-long", "grid-wide", "grid-long-inf", "transport", "assign"]
FAMILIES = FIELD + list(dimacs_gen.FAMILIES)
SIZES = [10**4, 10**5, 10**6, 4 * 10**6]
SEED = 1
# LEMON's engines, with the most arcs each is run on (None: no limit).
ENGINES = [("ns-block", None), ("ns-altering", None), ("ns-candidate", None), ("ns-first", 2 * 10**5),
           ("ns-best", 2 * 10**4), ("cs-push", None), ("cs-augment", None), ("cs-partial", None),
           ("capacity", None)]
INFEASIBLE = "infeasible"


def cpu_list(text):
    cpus = []
    for part in text.split(","):
        low, _, high = part.partition("-")
        cpus.extend(range(int(low), int(high or low) + 1))
    return cpus


def bench_programs(bench_build):
    """The paths of field_gen, lemon_peer and lemon_engines, built first in
    build/bench with the bench preset when one is missing there."""
    names = ("field_gen", "lemon_peer", "lemon_engines")
    paths = [os.path.join(bench_build, "bench", name) for name in names]
    if not all(os.access(p, os.X_OK) for p in paths) and bench_build == os.path.join(TOP, "build", "bench"):
        print("building the bench preset's programs ...", file=sys.stderr)
        subprocess.run(["cmake", "--preset", "bench"], cwd=TOP, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "build/bench", "-j4", "--target"] + list(names), cwd=TOP,
                       check=True, stdout=subprocess.DEVNULL)
    for p in paths:
        if not os.access(p, os.X_OK):
            sys.exit("not found: %s (cmake --preset bench && cmake --build build/bench)" % p)
    return paths


def ensure_file(cache, field_gen, family, arcs):
    """The path of the family's file of about `arcs` arcs, written when it is
    not in the cache yet (under a temporary name first, so that an
    interrupted run leaves no partial file)."""
    path = os.path.join(cache, "%s-%d.min" % (family, arcs))
    if os.path.exists(path):
        return path
    print("writing %s ..." % path, file=sys.stderr, flush=True)
    partial = path + ".part"
    if family in dimacs_gen.FAMILIES:
        dimacs_gen.write_file(family, arcs, SEED, partial)
    else:
        with open(partial, "wb") as out:
            subprocess.run([field_gen, family, str(arcs), str(SEED)], stdout=out, check=True)
    os.replace(partial, path)
    return path


def problem_size(path):
    with open(path) as f:
        for line in f:
            if line.startswith("p "):
                _, _, nodes, arcs = line.split()
                return int(nodes), int(arcs)
    raise ValueError("no problem line in %s" % path)


class Command:
    """One program to time on a file: its arguments, environment and
    processors, and what its rounds measured."""

    def __init__(self, name, argv, env=None, cpus=None):
        self.name, self.argv, self.env, self.cpus = name, argv, env, cpus
        self.times, self.peaks, self.costs = [], [], []
        self.timed_out = False

    def median(self):
        return None if self.timed_out or not self.times else statistics.median(self.times)


def run(command, work, timeout):
    """Runs the command once under /usr/bin/time; returns its wall seconds,
    peak KiB, exit status and output path, or None when it ran out of time."""
    report = os.path.join(work, "peak.txt")
    out_path, err_path = os.path.join(work, "run.out"), os.path.join(work, "run.err")
    argv = ["/usr/bin/time", "-f", "%M", "-o", report] + command.argv
    if command.cpus:
        argv = ["taskset", "-c", ",".join(map(str, command.cpus))] + argv
    env = dict(os.environ)
    env.update(command.env or {})
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=env,
                                 start_new_session=True)
        # A blocking wait, which Popen.wait(timeout) is not (it polls with
        # growing sleeps, rounding short runs up to its steps); a timer kills
        # the run's process group when it is out of time.
        killed = threading.Event()

        def kill():
            killed.set()
            os.killpg(child.pid, signal.SIGKILL)

        timer = threading.Timer(timeout, kill)
        timer.start()
        _, wait_status = os.waitpid(child.pid, 0)
        took = time.perf_counter() - start
        timer.cancel()
        child.returncode = status = os.waitstatus_to_exitcode(wait_status)
        if killed.is_set():
            return None
    with open(report) as f:
        peak = int(f.read().split()[-1])
    return took, peak, status, out_path


def cost_of(command, status, out_path):
    """The optimal cost a run printed, INFEASIBLE, or None when it failed."""
    with open(out_path, "rb") as f:
        text = f.read()
    if command.name.startswith("flow"):
        if status == 7:  # flow's status when the problem has no feasible flow
            return INFEASIBLE
        found = [line for line in text.splitlines() if line.startswith(b"Costo: ")]
        return Decimal(found[-1].split()[1].decode()) if status == 0 and found else None
    if status == 2:
        return INFEASIBLE
    return Decimal(text.split()[0].decode()) if status == 0 else None


def measure(path, commands, rounds, work, timeout):
    """`rounds` rounds of every command in turn, after one read of the file
    that brings it into the page cache. An engine of LEMON's is killed once
    it takes ten times the default's time of the round and ten seconds more:
    it could not be the best engine then."""
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass
    default = next(c for c in commands if c.name == "peer")
    for _ in range(rounds):
        for command in commands:
            if command.timed_out:
                continue
            limit = timeout
            if command.argv[-1] != "-r" and command is not default and default.times:
                limit = min(timeout, 10 + 10 * default.times[-1])
            result = run(command, work, limit)
            if result is None:
                command.timed_out = True
                print("  %s on %s: killed after %g s" % (command.name, os.path.basename(path), limit),
                      file=sys.stderr, flush=True)
                continue
            took, peak, status, out_path = result
            command.costs.append(cost_of(command, status, out_path))
            command.times.append(took)
            command.peaks.append(peak)


def ratio(a, b):
    """Median of the rounds' ratios a/b, or None when either was killed."""
    if a.timed_out or b.timed_out or not a.times or not b.times:
        return None
    return statistics.median(x / y for x, y in zip(a.times, b.times))


def text(value, digits=3):
    return "-" if value is None else "%.*f" % (digits, value)


def mib(command):
    return None if not command.peaks else max(command.peaks) / 1024


def costs_agree(commands):
    seen = {cost for command in commands for cost in command.costs}
    if len(seen) == 1 and None not in seen:
        return "infeasible" if INFEASIBLE in seen else "agree"
    return "DIFFER: " + "; ".join("%s %s" % (c.name, sorted(map(str, set(c.costs)))) for c in commands)


def size_label(arcs):
    return {10**4: "10^4", 10**5: "10^5", 10**6: "10^6", 4 * 10**6: "4x10^6"}.get(arcs, str(arcs))


def main():
    parser = argparse.ArgumentParser(description="flow -r against LEMON's engines on the standard families")
    parser.add_argument("flow", nargs="?", default=os.path.join(TOP, "build", "release", "flow", "flow"))
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--sizes")
    parser.add_argument("--families")
    parser.add_argument("--rounds", type=int)
    parser.add_argument("--timeout", type=float, default=600.0)
    parser.add_argument("--cache", default=os.path.join(TOP, "build", "bench", "families"))
    parser.add_argument("--bench-build", default=os.path.join(TOP, "build", "bench"))
    parser.add_argument("--cpus", type=cpu_list)
    args = parser.parse_args()
    flow = os.path.abspath(args.flow)
    if not os.access(flow, os.X_OK):
        sys.exit("not found: %s" % flow)
    field_gen, peer, engines = bench_programs(os.path.abspath(args.bench_build))
    sizes = [int(float(s)) for s in args.sizes.split(",")] if args.sizes else SIZES[:2] if args.quick else SIZES
    families = args.families.split(",") if args.families else FAMILIES
    for family in families:
        if family not in FAMILIES:
            sys.exit("unknown family %s (%s)" % (family, " ".join(FAMILIES)))
    paired.ensure_time()
    os.makedirs(args.cache, exist_ok=True)
    work = tempfile.mkdtemp(prefix="work.", dir=args.cache)  # one per run of this script
    one = args.cpus[:1] if args.cpus else None
    print("flow: %s; %s; times are medians in seconds, ratios medians of the rounds' ratios" % (
        flow, "processors %s" % args.cpus if args.cpus else "unpinned"), flush=True)
    rows = []
    for arcs in sizes:
        for family in families:
            path = ensure_file(args.cache, field_gen, family, arcs)
            nodes, real_arcs = problem_size(path)
            commands = [Command("flow4", [flow, path, "-r"], {"FLOW_THREADS": "4"}, args.cpus),
                        Command("flow1", [flow, path, "-r"], {"FLOW_THREADS": "1"}, one),
                        Command("peer", [peer, path], None, one)]
            commands += [Command(name, [engines, path, name], None, one)
                         for name, most in ENGINES if most is None or real_arcs <= most]
            rounds = args.rounds or (1 if arcs >= 10**6 else 3)
            measure(path, commands, rounds, work, args.timeout)
            flow4, flow1, default = commands[:3]
            finished = [c for c in commands[3:] if c.median() is not None]
            best = min(finished, key=Command.median) if finished else commands[3]
            row = dict(family=family, arcs=arcs, nodes=nodes, real_arcs=real_arcs, flow4=flow4.median(),
                       flow1=flow1.median(), peer=default.median(), best=best.name, best_time=best.median(),
                       r4_peer=ratio(flow4, default), r1_peer=ratio(flow1, default),
                       r4_best=ratio(flow4, best), r1_best=ratio(flow1, best),
                       mib_flow=mib(flow4), mib_peer=mib(default), mib_best=mib(best),
                       costs=costs_agree(commands))
            rows.append(row)
            print("%-13s %7s n=%-8d m=%-8d %s" % (family, size_label(arcs), nodes, real_arcs, "  ".join(
                "%s %s" % (c.name, text(c.median(), 4)) for c in commands)))
            print("%-13s %7s flow4/peer %s flow1/peer %s flow4/best %s flow1/best %s (best %s); "
                  "MiB flow %s peer %s best %s; costs %s" % (
                      "", "", text(row["r4_peer"]), text(row["r1_peer"]), text(row["r4_best"]),
                      text(row["r1_best"]), best.name, text(row["mib_flow"], 1), text(row["mib_peer"], 1),
                      text(row["mib_best"], 1), row["costs"]), flush=True)
    print()
    print("| family | arcs | nodes | flow 4 thr. s | flow 1 thr. s | LEMON default s | best engine s |"
          " 4 thr./default | 1 thr./default | 4 thr./best | 1 thr./best | MiB flow / LEMON | costs |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        memory = "-" if r["mib_flow"] is None or r["mib_peer"] is None else "%.0f / %.0f" % (
            r["mib_flow"], r["mib_peer"])
        print("| %s | %s | %d | %s | %s | %s | %s %s | %s | %s | %s | %s | %s | %s |" % (
            r["family"], "{:,}".format(r["real_arcs"]), r["nodes"], text(r["flow4"]), text(r["flow1"]),
            text(r["peer"]), r["best"], text(r["best_time"]), text(r["r4_peer"]), text(r["r1_peer"]),
            text(r["r4_best"]), text(r["r1_best"]), memory, r["costs"]))
    at_million = [r for r in rows if r["arcs"] == 10**6]
    if at_million:
        means = []
        for key in ("r4_peer", "r1_peer", "r4_best", "r1_best"):
            values = [r[key] for r in at_million if r[key] is not None]
            means.append("%s %s (%d files)" % (key.replace("_", "/").replace("r4", "flow4").replace(
                "r1", "flow1"), text(math.exp(statistics.mean(map(math.log, values)))) if values else "-",
                len(values)))
        print("\ngeometric means at 10^6 arcs: " + ", ".join(means))
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
