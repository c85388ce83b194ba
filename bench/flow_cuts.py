#!/usr/bin/env python3
"""Every cut that flow prints for a graph without a feasible flow, checked.

Random graphs of 2 to 104 nodes, in flow's own layout (supplies and
capacities in tenths or hundredths, endpoints above n now and then) and in
DIMACS (lower bounds, parallel arcs, arcs of a node to itself), with
capacities from short of the supplies to ample, until COUNT of them have no feasible
flow (flow -r ends with status 7). For each of those, flow -r and the dense
method with -p must end with status 7 and print a cut: ascending nodes whose
net supply, recomputed here from the file in exact decimals, exceeds what the
arcs leaving them can carry net of the lower bounds of the arcs entering them,
and the sentence on standard error must give those two sums. A graph that -r
solves and the dense method ends with status 7 must get the sentence that it
has a feasible flow.

    bench/flow_cuts.py [build-dir] [--count N] [--seed S] [--jobs J]

Prints one line per fault and the counts at the end; exit status 1 on any
fault.
"""
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile
from decimal import Decimal

FAILURE = b"FAILED\n\nImpossibile trovare una soluzione base in FASE I.\n"
CUT = re.compile(rb"Nodi del taglio: ([0-9 ]+)\n\Z")
REASON = re.compile(r"flow: i nodi del taglio hanno un'offerta netta di (\S+), ma gli archi che "
                    r"ne escono portano al massimo (\S+) \(al netto dei limiti inferiori degli "
                    r"archi che vi entrano\)\.\n\Z")
FEASIBLE = ("flow: il grafo ha un flusso ammissibile, che il simplesso su rete (flow -r) "
            "trova.\n")


def make_graph(rng):
    """(text, n, supplies, arcs) with arcs as (from, to, lower, upper), from 0
    as the dense method sees them (an endpoint above n is node n)."""
    n = rng.randint(2, 104)
    dimacs = rng.random() < 0.4
    unit = Decimal(1) if dimacs else Decimal(1) / rng.choice([1, 10, 100])
    # A share of graphs in parts with no arc between them, each part's
    # supplies balanced: feasible where the capacities are ample, and the
    # dense method gives up on some of them.
    parts = rng.choice([1, 1, 2, 3]) if n >= 6 else 1
    part = [v * parts // n for v in range(n)]
    supply = [rng.randint(-30, 30) * unit for _ in range(n)]
    for p in range(parts):
        last = max(v for v in range(n) if part[v] == p)
        supply[last] -= sum(supply[v] for v in range(n) if part[v] == p)
    arcs, lines = [], []
    widest = rng.choice([3, 12, 40, 200])  # capacities from short of the supplies to ample
    for _ in range(rng.randint(0, rng.choice([1, 4]) * n)):
        i = rng.randrange(n)
        j = rng.choice([v for v in range(n) if part[v] == part[i]])
        if arcs and rng.random() < 0.1:
            i, j = arcs[-1][0], arcs[-1][1]  # an arc beside the one before
        lower = rng.choice([0, 0, 0, 1, 2]) * unit if dimacs else 0
        upper = lower + rng.randint(0, widest) * unit
        cost = rng.randint(-2, 9)
        shown_j = j
        if not dimacs and j == n - 1 and rng.random() < 0.2:
            shown_j = n + rng.randint(0, 3)  # counted as node n
        arcs.append((i, j, lower, upper))
        if dimacs:
            lines.append("a %d %d %s %s %d" % (i + 1, shown_j + 1, lower, upper, cost))
        else:
            lines.append("%d %d %d %s" % (i + 1, shown_j + 1, cost, upper))
    if dimacs:
        text = "p min %d %d\n" % (n, len(arcs))
        text += "".join("n %d %s\n" % (v + 1, b) for v, b in enumerate(supply) if b != 0)
    else:
        text = "%d\n" % n + "".join("%s\n" % b for b in supply)
    text += "".join(line + "\n" for line in lines)
    # -r takes no endpoint above n.
    network = dimacs or all(int(line.split()[1]) <= n for line in lines)
    return text, n, supply, arcs, network


def check_cut(out, err, n, supply, arcs):
    """None when the run printed a cut that holds, else what is wrong."""
    if not out.endswith(b"\n") or FAILURE not in out:
        return "no failure line"
    match = CUT.search(out[out.rfind(FAILURE) + len(FAILURE):])
    if not match:
        return "no cut line"
    nodes = [int(word) for word in match.group(1).split(b" ")]
    if nodes != sorted(set(nodes)) or nodes[0] < 1 or nodes[-1] > n:
        return "cut nodes %s not ascending within 1 to %d" % (nodes, n)
    in_cut = set(v - 1 for v in nodes)
    total = sum(supply[v] for v in in_cut)
    capacity = Decimal(0)
    for i, j, lower, upper in arcs:
        if i in in_cut and j not in in_cut:
            capacity += upper
        if j in in_cut and i not in in_cut:
            capacity -= lower
    if not total > capacity:
        return "cut %s: supply %s, capacity %s" % (nodes, total, capacity)
    reason = REASON.search(err.decode("latin-1"))
    if not reason or Decimal(reason.group(1)) != total or Decimal(reason.group(2)) != capacity:
        return "sentence %r, expected %s and %s" % (err, total, capacity)
    return None


def one_graph(program, work, index, seed):
    """(infeasible, dense_feasible_sevens, faults) of one graph."""
    rng = random.Random(seed)
    text, n, supply, arcs, network = make_graph(rng)
    path = os.path.join(work, "g%d.txt" % index)
    with open(path, "w") as f:
        f.write(text)
    faults = []
    run = lambda *options: subprocess.run([program, path] + list(options),
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    network_run = run("-r") if network else None
    dense = run("-p")
    os.remove(path)
    infeasible = network_run is not None and network_run.returncode == 7
    if infeasible:
        fault = check_cut(network_run.stdout, network_run.stderr, n, supply, arcs)
        if fault:
            faults.append("seed %d, -r: %s" % (seed, fault))
    # The dense method's status 7: a cut that holds, or the word that the
    # graph has a feasible flow where it has one.
    feasible_seven = False
    if dense.returncode == 7:
        said_feasible = dense.stderr.decode("latin-1").endswith(FEASIBLE)
        if infeasible or not said_feasible:
            fault = check_cut(dense.stdout, dense.stderr, n, supply, arcs)
            if fault:
                faults.append("seed %d, -p: %s" % (seed, fault))
        elif network_run is not None and network_run.returncode != 0:
            faults.append("seed %d, -p: a feasible flow where -r found none" % seed)
        feasible_seven = said_feasible
    elif infeasible:
        faults.append("seed %d, -p: status %d" % (seed, dense.returncode))
    return infeasible, feasible_seven, faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    program = os.path.join(args.build, "flow", "flow")
    infeasible = sevens = graphs = 0
    faults = []
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        seed = args.seed
        while infeasible < args.count:
            batch = [pool.submit(one_graph, program, work, k, seed + k) for k in range(200)]
            seed += 200
            for job in batch:
                was_infeasible, seven, found = job.result()
                graphs += 1
                infeasible += was_infeasible
                sevens += seven
                faults += found
    for fault in faults:
        print(fault)
    print("%d graphs, %d without a feasible flow, %d feasible that the dense method "
          "ended with status 7; %d faults" % (graphs, infeasible, sevens, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
