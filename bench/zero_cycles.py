#!/usr/bin/env python3
"""flow's dense listing on small capacitated graphs with cycles of zero cost,
against flow -r's exact optimum.

Each graph (seeded, one per index) has 2 to 7 nodes, supplies summing to
zero and distinct ordered pairs of nodes, its costs made from node
potentials: cost(i,j) = y(j) - y(i) + r with r >= 0, so that no cycle costs
less than zero, and r = 0 on every arc of a few planted cycles, which then
cost exactly zero. About half of the capacities are below the total supply,
the rest at or above it (the arcs the dense method gives no capacity row);
a third of the graphs have their numbers in tenths. For each graph that
flow -r solves, the dense listing must keep every listed flow within 0 and
its capacity, balance every node and print the cost of its flows, equal to
-r's optimum: all of it in exact decimals. Prints the counts of graphs
checked and of listings at fault by kind, and exit status 1 when any is.

    bench/zero_cycles.py [FLOW] [--count=2000] [--seed=1] [--jobs=4]

FLOW is a flow program, build/release/flow/flow by default.
"""
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile
from fractions import Fraction

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def make_graph(seed):
    """Supplies, arcs (origin, destination, cost, capacity) in units of the
    scale, and the scale (1 or 10 units a whole number)."""
    rng = random.Random(seed)
    n = rng.randint(2, 7)
    scale = rng.choice([1, 1, 10])
    supply = [0] * n
    for _ in range(rng.randint(1, 3)):
        a, b = rng.randrange(n), rng.randrange(n)
        amount = rng.randint(0, 6 * scale)
        supply[a] += amount
        supply[b] -= amount
    total = sum(s for s in supply if s > 0)
    y = [rng.randint(-10 * scale, 10 * scale) for _ in range(n)]
    zero = set()  # the pairs of the planted cycles
    for _ in range(rng.randint(1, 2)):
        cycle = rng.sample(range(n), rng.randint(2, n)) if n > 1 else [0]
        for k, i in enumerate(cycle):
            zero.add((i, cycle[(k + 1) % len(cycle)]))
    pairs = set(zero)
    for _ in range(rng.randint(0, n * (n - 1))):
        i, j = rng.randrange(n), rng.randrange(n)
        if i != j:
            pairs.add((i, j))
    arcs = []
    for i, j in sorted(pairs, key=lambda _: rng.random()):
        reduced = 0 if (i, j) in zero else rng.choice([0, rng.randint(1, 5 * scale)])
        if rng.random() < 0.5:
            capacity = rng.randint(0, max(total - 1, 0))
        else:
            capacity = total + rng.randint(0, 3 * scale)
        arcs.append((i, j, y[j] - y[i] + reduced, capacity))
    return supply, arcs, scale


def text(value, scale):
    return str(Fraction(value, scale)) if scale == 1 else "%.1f" % (value / scale)


def flow_text(supply, arcs, scale):
    lines = [str(len(supply))] + [text(s, scale) for s in supply]
    lines += ["%d %d %s %s" % (i + 1, j + 1, text(c, scale), text(u, scale)) for i, j, c, u in arcs]
    return "\n".join(lines) + "\n"


def listing(out):
    """The listed flows by pair of nodes from 0 and the cost, as exact
    fractions; None without a cost line."""
    flows = {}
    for i, j, x in re.findall(r"Arco \((\d+),(\d+)\)\t= (\S+)", out):
        key = (int(i) - 1, int(j) - 1)
        flows[key] = flows.get(key, 0) + Fraction(x)
    cost = re.search(r"\nCosto: (\S+)\n", out)
    return flows, Fraction(cost.group(1)) if cost else None


def faults(out, supply, arcs, scale, optimum):
    """What is wrong with a dense listing, by kind."""
    flows, cost = listing(out)
    if cost is None:
        return {"no cost line"}
    found = set()
    capacity = {(i, j): Fraction(u, scale) for i, j, _, u in arcs}
    unit_cost = {(i, j): Fraction(c, scale) for i, j, c, _ in arcs}
    net = [Fraction(0)] * len(supply)
    for (i, j), x in flows.items():
        if x < 0 or x > capacity.get((i, j), 0):
            found.add("bounds")
        net[i] += x
        net[j] -= x
    if any(net[k] != Fraction(s, scale) for k, s in enumerate(supply)):
        found.add("balance")
    # Flows of one decimal and costs of one: the sum has two, which the
    # cost line's three decimals hold exactly.
    if cost != sum(unit_cost.get(pair, 0) * x for pair, x in flows.items()):
        found.add("cost of the flows")
    if cost != optimum:
        found.add("optimum")
    return found


def one(program, seed, index):
    supply, arcs, scale = make_graph(seed * 100003 + index)
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "g.txt")
        with open(path, "w") as f:
            f.write(flow_text(supply, arcs, scale))

        def run(*words):
            res = subprocess.run([program, path, *words], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
            return res.returncode, res.stdout.decode("latin-1")

        status, exact = run("-r")
        if status != 0:
            return "no flow", set()
        status, out = run()
        if status != 0:
            return "refused %d" % status, set()
        return "checked", faults(out, supply, arcs, scale, listing(exact)[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("flow", nargs="?", default=os.path.join(TOP, "build/release/flow/flow"))
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    program = os.path.abspath(args.flow)
    if not os.access(program, os.X_OK):
        sys.exit("no program %s" % program)
    outcomes, kinds, wrong = {}, {}, []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = pool.map(lambda k: one(program, args.seed, k), range(args.count))
        for index, (outcome, found) in enumerate(results):
            outcomes[outcome] = outcomes.get(outcome, 0) + 1
            for kind in found:
                kinds[kind] = kinds.get(kind, 0) + 1
            if found:
                wrong.append(index)
    print("graphs: %d; %s" % (args.count, ", ".join(
        "%s %d" % item for item in sorted(outcomes.items()))))
    print("listings at fault: %d%s" % (len(wrong), "".join(
        "; %s %d" % item for item in sorted(kinds.items()))))
    if wrong:
        print("graphs at fault (seed %d): %s" % (args.seed, " ".join(map(str, wrong[:20]))))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
