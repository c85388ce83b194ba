#!/usr/bin/env python3
"""flow -r against LEMON's network simplex and glpsol on large DIMACS files.

The files come from bench/dimacs_gen.py: the random and the grid family at
10^4, 10^5 and 10^6 arcs, seed 1. On each, flow FILE -r and the peer
(lemon_peer, built by the bench preset: LEMON's DIMACS reader and its
NetworkSimplex at the defaults) run in pairs on one processor (bench/paired.py:
one warm-up pair, then RUNS pairs, flow's listing written to a file). Printed
per file: the median seconds of each, the median ratio flow/peer with the
spread of the pairs' ratios (min-max), the peer's own split of its time into
reading and solving (its report on standard error, last run), the peak
memory of each (one more run each under /usr/bin/time) and the ratio
flow/peer, glpsol --mincost's seconds and the ratio flow/glpsol, and
whether the optimal costs agree (flow's "Costo:", the peer's, glpsol's
objective where it ran).

glpsol is slow on these files (minutes at 10^5 arcs), so it runs once per
file, not in pairs, and only up to --glpsol-max arcs (10^5 by default, 10^4
with --quick), each run killed after --glpsol-timeout seconds (900), which
then prints as "-".

    bench/flow_network.py FLOW [--bench-build DIR] [--quick] [--runs N]
                          [--cpu N] [--glpsol-max ARCS] [--glpsol-timeout S]

FLOW is the flow program to measure (e.g. build/release/flow/flow); the peer
is DIR/bench/lemon_peer, DIR being build/bench unless given, whose preset is
configured and built first when the peer is missing there.
--quick: 10^4 and 10^5 arcs only, 3 pairs. RUNS: pairs per file (5; 3 at 10^6
arcs). CPU: the processor for every run (the first this script may use).
glpsol comes from Debian's glpk-utils, installed with apt-get when missing.
"""
import argparse
import os
import re
import shutil
import sys
import tempfile
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dimacs_gen  # noqa: E402
import paired  # noqa: E402
from flow import ensure_glpsol, lemon_peer  # noqa: E402

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [10**4, 10**5, 10**6]
SEED = 1


def flow_cost(path):
    with open(path, "rb") as f:
        found = re.search(rb"\nCosto: (\S+)", f.read())
    return Decimal(found.group(1).decode()) if found else None


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def glpsol_cost(path):
    found = re.search(r"Objective:\s+(?:\S+ = )?(\S+)", read_text(path))
    return Decimal(found.group(1)) if found else None


def peer_split(err_paths):
    """The peer's 'read X s, solve Y s' line from the file of its last run."""
    found = re.search(r"read (\S+) s, solve (\S+) s", read_text(err_paths))
    return (float(found.group(1)), float(found.group(2))) if found else (float("nan"), float("nan"))


def agree(a, b):
    return a is not None and b is not None and abs(a - b) <= Decimal("1e-9") * max(1, abs(b))


def main():
    parser = argparse.ArgumentParser(description="flow -r against LEMON's peer and glpsol")
    parser.add_argument("flow")
    parser.add_argument("--bench-build", default=os.path.join(TOP, "build", "bench"))
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--runs", type=int)
    parser.add_argument("--cpu", type=int, default=min(os.sched_getaffinity(0)))
    parser.add_argument("--glpsol-max", type=int)
    parser.add_argument("--glpsol-timeout", type=float, default=900.0)
    args = parser.parse_args()
    flow = os.path.abspath(args.flow)
    if not os.access(flow, os.X_OK):
        sys.exit("not found: %s" % flow)
    peer = lemon_peer(os.path.abspath(args.bench_build))
    sizes = SIZES[:2] if args.quick else SIZES
    glpsol_max = args.glpsol_max if args.glpsol_max is not None else (10**4 if args.quick else 10**5)
    if glpsol_max:
        ensure_glpsol()
    work = tempfile.mkdtemp()
    print("one processor (%d); flow and peer in pairs, glpsol once up to %d arcs; seconds are medians" % (
        args.cpu, glpsol_max))
    print("%-6s %7s %7s %8s %8s %7s %-13s %7s %7s %7s %7s %6s %8s %8s %s" % (
        "family", "arcs", "nodes", "flow -r", "peer", "r/peer", "spread", "p.read", "p.solve",
        "MiB r", "MiB p", "mem", "glpsol", "r/glpk", "costs"))
    try:
        for arcs in sizes:
            for family in dimacs_gen.FAMILIES:
                path = os.path.join(work, "%s%d.min" % (family, arcs))
                nodes, real_arcs = dimacs_gen.write_file(family, arcs, SEED, path)
                runs = args.runs or (3 if args.quick or arcs >= 10**6 else 5)
                result = paired.paired([flow, path, "-r"], [peer, path], work, args.cpu, runs)
                cost = flow_cost(result["out_a"])
                peer_cost = Decimal(read_text(result["out_b"]).split()[0])
                read, solve = peer_split(result["err_b"])
                glpk_time, glpk_cost = None, None
                if real_arcs <= glpsol_max:
                    out = os.path.join(work, "glpsol.out")
                    glpk_time = paired.timed_once(["glpsol", "--mincost", path, "-o", out], work, args.cpu,
                                                  args.glpsol_timeout)
                    if glpk_time is not None:
                        glpk_cost = glpsol_cost(out)
                costs = "agree" if agree(cost, peer_cost) else "DIFFER flow %s peer %s" % (cost, peer_cost)
                if glpk_cost is not None and not agree(glpk_cost, peer_cost):
                    costs += " glpsol DIFFERS: %s" % glpk_cost
                median, low, high = result["ratio"]
                print("%-6s %7d %7d %8.4f %8.4f %7.3f %-13s %7.4f %7.4f %7.1f %7.1f %6.2f %8s %8s %s" % (
                    family, real_arcs, nodes, result["a"][0], result["b"][0], median,
                    "%.3f-%.3f" % (low, high), read, solve,
                    result["peak_a"] / 1024, result["peak_b"] / 1024, result["peak_a"] / result["peak_b"],
                    "%.3f" % glpk_time if glpk_time else "-",
                    "%.5f" % (result["a"][0] / glpk_time) if glpk_time else "-", costs), flush=True)
                os.remove(path)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
