#!/usr/bin/env python3
"""Feasible DIMACS min-cost-flow files for the benchmarks of flow -r.

Two families, each with integer data and a fixed seed, so that a name and a
size always give the same file:

random  n = arcs / 10 nodes. A ring through every node in a shuffled order
        carries a capacity equal to the total supply, which no flow without a
        cycle can exceed, so every supply can reach every demand; the other
        arcs join random distinct nodes (parallel arcs may occur) with a
        capacity of 1 to 1,000, well below the total supply, so many of them
        bind. A tenth of the nodes are sources and a tenth sinks, each source
        sending 1 to 1,000 units to a sink of its own. Costs 1 to 10,000 on every arc.
grid    a square grid of s x s nodes (4 s (s - 1) arcs, s picked to come
        nearest to the size asked for), an arc each way between neighbours.
        The first column holds the sources, the last the sinks, whose demands
        are the sources' supplies shuffled, so the flow has to move across
        rows too. Every arc along row r towards the sinks has a capacity of at
        least that row's supply and the vertical arcs of the last column the
        total supply, which makes the problem feasible; every other capacity
        is 1 to 1,000. Costs 1 to 1,000.

Both have a nontrivial optimum: the cheap arcs are capacitated, so the
solution mixes many paths. Lower bounds are 0 and no capacity is 0 (a
DIMACS reader may take a zero capacity for an unbounded arc).

    bench/dimacs_gen.py FAMILY ARCS [SEED] > FILE
    bench/dimacs_gen.py random 100000 7 > r5.min

The other scripts import write_file(family, arcs, seed, path) and
write_records(path, supply, records), the latter for a graph of their own
(supply per node, records as (tail, head, cost, capacity) from node 0).
Writing 10^6 arcs takes a few seconds.
"""
import random
import sys

FAMILIES = ("random", "grid")
MAX_CAPACITY = 1000


def random_graph(arcs, seed):
    """Supplies and arc records (tail, head, cost, capacity), nodes from 0."""
    rng = random.Random(seed)
    nodes = max(4, arcs // 10)
    supply = [0] * nodes
    order = list(range(nodes))
    rng.shuffle(order)
    ends = max(1, nodes // 10)
    # Source k sends its amount to sink k, so the supplies sum to zero.
    for k in range(ends):
        amount = rng.randint(1, 1000)
        supply[order[k]] = amount
        supply[order[ends + k]] = -amount
    total = sum(s for s in supply if s > 0)
    rng.shuffle(order)
    randbelow = rng.randrange
    randint = rng.randint
    records = [(order[k], order[(k + 1) % nodes], randint(1, 10000), total) for k in range(nodes)]
    while len(records) < arcs:
        i, j = randbelow(nodes), randbelow(nodes)
        if i != j:
            records.append((i, j, randint(1, 10000), randint(1, MAX_CAPACITY)))
    return supply, records


def grid_graph(arcs, seed):
    """Supplies and arc records of the grid family, nodes from 0 row by row."""
    rng = random.Random(seed)
    side = 2
    while abs(4 * (side + 1) * side - arcs) < abs(4 * side * (side - 1) - arcs):
        side += 1
    row_supply = [rng.randint(1, MAX_CAPACITY // 2) for _ in range(side)]
    total = sum(row_supply)
    demands = row_supply[:]
    rng.shuffle(demands)
    supply = [0] * (side * side)
    for r in range(side):
        supply[r * side] = row_supply[r]
        supply[r * side + side - 1] -= demands[r]
    randint = rng.randint
    records = []
    for r in range(side):
        for c in range(side):
            v = r * side + c
            if c + 1 < side:
                records.append((v, v + 1, randint(1, 1000), randint(row_supply[r], MAX_CAPACITY)))
                records.append((v + 1, v, randint(1, 1000), randint(1, MAX_CAPACITY)))
            if r + 1 < side:
                last = c == side - 1
                down = total if last else randint(1, MAX_CAPACITY)
                up = total if last else randint(1, MAX_CAPACITY)
                records.append((v, v + side, randint(1, 1000), down))
                records.append((v + side, v, randint(1, 1000), up))
    return supply, records


def make_graph(family, arcs, seed):
    if family == "random":
        return random_graph(arcs, seed)
    if family == "grid":
        return grid_graph(arcs, seed)
    raise ValueError("unknown family %r" % family)


def write_records(path, supply, records, comment=None):
    """Writes a DIMACS min file: lower bounds 0, nodes numbered from 1."""
    with open(path, "w") as f:
        if comment:
            f.write("c %s\n" % comment)
        f.write("p min %d %d\n" % (len(supply), len(records)))
        f.writelines("n %d %d\n" % (i + 1, s) for i, s in enumerate(supply) if s)
        f.writelines("a %d %d 0 %d %d\n" % (i + 1, j + 1, u, c) for i, j, c, u in records)


def write_file(family, arcs, seed, path):
    supply, records = make_graph(family, arcs, seed)
    write_records(path, supply, records, "%s family, %d arcs asked, seed %d" % (family, arcs, seed))
    return len(supply), len(records)


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in FAMILIES:
        sys.exit("usage: dimacs_gen.py random|grid ARCS [SEED] > FILE")
    arcs = int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) == 4 else 1
    write_file(sys.argv[1], arcs, seed, "/dev/stdout")


if __name__ == "__main__":
    main()
