#!/usr/bin/env python3
"""flow -r against an exact reference on data past 64 bits.

    flow_wide.py [FLOW] [--graphs N] [--seed S]

Generates N random graphs (default 2,000) of 3 to 12 nodes for each family:
  huge       costs up to 10^20, capacities and supplies up to 10^18
  cycles     the same with costs of either sign: large cycles of negative cost
  places     decimals of 12 to 25 places, costs and amounts alike
and compares the cost that `FLOW FILE -r` prints (or its status 7) with a
reference worked out here in Python's integers: the negative arcs saturated,
then successive shortest paths (Bellman-Ford) from a source of the supplies.
Prints the counts of each family and every graph whose answer differs; ends
with status 1 when one does.
"""
from fractions import Fraction
import os
import random
import subprocess
import sys
import tempfile

FAMILIES = ("huge", "cycles", "places")


def make_graph(rng, family):
    """(n, supplies, arcs, amount places, cost places): integers at their scale."""
    n = rng.randint(3, 12)
    if family == "places":
        amount_places, cost_places = rng.randint(12, 25), rng.randint(12, 25)
        big_amount, big_cost = 10 ** (amount_places + 3), 10 ** (cost_places + 3)
        signed = rng.random() < 0.5
    else:
        amount_places = cost_places = 0
        big_amount, big_cost = 10**18, 10**20
        signed = family == "cycles"
    supply = [0] * n
    for _ in range(rng.randint(1, n)):
        a, b = rng.randrange(n), rng.randrange(n)
        amount = rng.randint(1, big_amount // 10)
        supply[a] += amount
        supply[b] -= amount
    arcs = []
    for i in range(n):  # a ring, so that most graphs have a flow
        if rng.random() < 0.9:
            arcs.append((i, (i + 1) % n, rng.randint(0, big_cost), big_amount))
    for _ in range(rng.randint(n, 4 * n)):
        i, j = rng.randrange(n), rng.randrange(n)
        if i == j:
            continue
        low = -big_cost if signed else 0
        cost = rng.choice([rng.randint(low, big_cost), rng.randint(low // 10**6, big_cost // 10**6)])
        arcs.append((i, j, cost, rng.randint(0, big_amount)))
    return n, supply, arcs, amount_places, cost_places


def decimal_text(value, places):
    sign = "-" if value < 0 else ""
    digits = str(abs(value)).rjust(places + 1, "0")
    if places == 0:
        return sign + digits
    return sign + digits[:-places] + "." + digits[-places:]


def min_cost(n, supply, arcs):
    """The least cost of a flow meeting the supplies, or None when none does."""
    supply = list(supply)
    total = 0
    # Residual arcs: [to, capacity, cost, index of the reverse].
    graph = [[] for _ in range(n + 2)]

    def add(u, v, cap, cost):
        graph[u].append([v, cap, cost, len(graph[v])])
        graph[v].append([u, 0, -cost, len(graph[u]) - 1])

    for i, j, cost, cap in arcs:
        if cost < 0:  # saturated: its reverse costs -cost
            total += cost * cap
            supply[i] -= cap
            supply[j] += cap
            add(j, i, cap, -cost)
        else:
            add(i, j, cap, cost)
    source, sink = n, n + 1
    need = 0
    for k in range(n):
        if supply[k] > 0:
            add(source, k, supply[k], 0)
            need += supply[k]
        elif supply[k] < 0:
            add(k, sink, -supply[k], 0)
    while need > 0:
        dist = [None] * (n + 2)
        back = [None] * (n + 2)
        dist[source] = 0
        for _ in range(n + 2):
            changed = False
            for u in range(n + 2):
                if dist[u] is None:
                    continue
                for e, (v, cap, cost, _) in enumerate(graph[u]):
                    if cap > 0 and (dist[v] is None or dist[u] + cost < dist[v]):
                        dist[v] = dist[u] + cost
                        back[v] = (u, e)
                        changed = True
            if not changed:
                break
        if dist[sink] is None:
            return None
        push, v = need, sink
        while v != source:
            u, e = back[v]
            push = min(push, graph[u][e][1])
            v = u
        v = sink
        while v != source:
            u, e = back[v]
            graph[u][e][1] -= push
            graph[v][graph[u][e][3]][1] += push
            v = u
        need -= push
        total += push * dist[sink]
    return total


def expected_cost(total, places):
    return decimal_text(total, places)


def main():
    args = [a for a in sys.argv[1:]]
    graphs, seed = 2000, 1
    if "--graphs" in args:
        graphs = int(args[args.index("--graphs") + 1])
    if "--seed" in args:
        seed = int(args[args.index("--seed") + 1])
    words = [a for k, a in enumerate(args) if not a.startswith("--") and
             (k == 0 or args[k - 1] not in ("--graphs", "--seed"))]
    here = os.path.dirname(os.path.abspath(__file__))
    flow = words[0] if words else os.path.join(here, "..", "build", "release", "flow", "flow")
    differing = 0
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "graph.grf")
        for family in FAMILIES:
            rng = random.Random(seed * 1000 + FAMILIES.index(family))
            counts = {"optimal": 0, "infeasible": 0, "wide": 0, "differ": 0}
            for k in range(graphs):
                n, supply, arcs, ap, cp = make_graph(rng, family)
                with open(path, "w") as f:
                    f.write("%d\n" % n)
                    f.write(" ".join(decimal_text(s, ap) for s in supply) + "\n")
                    for i, j, cost, cap in arcs:
                        f.write("%d %d %s %s\n" % (i + 1, j + 1, decimal_text(cost, cp),
                                                   decimal_text(cap, ap)))
                run = subprocess.run([flow, path, "-r"], capture_output=True)
                out = run.stdout.decode("latin-1")
                optimum = min_cost(n, supply, arcs)
                if "Calcolo in interi a" in out:
                    counts["wide"] += 1
                if optimum is None:
                    right = run.returncode == 7
                    counts["infeasible"] += 1
                else:
                    # The printed places are those the data need, at least three.
                    want = Fraction(optimum, 10 ** (ap + cp))
                    got = [Fraction(l[7:]) for l in out.splitlines() if l.startswith("Costo: ")]
                    right = run.returncode == 0 and got == [want]
                    counts["optimal"] += 1
                if not right:
                    counts["differ"] += 1
                    differing += 1
                    print("%s graph %d: status %d, expected %s\n%s" %
                          (family, k, run.returncode,
                           "status 7" if optimum is None else expected_cost(optimum, ap + cp),
                           open(path).read()))
            print("%-7s %d graphs: %d optimal, %d without a flow, %d in wide integers; %d differ"
                  % (family, graphs, counts["optimal"], counts["infeasible"], counts["wide"],
                     counts["differ"]))
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()
