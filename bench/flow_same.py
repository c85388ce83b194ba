#!/usr/bin/env python3
"""flow's output against a reference build of flow on random graphs.

Every graph is run by both programs with and without -d and, for the build
under test, with -t1, -t2, -t8, no thread option and FLOW_THREADS=3 (the reference run is the
same command without -t): standard output and exit status must be the same
byte for byte. Graphs come from bench/flow.py's generator, 5 to 104 nodes,
capacitated or not, plus a share of graphs with a random supply pattern and
negative costs (infeasible, unbounded and degenerate runs).

    bench/flow_same.py REFERENCE [build-dir] [--graphs N] [--seed S] [--jobs J]

Prints one line per difference and a count at the end; exit status 1 when
any run differed.
"""
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flow as bench  # noqa: E402  (the generator of bench/flow.py)

# Thread options and FLOW_THREADS values of the runs of the build under test.
THREADS = [(["-t1"], None), (["-t2"], None), (["-t8"], None), ([], None), ([], "3")]


def odd_graph(nodes, arcs, seed):
    """Any supplies summing to zero, costs of either sign, capacities around
    the supplies: runs that end with codes 5 and 7 as well as solved ones."""
    rng = random.Random(seed)
    supply = [rng.randint(-9, 9) for _ in range(nodes - 1)]
    supply.append(-sum(supply))
    records = []
    for _ in range(arcs):
        i, j = rng.randrange(nodes), rng.randrange(nodes)
        records.append((i, j, rng.randint(-3, 20), rng.choice([0, 1, 3, 5, 10, 1000])))
    return supply, records


def run(program, graph, options, threads_env=None):
    env = {k: v for k, v in os.environ.items() if k != "FLOW_THREADS"}
    if threads_env is not None:
        env["FLOW_THREADS"] = threads_env
    res = subprocess.run([program, graph] + options, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, env=env)
    return res.returncode, res.stdout


def one_graph(reference, program, work, index, seed):
    rng = random.Random(seed)
    nodes = rng.choice([5, 8, 12, 20, 30, 30, 45, 60, 80, 104])
    arcs = rng.randint(nodes, min(nodes * (nodes - 1), nodes * 12))
    path = os.path.join(work, "g%d.txt" % index)
    if rng.random() < 0.25:
        supply, records = odd_graph(nodes, arcs, seed)
    else:
        supply, records, _ = bench.make_graph(nodes, arcs, rng.random() < 0.7, seed)
    bench.write_flow(path, supply, records)
    # The dumps of a large tableau are tens of megabytes: -d on the smaller graphs.
    dumps = [[], ["-d"]] if nodes <= 45 else [[]]
    differences = []
    for dump in dumps:
        expected = run(reference, path, dump)
        for threads, threads_env in THREADS:
            got = run(program, path, dump + threads, threads_env)
            if got != expected:
                differences.append("graph %d (seed %d, %d nodes, %d arcs) %s%s: status %d/%d" % (
                    index, seed, nodes, len(records), " ".join(dump + threads) or "(none)",
                    "" if threads_env is None else " FLOW_THREADS=" + threads_env,
                    got[0], expected[0]))
    os.remove(path)
    return differences, len(dumps) * len(THREADS)


def main():
    args = sys.argv[1:]

    def option(name, default):
        if name in args:
            k = args.index(name)
            value = args[k + 1]
            del args[k:k + 2]
            return int(value)
        return default

    graphs = option("--graphs", 300)
    seed = option("--seed", 1)
    jobs = option("--jobs", 4)
    if not args:
        sys.exit(__doc__)
    reference = os.path.abspath(args[0])
    build = os.path.abspath(args[1]) if len(args) > 1 else os.path.join(bench.TOP, "build", "release")
    program = os.path.join(build, "flow", "flow")
    work = tempfile.mkdtemp()
    failed, runs = [], 0
    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            tasks = [pool.submit(one_graph, reference, program, work, k, seed * 100003 + k)
                     for k in range(graphs)]
            for task in tasks:
                differences, count = task.result()
                runs += count
                for line in differences:
                    print(line, flush=True)
                failed += differences
    finally:
        for name in os.listdir(work):
            os.remove(os.path.join(work, name))
        os.rmdir(work)
    print("%d graphs, %d runs, %d differ" % (graphs, runs, len(failed)))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
