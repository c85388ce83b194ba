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

A second table holds graphs whose arcs, apart from the ring of the random
graphs, all have capacities below the total supply: random graphs (capacities
1 to 40), transportation graphs (half the nodes sources, each joined to 20
random sinks or all of them, plus the arcs of a northwest-corner flow, whose
capacities hold it, so every graph is feasible; capacities 1 to 40) and
assignment graphs (half the nodes persons with one unit each, joined to 10
random jobs, one of them by a random perfect matching; capacity 1), of 30, 60
and 104 nodes. Each is solved by the dense method (all processors, as flowN
above; median of up to five runs, fewer once they have taken 20 seconds, a
run killed after 600 seconds printing as "-"), by flow -r where the build
has it (otherwise those columns print "-") and by LEMON's network simplex
(lemon_peer, built by the bench preset, reading the same graph as a DIMACS
file), flow -r and the peer in pairs on one processor (bench/paired.py: one
warm-up pair and five pairs, the median ratio printed); glpsol as above. The
ratios: dense/glpsol, dense/peer, -r/glpsol, -r/peer, -r/dense.

    bench/flow.py [build-dir] [--quick] [--bench-build=DIR]

--quick takes four of the sizes above and the graphs of 30 and 60 nodes of
the second table. The peer is DIR/bench/lemon_peer, DIR being build/bench,
whose preset is configured and built first when the peer is missing there.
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
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dimacs_gen  # noqa: E402
import paired  # noqa: E402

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

# The capacitated families: (family, nodes, seed of the graph)
CAPACITATED = [(family, nodes, seed + nodes)
               for family, seed in (("random", 2000), ("transport", 3000), ("assign", 4000))
               for nodes in (30, 60, 104)]
CAPACITATED_QUICK = [size for size in CAPACITATED if size[1] < 104]
DENSE_TIMEOUT = 600.0


def ensure_glpsol():
    if shutil.which("glpsol"):
        return
    print("installing glpk-utils ...", file=sys.stderr)
    cmd = ["apt-get", "install", "-y", "glpk-utils"]
    if subprocess.run(cmd, stdout=subprocess.DEVNULL).returncode != 0:
        subprocess.run(["apt-get", "update"], stdout=subprocess.DEVNULL, check=True)
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)


def lemon_peer(bench_build):
    """The path of lemon_peer in bench_build, which is configured and built
    with the bench preset first when it is the default folder and the peer
    is missing."""
    peer = os.path.join(bench_build, "bench", "lemon_peer")
    if not os.access(peer, os.X_OK) and bench_build == os.path.join(TOP, "build", "bench"):
        print("building lemon_peer (preset bench) ...", file=sys.stderr)
        subprocess.run(["cmake", "--preset", "bench"], cwd=TOP, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "lemon_peer"], cwd=TOP, check=True,
                       stdout=subprocess.DEVNULL)
    if not os.access(peer, os.X_OK):
        sys.exit("not found: %s (cmake --preset bench && cmake --build build/bench --target lemon_peer)" % peer)
    return peer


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


