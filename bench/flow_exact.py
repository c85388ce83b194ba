#!/usr/bin/env python3
"""flow's result listing on large random graphs, against glpsol's optimum and,
optionally, against another build of flow.

Each graph (seeded, one per index) has 60 to 104 nodes and 5 to 12 arcs a
node (at most 2000): a ring through every node that no capacity binds and
random arcs between distinct nodes, half of them with a capacity below the
total supply; the supplies, costs and capacities are whole multiples of 1,
0.5 or 0.1. For each
graph the script checks the listing: the printed cost equals glpsol's
optimum to three decimals, every node balances to the printed digits and
every listed flow lies within 0 and its capacity. With --before it also runs
the other build and counts the graphs whose output changed, those where only
the listing's numbers changed and those where the pivot count changed.

    bench/flow_exact.py [build-dir] [--before=PROGRAM] [--count=200] [--seed=1]
                        [--jobs=3]

glpsol comes from Debian's glpk-utils, installed with apt-get when missing.
"""
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from flow import ensure_glpsol  # noqa: E402  (bench/flow.py)


def option(name, default):
    for a in sys.argv[1:]:
        if a.startswith("--%s=" % name):
            return a.split("=", 1)[1]
    return default


def make_graph(seed):
    """Supplies, records (origin, destination, cost, capacity) as integers
    of the unit, and the unit."""
    rng = random.Random(seed)
    nodes = rng.randint(60, 104)
    arcs = min(rng.randint(5 * nodes, 12 * nodes), 2000)
    unit = rng.choice([1, 1, 0.5, 0.1])
    scale = int(round(1 / unit))  # the data in units: amount / scale
    supply = [0] * nodes
    for _ in range(max(2, nodes // 3)):
        a, b = rng.randrange(nodes), rng.randrange(nodes)
        amount = rng.randint(1, 50 * scale)
        supply[a] += amount
        supply[b] -= amount
    total = sum(s for s in supply if s > 0)
    pairs, records = set(), []
    for i in range(nodes):
        j = (i + 1) % nodes
        pairs.add((i, j))
        records.append((i, j, rng.randint(1, 100 * scale), total))
    while len(records) < arcs:
        i, j = rng.randrange(nodes), rng.randrange(nodes)
        if i == j or (i, j) in pairs:
            continue
        pairs.add((i, j))
        cap = total
        if rng.random() < 0.5:
            cap = rng.randint(0, max(0, total - 1))
        records.append((i, j, rng.randint(1, 100 * scale), cap))
    return supply, records, scale


def text(value, scale):
    if scale == 1:
        return "%d" % value
    return "%.1f" % (value / scale)


def write_flow(path, supply, records, scale):
    with open(path, "w") as f:
        f.write("%d\n" % len(supply))
        f.writelines(text(s, scale) + "\n" for s in supply)
        f.writelines("%d %d %s %s\n" % (i + 1, j + 1, text(c, scale), text(u, scale))
                     for i, j, c, u in records)


def glpk_optimum(work, supply, records, scale):
    terms = [[] for _ in supply]
    for k, (i, j, _, _) in enumerate(records):
        terms[i].append(" + x%d" % k)
        terms[j].append(" - x%d" % k)
    lp, out = os.path.join(work, "g.lp"), os.path.join(work, "g.out")
    with open(lp, "w") as f:
        f.write("Minimize\n obj:")
        f.writelines(" + %s x%d" % (text(c, scale), k) for k, (_, _, c, _) in enumerate(records))
        f.write("\nSubject To\n")
        for n, row in enumerate(terms):
            f.write(" n%d: %s = %s\n" % (n, "".join(row), text(supply[n], scale)))
        f.write("Bounds\n")
        for k, (_, _, _, u) in enumerate(records):
            f.write(" 0 <= x%d <= %s\n" % (k, text(u, scale)))
        f.write("End\n")
    subprocess.run(["glpsol", "--lp", lp, "-o", out], stdout=subprocess.DEVNULL, check=True)
    with open(out) as f:
        return float(re.search(r"Objective:\s+obj = (\S+)", f.read()).group(1))


def listing(out):
    flows = {}
    for i, j, x in re.findall(r"Arco \((\d+),(\d+)\)\t= (\S+)", out):
        flows[(int(i) - 1, int(j) - 1)] = float(x)
    cost = float(re.search(r"Costo: (\S+)", out).group(1))
    pivots = int(re.search(r"eseguite: (\d+)", out).group(1))
    return flows, cost, pivots


def faults(out, supply, records, scale, optimum):
    """What is wrong with a listing: the cost, a balance, a bound."""
    flows, cost, _ = listing(out)
    found = []
    if abs(cost - optimum) > 0.0005 + 1e-9 * abs(optimum):
        found.append("cost %.3f, optimum %.3f" % (cost, optimum))
    net = [0.0] * len(supply)
    degree = [0] * len(supply)
    for i, j, _, u in records:
        x = flows.get((i, j), 0.0)
        if x < 0 or x > u / scale + 1e-9:
            found.append("arc (%d,%d) = %.3f, capacity %s" % (i + 1, j + 1, x, text(u, scale)))
        net[i] += x
        net[j] -= x
        if (i, j) in flows:
            degree[i] += 1
            degree[j] += 1
    for k, s in enumerate(supply):
        if abs(net[k] - s / scale) > 0.0005 * degree[k] + 1e-9:
            found.append("node %d off by %.4f" % (k + 1, net[k] - s / scale))
    return found


def numbers_only(a, b):
    """Whether two outputs differ only in the numbers of the listing."""
    la, lb = a.splitlines(), b.splitlines()
    if len(la) != len(lb):
        return False
    for x, y in zip(la, lb):
        if x == y:
            continue
        if x.startswith("Arco (") and y.startswith("Arco ("):
            if x.split("=")[0] != y.split("=")[0]:
                return False
        elif not (x.startswith("Costo: ") and y.startswith("Costo: ")):
            return False
    return True


def run(cmd, cwd, cpus):
    res = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         preexec_fn=lambda: os.sched_setaffinity(0, cpus))
    return res.returncode, res.stdout.decode("latin-1"), res.stderr.decode("latin-1")


def one(index, seed, flow, before, cpus):
    supply, records, scale = make_graph(seed * 100003 + index)
    work = tempfile.mkdtemp()
    try:
        write_flow(os.path.join(work, "g.txt"), supply, records, scale)
        optimum = glpk_optimum(work, supply, records, scale)
        status, out, err = run([flow, "g.txt"], work, cpus)
        row = {"index": index, "nodes": len(supply), "arcs": len(records), "unit": 1 / scale,
               "status": status, "err": err.strip()}
        if status != 0:
            return row
        row["faults"] = faults(out, supply, records, scale, optimum)
        row["pivots"] = listing(out)[2]
        if before:
            bstatus, bout, _ = run([before, "g.txt"], work, cpus)
            row["changed"] = bout != out
            row["numbers_only"] = bstatus == 0 and numbers_only(bout, out)
            if bstatus == 0:
                row["before_faults"] = faults(bout, supply, records, scale, optimum)
                row["before_pivots"] = listing(bout)[2]
        return row
    finally:
        shutil.rmtree(work)


def main():
    builds = [a for a in sys.argv[1:] if not a.startswith("--")] or [os.path.join(TOP, "build", "release")]
    flow = os.path.join(os.path.abspath(builds[0]), "flow", "flow")
    before = option("before", None)
    for program in [flow] + ([before] if before else []):
        if not os.access(program, os.X_OK):
            sys.exit("no program %s: build flow first" % program)
    count, seed, jobs = int(option("count", 200)), int(option("seed", 1)), int(option("jobs", 3))
    ensure_glpsol()
    cpus = sorted(os.sched_getaffinity(0))
    share = max(1, len(cpus) // jobs)
    slices = [set(cpus[k * share:(k + 1) * share]) or set(cpus) for k in range(jobs)]
    rows = []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = [pool.submit(one, k, seed, flow, before, slices[k % jobs]) for k in range(count)]
        for future in futures:
            row = future.result()
            rows.append(row)
            mark = ""
            if row.get("faults"):
                mark += " FAULTS " + "; ".join(row["faults"][:3])
            if row.get("err"):
                mark += " [" + row["err"].replace("\n", " | ") + "]"
            if before and row["status"] == 0:
                mark += " changed" if row["changed"] else ""
                mark += "" if row["numbers_only"] or not row["changed"] else " (not only numbers)"
                if row.get("before_pivots") != row["pivots"]:
                    mark += " pivots %s -> %d" % (row.get("before_pivots"), row["pivots"])
            print("%3d: %3d nodes %4d arcs unit %-3g status %d%s" % (
                row["index"], row["nodes"], row["arcs"], row["unit"], row["status"], mark),
                flush=True)
    solved = [r for r in rows if r["status"] == 0]
    print("\ngraphs %d, solved %d, listings with faults %d" % (
        len(rows), len(solved), sum(1 for r in solved if r["faults"])))
    if before:
        changed = [r for r in solved if r["changed"]]
        print("before: listings with faults %d" % sum(1 for r in solved if r.get("before_faults")))
        print("outputs changed %d, of which only in the listing's numbers %d" % (
            len(changed), sum(1 for r in changed if r["numbers_only"])))
        print("pivot count changed %d" % sum(
            1 for r in solved if r.get("before_pivots") != r["pivots"]))


if __name__ == "__main__":
    main()
