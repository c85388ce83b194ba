#!/usr/bin/env python3
"""marbin2 against its plain walk on generated graphs of 9 to 11 nodes.

Each graph has many candidate pairs, arcs in both directions on some of
them, and supplies that come from a flow on one of its spanning trees, so the
listing is never empty. Both programs run with the listing sent to /dev/null;
the script prints, per graph, the sets handed to the tree test (the same for
both walks), the trees listed, the run time of each build, the sets tested
per second and the ratio plain / marbin2. Best of three runs. Before timing,
it checks that the two listings are the same bytes.

    bench/marbin2.py [build-dir] [--quick]

The build folder must hold marbin2, marbin2_plain and marbin2_sets, which a
build with MINFLOW_BENCH=ON makes. Without one, the "bench" preset is
configured and built first, in build/bench.
"""
import hashlib
import os
import random
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (nodes, candidate pairs, seed)
SIZES = [(9, 36, 1), (9, 30, 2), (10, 30, 3), (10, 34, 4), (11, 28, 5), (11, 32, 6)]
QUICK = [(9, 30, 2), (11, 28, 5)]
RUNS = 3


def graph_text(nodes, pairs, seed):
    rnd = random.Random(seed)
    order = list(range(nodes))
    rnd.shuffle(order)
    tree = [(order[t], order[rnd.randrange(t)]) for t in range(1, nodes)]
    in_tree = {frozenset(e) for e in tree}
    others = [(i, j) for i in range(nodes) for j in range(i + 1, nodes)
              if frozenset((i, j)) not in in_tree]
    rnd.shuffle(others)
    supply = [0] * nodes
    arcs = []
    for u, v in tree:
        flow = rnd.randint(1, 4)
        supply[u] += flow
        supply[v] -= flow
        arcs.append((u, v, flow + rnd.randint(1, 8)))
    for i, j in others[:max(0, pairs - (nodes - 1))]:
        if rnd.random() < 0.5:
            i, j = j, i
        arcs.append((i, j, rnd.randint(1, 12)))
        if rnd.random() < 0.3:
            arcs.append((j, i, rnd.randint(1, 12)))
    lines = [str(nodes)] + [str(s) for s in supply]
    lines += ["%s %s %d 0 %d" % (chr(65 + i), chr(65 + j), rnd.randint(0, 9), up)
              for i, j, up in arcs]
    return "\n".join(lines) + "\n"


def run(exe, path, out=subprocess.DEVNULL):
    start = time.perf_counter()
    done = subprocess.run([exe, path], stdin=subprocess.DEVNULL, stdout=out,
                          stderr=subprocess.PIPE, check=True)
    return time.perf_counter() - start, done.stderr


def best(exe, path):
    return min(run(exe, path)[0] for _ in range(RUNS))


def digest(exe, path):
    with tempfile.TemporaryFile() as out:
        run(exe, path, out)
        out.seek(0)
        return hashlib.sha256(out.read()).hexdigest()


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    names = ("marbin2", "marbin2_plain", "marbin2_sets")
    if args:
        build = os.path.abspath(args[0])
    else:
        build = os.path.join(TOP, "build", "bench")
        subprocess.run(["cmake", "--preset", "bench"], cwd=TOP, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "bench", "--target",
                        "marbin2", "marbin2_plain_program", "marbin2_sets"],
                       cwd=TOP, check=True, stdout=subprocess.DEVNULL)
    sizes = QUICK if "--quick" in sys.argv else SIZES
    exe = {name: os.path.join(build, "marbin2", name) for name in names}
    for path in exe.values():
        if not os.access(path, os.X_OK):
            sys.exit("missing %s: configure the build with -DMINFLOW_BENCH=ON" % path)

    print("%-14s %10s %6s %9s %9s %12s %12s %8s" % (
        "graph", "sets", "trees", "plain s", "fast s", "plain sets/s", "fast sets/s", "speed-up"))
    ratios = []
    with tempfile.TemporaryDirectory() as work:
        for nodes, pairs, seed in sizes:
            path = os.path.join(work, "g%d_%d.grf" % (nodes, pairs))
            with open(path, "w") as f:
                f.write(graph_text(nodes, pairs, seed))
            if digest(exe["marbin2"], path) != digest(exe["marbin2_plain"], path):
                sys.exit("%s: the two listings differ" % path)
            sets, trees = map(int, run(exe["marbin2_sets"], path)[1].split())
            plain = best(exe["marbin2_plain"], path)
            fast = best(exe["marbin2"], path)
            ratios.append(plain / fast)
            print("%-14s %10d %6d %9.3f %9.3f %12.3g %12.3g %7.2fx" % (
                "%d nodes %d" % (nodes, pairs), sets, trees, plain, fast,
                sets / plain, sets / fast, plain / fast))
    product = 1.0
    for r in ratios:
        product *= r
    print("geometric mean speed-up: %.2fx" % product ** (1.0 / len(ratios)))


if __name__ == "__main__":
    main()