def balanced_supplies(rng, count):
    """Supplies of count nodes that sum to zero: amounts of 1 to 50 units
    between random pairs, as make_graph makes them."""
    supply = [0] * count
    for _ in range(max(2, count // 3)):
        a, b = rng.randrange(count), rng.randrange(count)
        amount = rng.randint(1, 50)
        supply[a] += amount
        supply[b] -= amount
    return supply


def random_capacitated(nodes, seed):
    """Ten arcs a node: the ring of make_graph (capacity the total supply),
    every other arc with a capacity of 1 to 40."""
    rng = random.Random(seed)
    supply = balanced_supplies(rng, nodes)
    total = sum(s for s in supply if s > 0)
    records = [(i, (i + 1) % nodes, rng.randint(1, 100), total) for i in range(nodes)]
    pairs = {(i, j) for i, j, _, _ in records}
    while len(records) < 10 * nodes:
        i, j = rng.randrange(nodes), rng.randrange(nodes)
        if i != j and (i, j) not in pairs:
            pairs.add((i, j))
            records.append((i, j, rng.randint(1, 100), rng.randint(1, min(40, total - 1))))
    return supply, records, total


def transportation(nodes, seed):
    """Sources 0 .. k-1 with 1 to 50 units, sinks k .. nodes-1 sharing their
    total; each source joined to 20 sinks (all when fewer) and to those that
    a northwest-corner flow over the shuffled sinks uses, every capacity 1 to
    40 but never below that flow."""
    rng = random.Random(seed)
    sources = nodes // 2
    sinks = nodes - sources
    supply = [rng.randint(1, 50) for _ in range(sources)]
    total = sum(supply)
    demand = [1] * sinks
    for _ in range(total - sinks):
        demand[rng.randrange(sinks)] += 1
    corner = {}
    order = list(range(sinks))
    rng.shuffle(order)
    left, need, j = supply[:], [demand[k] for k in order], 0
    for i in range(sources):
        while left[i]:
            amount = min(left[i], need[j])
            corner[(i, order[j])] = amount
            left[i] -= amount
            need[j] -= amount
            if not need[j] and j + 1 < sinks:
                j += 1
    records = []
    for i in range(sources):
        chosen = set(rng.sample(range(sinks), min(20, sinks))) | {t for s, t in corner if s == i}
        targets = sorted(chosen)
        rng.shuffle(targets)
        for t in targets:
            capacity = max(rng.randint(1, 40), corner.get((i, t), 0))
            records.append((i, sources + t, rng.randint(1, 100), min(capacity, total - 1)))
    return supply + [-d for d in demand], records, total


def assignment(nodes, seed):
    """Persons 0 .. k-1 and jobs k .. 2k-1, one unit each; every person
    joined to 10 jobs (all when fewer), one of them by a random perfect
    matching; capacity 1 on every arc."""
    rng = random.Random(seed)
    k = nodes // 2
    match = list(range(k))
    rng.shuffle(match)
    records = []
    for i in range(k):
        targets = sorted(set(rng.sample(range(k), min(10, k))) | {match[i]})
        rng.shuffle(targets)
        records.extend((i, k + t, rng.randint(1, 100), 1) for t in targets)
    return [1] * k + [-1] * k, records, k


def make_capacitated(family, nodes, seed):
    maker = {"random": random_capacitated, "transport": transportation, "assign": assignment}[family]
    return maker(nodes, seed)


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


def has_network_path(flow, work):
    """Whether this build of flow has the network path (-r)."""
    path = os.path.join(work, "probe.txt")
    write_flow(path, [1, -1], [(0, 1, 1, 1)])
    done = subprocess.run([flow, path, "-r"], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          stdin=subprocess.DEVNULL)
    return done.returncode == 0 and b"Simplesso su rete" in done.stdout


def dense_time(flow, work):
    """Median seconds of up to five dense runs of g.txt (fewer once they have
    taken 20 seconds) and the last run's listing, or (None, None) when a run
    took longer than DENSE_TIMEOUT."""
    walls = []
    out = os.path.join(work, "dense.out")
    while len(walls) < 5 and sum(walls) <= 20.0:
        try:
            took = paired.run_once([flow, "g.txt"], work, None, out, out + ".err", DENSE_TIMEOUT)
        except paired.RunFailed as failure:
            if failure.timed_out:
                return None, None
            sys.exit(str(failure))
        walls.append(took)
    with open(out, "rb") as f:
        return statistics.median(walls), f.read().decode("latin-1")


def listed_cost(listing):
    found = re.search(r"\nCosto: (\S+)", listing) if listing else None
    return Decimal(found.group(1)) if found else None


def capacitated_table(flow, peer, work, sizes, cpu):
    network = has_network_path(flow, work)
    print("\ncapacities below the total supply; dense: all processors; -r and peer: in pairs on processor %d%s" % (
        cpu, "" if network else "; this flow has no -r"))
    print("%-9s %5s %5s %6s %8s %8s %8s %8s %8s %8s %8s %8s %8s %s" % (
        "family", "nodes", "arcs", "pivots", "dense s", "-r s", "peer s", "glpsol", "d/glpk", "d/peer",
        "r/glpk", "r/peer", "r/dense", "costs"))
    for family, nodes, seed in sizes:
        supply, records, total = make_capacitated(family, nodes, seed)
        write_flow(os.path.join(work, "g.txt"), supply, records)
        write_lp(os.path.join(work, "g.lp"), supply, records, total)
        dimacs_gen.write_records(os.path.join(work, "g.min"), supply, records)
        dense, listing = dense_time(flow, work)
        pivots = re.search(r"eseguite: (\d+)", listing).group(1) if listing else "-"
        tg, _, _, _ = timed(["glpsol", "--lp", "g.lp", "-o", "g.out"], work)
        with open(os.path.join(work, "g.out")) as f:
            glpk_cost = Decimal(re.search(r"Objective:\s+obj = (\S+)", f.read()).group(1))
        if network:
            result = paired.paired([flow, "g.txt", "-r"], [peer, "g.min"], work, cpu, 5)
            with open(result["out_a"], "rb") as f:
                network_cost = listed_cost(f.read().decode("latin-1"))
            tr, tp, r_peer = result["a"][0], result["b"][0], "%8.4f" % result["ratio"][0]
            out_b = result["out_b"]
        else:
            out_b = os.path.join(work, "peer.out")
            times = []
            for _ in range(5):
                took = paired.run_once([peer, "g.min"], work, cpu, out_b, out_b + ".err", None)
                times.append(took)
            network_cost, tr, tp, r_peer = None, None, statistics.median(times), "-"
        with open(out_b) as f:
            peer_cost = Decimal(f.read().split()[0])
        costs = {"dense": listed_cost(listing), "-r": network_cost, "peer": peer_cost}
        differ = [name for name, value in costs.items()
                  if value is not None and abs(value - glpk_cost) > Decimal("1e-6") * max(1, abs(glpk_cost))]
        print("%-9s %5d %5d %6s %8s %8s %8.4f %8.4f %8s %8s %8s %8s %8s %s" % (
            family, nodes, len(records), pivots,
            "%.3f" % dense if dense else "-", "%.4f" % tr if tr else "-", tp, tg,
            "%.2f" % (dense / tg) if dense else "-", "%.1f" % (dense / tp) if dense else "-",
            "%.4f" % (tr / tg) if tr else "-", r_peer, "%.5f" % (tr / dense) if tr and dense else "-",
            "DIFFER from glpsol: " + ", ".join(differ) if differ else "agree"), flush=True)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = os.path.abspath(args[0]) if args else os.path.join(TOP, "build", "release")
    flow = os.path.join(build, "flow", "flow")
    if not os.access(flow, os.X_OK):
        sys.exit("build flow first: %s not found" % flow)
    bench_build = os.path.join(TOP, "build", "bench")
    for a in sys.argv[1:]:
        if a.startswith("--bench-build="):
            bench_build = os.path.abspath(a.split("=", 1)[1])
    peer = lemon_peer(bench_build)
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
        capacitated_table(flow, peer, work, CAPACITATED_QUICK if "--quick" in sys.argv else CAPACITATED, one[0])
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
