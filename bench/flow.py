#!/usr/bin/env python3
"""flow against glpsol on generated feasible graphs.

Each graph is a directed ring through every node (arcs that no capacity
binds, so every supply can reach every demand) plus random arcs between
distinct nodes; on the capacitated graphs half of the random arcs get a
capacity below the total supply. The same linear program goes to glpsol as a
CPLEX LP file. For every size the script prints the time of flow on one
processor, on two and on all of them (at most the 16 flow uses), the time
of glpsol, the ratios flow/glpsol, flow's pivots per second, and whether the
two optimal costs agree.

    bench/flow.py [build-dir] [--quick]

glpsol comes from Debian's glpk-utils, installed with apt-get when missing.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (nodes, arcs, capacitated)
SIZES = [
    (10, 30, False), (10, 90, True),
    (30, 90, False), (30, 300, True),
    (60, 180, True), (60, 600, False), (60, 600, True),
    (104, 312, True), (104, 1040, False), (104, 1040, True), (104, 3000, True),
]
QUICK = [(10, 30, False), (30, 300, True), (60, 600, True)]


def ensure_glpsol():
    if shutil.which("glpsol"):
        return
    print("installing glpk-utils ...", file=sys.stderr)
    cmd = ["apt-get", "install", "-y", "glpk-utils"]
    if subprocess.run(cmd, stdout=subprocess.DEVNULL).returncode != 0:
        subprocess.run(["apt-get", "update"], stdout=subprocess.DEVNULL, check=True)
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)


def make_graph(nodes, arcs, capacitated, seed):
    rng = random.Random(seed)
    supply = [0] * nodes
    for _ in range(max(2, nodes // 3)):
        a, b = rng.randrange(nodes), rng.randrange(nodes)
        amount = rng.randint(1, 50)
        supply[a] += amount
        supply[b] -= amount
    total = sum(s for s in supply if s > 0)
    pairs = set()
    records = []
    for i in range(nodes):  # the ring: no capacity binds it
        j = (i + 1) % nodes
        pairs.add((i, j))
        records.append((i, j, rng.randint(1, 100), total))
    limit = nodes * (nodes - 1)
    while len(records) < min(arcs, limit):
        i, j = rng.randrange(nodes), rng.randrange(nodes)
        if i == j or (i, j) in pairs:
            continue
        pairs.add((i, j))
        cap = total
        if capacitated and rng.random() < 0.5:
            cap = rng.randint(0, max(0, total - 1))
        records.append((i, j, rng.randint(1, 100), cap))
    return supply, records, total


def write_flow(path, supply, records):
    with open(path, "w") as f:
        f.write("%d\n" % len(supply))
        f.writelines("%d\n" % s for s in supply)
        f.writelines("%d %d %d %d\n" % (i + 1, j + 1, c, u) for i, j, c, u in records)


def write_lp(path, supply, records, total):
    terms = [[] for _ in supply]
    for k, (i, j, _, _) in enumerate(records):
        terms[i].append(" + x%d" % k)
        terms[j].append(" - x%d" % k)
    with open(path, "w") as f:
        f.write("Minimize\n obj:")
        f.writelines(" + %d x%d" % (c, k) for k, (_, _, c, _) in enumerate(records))
        f.write("\nSubject To\n")
        for n, row in enumerate(terms):
            f.write(" n%d: %s = %d\n" % (n, "".join(row), supply[n]))
        f.write("Bounds\n")
        for k, (_, _, _, u) in enumerate(records):
            if u < total:  # the same arcs that flow gives a capacity row
                f.write(" 0 <= x%d <= %d\n" % (k, u))
        f.write("End\n")


def timed(cmd, cwd, cpus=None):
    """Best wall time of up to five runs, fewer once the runs have taken 20
    seconds, on the given processors when cpus is set (no extra program is
    started, so the times of flow and glpsol start alike). The machine may be
    shared: the best run is the one least disturbed."""
    best, out = None, None
    every = os.sched_getaffinity(0)
    spent = 0.0
    for _ in range(5):
        if cpus:
            os.sched_setaffinity(0, cpus)  # inherited by the child
        start = time.perf_counter()
        res = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        took = time.perf_counter() - start
        os.sched_setaffinity(0, every)
        out = res.stdout.decode("latin-1")
        if res.returncode != 0:
            sys.exit("%s failed (%d):\n%s" % (" ".join(cmd), res.returncode, out[-2000:]))
        best = took if best is None else min(best, took)
        spent += took
        if spent > 20.0:
            break
    return best, out


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = os.path.abspath(args[0]) if args else os.path.join(TOP, "build", "release")
    flow = os.path.join(build, "flow", "flow")
    if not os.access(flow, os.X_OK):
        sys.exit("build flow first: %s not found" % flow)
    ensure_glpsol()
    cpus = sorted(os.sched_getaffinity(0))
    one, two = cpus[:1], cpus[:2]
    sizes = QUICK if "--quick" in sys.argv else SIZES
    work = tempfile.mkdtemp()
    print("%-5s %5s %4s %6s %6s %7s %8s %8s %8s %8s %8s %8s %9s %s" % (
        "nodes", "arcs", "cap", "m", "N", "pivots", "flow1 s", "flow2 s", "flowN s",
        "glpsol s", "1/glpk", "N/glpk", "pivots/s", "costs"))
    try:
        for seed, (nodes, arcs, capacitated) in enumerate(sizes):
            supply, records, total = make_graph(nodes, arcs, capacitated, 1000 + seed)
            write_flow(os.path.join(work, "g.txt"), supply, records)
            write_lp(os.path.join(work, "g.lp"), supply, records, total)
            t1, out = timed([flow, "g.txt"], work, one)
            t2, _ = timed([flow, "g.txt"], work, two)
            tn, outn = timed([flow, "g.txt"], work)
            tg, _ = timed(["glpsol", "--lp", "g.lp", "-o", "g.out"], work)
            with open(os.path.join(work, "g.out")) as f:
                glpk_cost = float(re.search(r"Objective:\s+obj = (\S+)", f.read()).group(1))
            cost = float(re.search(r"Costo: (\S+)", out).group(1))
            pivots = int(re.search(r"eseguite: (\d+)", out).group(1))
            m, n = map(int, re.search(r"sitema di (\d+) equazioni in (\d+)", out).group(1, 2))
            same = out == outn  # threads must not change a byte
            agree = abs(cost - glpk_cost) <= 1e-6 * max(1.0, abs(glpk_cost))
            print("%-5d %5d %4s %6d %6d %7d %8.3f %8.3f %8.3f %8.3f %8.2f %8.2f %9.0f %s%s" % (
                nodes, len(records), "yes" if capacitated else "no", m, n, pivots,
                t1, t2, tn, tg, t1 / tg, tn / tg, pivots / t1,
                "agree" if agree else "DIFFER %.3f %.3f" % (cost, glpk_cost),
                "" if same else " OUTPUT DIFFERS WITH THREADS"), flush=True)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
