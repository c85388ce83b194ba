#!/usr/bin/env python3
"""flow against glpsol on generated feasible graphs.

Each graph is a directed ring through every node (arcs that no capacity
binds, so every supply can reach every demand) plus random arcs between
distinct nodes; on the capacitated graphs half of the random arcs get a
capacity below the total supply. The same linear program goes to glpsol as a
CPLEX LP file. For every size the script prints the time of flow on one
processor, on two, on eight and on all of them (at most the 16 flow uses),
the time of glpsol, the ratios flow/glpsol for each processor count, the
processor time (user + system) of flow on eight processors over the one on
one, flow's pivots per second, and whether the two optimal costs agree.
Times are medians of up to five runs (fewer once a measurement has taken
20 seconds); the spread of the runs of flow on one processor is printed as
max/min.

    bench/flow.py [build-dir] [--quick]

glpsol comes from Debian's glpk-utils, installed with apt-get when missing.
"""
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (nodes, arcs, capacitated, seed of the graph)
SIZES = [
    (10, 30, False, 1000), (10, 90, True, 1001),
    (30, 90, False, 1002), (30, 120, True, 1011), (30, 300, True, 1003),
    (60, 180, True, 1004), (60, 600, False, 1005), (60, 600, True, 1006),
    (104, 312, True, 1007), (104, 1040, False, 1008), (104, 1040, True, 1009),
    (104, 3000, True, 1010),
]
QUICK = [size for size in SIZES if size[:3] in ((10, 30, False), (30, 120, True), (30, 300, True), (60, 600, True))]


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
    """Median wall time and processor time (user + system) of up to five
    runs, fewer once the runs have taken 20 seconds, on the given processors
    when cpus is set (no extra program is started, so the times of flow and
    glpsol start alike), and the spread max/min of the wall times."""
    walls, cpu_times, out = [], [], None
    every = os.sched_getaffinity(0)
    for _ in range(5):
        if cpus:
            os.sched_setaffinity(0, cpus)  # inherited by the child
        start = time.perf_counter()
        child = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        data = child.stdout.read()
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        took = time.perf_counter() - start
        os.sched_setaffinity(0, every)
        out = data.decode("latin-1")
        if child.returncode != 0:
            sys.exit("%s failed (%d):\n%s" % (" ".join(cmd), child.returncode, out[-2000:]))
        walls.append(took)
        cpu_times.append(usage.ru_utime + usage.ru_stime)
        if sum(walls) > 20.0:
            break
    return statistics.median(walls), statistics.median(cpu_times), max(walls) / min(walls), out


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = os.path.abspath(args[0]) if args else os.path.join(TOP, "build", "release")
    flow = os.path.join(build, "flow", "flow")
    if not os.access(flow, os.X_OK):
        sys.exit("build flow first: %s not found" % flow)
    ensure_glpsol()
    cpus = sorted(os.sched_getaffinity(0))
    one, two, eight = cpus[:1], cpus[:2], cpus[:8]
    sizes = QUICK if "--quick" in sys.argv else SIZES
    work = tempfile.mkdtemp()
    print("%-5s %5s %3s %5s %5s %6s %7s %7s %7s %7s %7s %6s %6s %6s %6s %6s %7s %8s %s" % (
        "nodes", "arcs", "cap", "m", "N", "pivots", "flow1 s", "flow2 s", "flow8 s", "flowN s",
        "glpsol", "1/glpk", "2/glpk", "8/glpk", "N/glpk", "cpu8/1", "spread1", "pivots/s", "costs"))
    try:
        for nodes, arcs, capacitated, seed in sizes:
            supply, records, total = make_graph(nodes, arcs, capacitated, seed)
            write_flow(os.path.join(work, "g.txt"), supply, records)
            write_lp(os.path.join(work, "g.lp"), supply, records, total)
            t1, c1, spread1, out = timed([flow, "g.txt"], work, one)
            t2, _, _, out2 = timed([flow, "g.txt"], work, two)
            t8, c8, _, out8 = timed([flow, "g.txt"], work, eight)
            tn, _, _, outn = timed([flow, "g.txt"], work)
            tg, _, _, _ = timed(["glpsol", "--lp", "g.lp", "-o", "g.out"], work)
            with open(os.path.join(work, "g.out")) as f:
                glpk_cost = float(re.search(r"Objective:\s+obj = (\S+)", f.read()).group(1))
            cost = float(re.search(r"Costo: (\S+)", out).group(1))
            pivots = int(re.search(r"eseguite: (\d+)", out).group(1))
            m, n = map(int, re.search(r"sitema di (\d+) equazioni in (\d+)", out).group(1, 2))
            same = out == out2 == out8 == outn  # threads must not change a byte
            agree = abs(cost - glpk_cost) <= 1e-6 * max(1.0, abs(glpk_cost))
            print("%-5d %5d %3s %5d %5d %6d %7.3f %7.3f %7.3f %7.3f %7.4f %6.2f %6.2f %6.2f %6.2f %6.2f %7.2f %8.0f %s%s" % (
                nodes, len(records), "yes" if capacitated else "no", m, n, pivots,
                t1, t2, t8, tn, tg, t1 / tg, t2 / tg, t8 / tg, tn / tg, c8 / c1, spread1, pivots / t1,
                "agree" if agree else "DIFFER %.3f %.3f" % (cost, glpk_cost),
                "" if same else " OUTPUT DIFFERS WITH THREADS"), flush=True)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
