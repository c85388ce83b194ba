#!/usr/bin/env python3
"""Every program of a build against saved reference programs, byte for byte.

Each run is made twice, once by the reference program and once by the
program of the build under test, in a fresh folder holding the same files,
with standard input from /dev/null (or from a file where the run reads one),
LC_ALL=C and a time limit: standard output, standard error and exit status
must be the same bytes. A run that outruns the limit in both builds counts as
the same and is counted apart; in one build only, it is a difference.

The graphs, N for each solver, come from the generators of the benchmarks
and of their own kind here, most small enough for a run of a few
milliseconds, a share of them broken on purpose (a cut, a word changed, a
line added, carriage returns, a Ctrl-Z byte):
  velda2   GRAFO.DAT of five nodes in a folder of its own; with and without -c
  velda3   graphs of 1 to 5 nodes (a share as DIMACS files); the file alone,
           with a pass word (a number, or a word that is none), with -c
  marbin2  graphs of 2 to 8 nodes (a share as DIMACS files); alone and -c
  flow     graphs of 2 to 30 nodes in flow's layout (a share in tenths or
           hundredths, with negative costs, infeasible) and DIMACS files with
           lower bounds; dense plain, -d (up to 20 nodes), -p, -e<eps>, -r,
           -r -p
  flowdot  each of those graphs alone, and with each listing that the
           reference solver printed on it as standard input, now and then
           with -n or -F
Besides the generated graphs: the golden cases of tests/golden (their args,
stdin and tables), the example graphs and the graphs of tests/flow/cases.

    bench/same_outputs.py BASE_DIR BUILD_DIR [--graphs N] [--seed S] [--jobs J]
                          [--timeout SECONDS]

BASE_DIR holds the reference programs side by side (BASE_DIR/velda2, ...);
BUILD_DIR is a build folder (BUILD_DIR/<program>/<program>). Prints one line
per difference (the folders of the runs that differ are kept, and named) and
a count; exit status 1 when any run differed.
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flow as flow_bench  # noqa: E402  (bench/flow.py's generator)
import marbin2 as marbin2_bench  # noqa: E402  (bench/marbin2.py's generator)

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAMS = ("velda2", "velda3", "marbin2", "flow", "flowdot")
SOLVERS = ("velda2", "velda3", "marbin2", "flow")
LETTERS = "ABCDEFGHIJKLMNO"
TIMED_OUT = "timed out"
ENV = {k: v for k, v in os.environ.items() if k not in ("FLOW_THREADS", "LANG", "LANGUAGE")}
ENV["LC_ALL"] = "C"


class Run:
    """One run: a program, its words, the files of its folder and what its
    standard input reads (None: /dev/null)."""

    def __init__(self, program, args, files, stdin=None, label=None):
        self.program = program
        self.args = args
        self.files = files
        self.stdin = stdin
        self.label = label

    def command(self):
        return " ".join([self.program] + [repr(a) if not a or " " in a else a for a in self.args])


class Comparer:
    def __init__(self, base, build, timeout):
        self.paths = {p: (os.path.join(base, p), os.path.join(build, p, p)) for p in PROGRAMS}
        self.timeout = timeout

    def execute(self, exe, run, folder):
        os.makedirs(folder)
        for name, content in run.files.items():
            if isinstance(content, str):  # a file or folder to copy
                copy = shutil.copytree if os.path.isdir(content) else shutil.copyfile
                copy(content, os.path.join(folder, name))
            else:
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(content)
        stdin = subprocess.DEVNULL
        if run.stdin is not None:
            with open(os.path.join(folder, ".stdin"), "wb") as f:
                f.write(run.stdin)
            stdin = open(os.path.join(folder, ".stdin"), "rb")
        try:
            done = subprocess.run([exe] + run.args, cwd=folder, stdin=stdin,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV,
                                  timeout=self.timeout)
            return done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired:
            return TIMED_OUT
        finally:
            if stdin is not subprocess.DEVNULL:
                stdin.close()

    def compare(self, run, work):
        """The reference's result and a description of the difference, or
        None when the two runs are the same."""
        base_exe, build_exe = self.paths[run.program]
        folder = tempfile.mkdtemp(dir=work)
        expected = self.execute(base_exe, run, os.path.join(folder, "base"))
        got = self.execute(build_exe, run, os.path.join(folder, "build"))
        if expected == got:
            shutil.rmtree(folder)
            return expected, None
        return expected, "%s: %s (%s)" % (run.command(), describe(expected, got), folder)


def describe(expected, got):
    if TIMED_OUT in (expected, got):
        return "time: base %s, build %s" % (
            "timed out" if expected == TIMED_OUT else "ended",
            "timed out" if got == TIMED_OUT else "ended")
    parts = []
    if expected[0] != got[0]:
        parts.append("status %d/%d" % (expected[0], got[0]))
    for name, a, b in (("stdout", expected[1], got[1]), ("stderr", expected[2], got[2])):
        if a != b:
            at = next((k for k in range(min(len(a), len(b))) if a[k] != b[k]), min(len(a), len(b)))
            parts.append("%s from byte %d (%d/%d bytes)" % (name, at, len(a), len(b)))
    return ", ".join(parts)


# --- graphs of the letter format (velda2, velda3, marbin2)

def move_supplies(rng, nodes, moves, most):
    supply = [0] * nodes
    for _ in range(moves):
        amount = rng.randint(1, most)
        supply[rng.randrange(nodes)] += amount
        supply[rng.randrange(nodes)] -= amount
    return supply


def letter_arcs(rng, nodes, count, upper, lower_share):
    """(from, to, cost, low, up) on distinct ordered pairs, a loop now and then."""
    pairs = [(i, j) for i in range(nodes) for j in range(nodes) if i != j or rng.random() < 0.05]
    rng.shuffle(pairs)
    arcs = []
    for i, j in pairs[:count]:
        low = rng.randint(0, 2) if rng.random() < lower_share else 0
        arcs.append((i, j, rng.randint(-3, 12), low, low + rng.randint(0, upper)))
    return arcs


def letters_text(supply, arcs, node_count=True, rng=None):
    """The letter format; with rng, its words spaced in the ways the reader
    allows (tabs, several blanks, two letters together)."""
    lines = ([str(len(supply))] if node_count else []) + [str(s) for s in supply]
    for i, j, cost, low, up in arcs:
        ends = LETTERS[i] + " " + LETTERS[j]
        if rng is not None and rng.random() < 0.2:
            ends = LETTERS[i] + LETTERS[j]
        sep = "\t" if rng is not None and rng.random() < 0.2 else " "
        lines.append(sep.join([ends, str(cost), str(low), str(up)]))
    return ("\n".join(lines) + "\n").encode()


def dimacs_text(supply, arcs, rng):
    """A DIMACS min file of (from, to, cost, low, up) arcs, comments among
    the lines now and then."""
    lines = ["c generated by same_outputs", "p min %d %d" % (len(supply), len(arcs))]
    lines += ["n %d %s" % (k + 1, s) for k, s in enumerate(supply) if s != 0]
    for i, j, cost, low, up in arcs:
        if rng.random() < 0.05:
            lines.append("c an arc follows")
        lines.append("a %d %d %s %s %s" % (i + 1, j + 1, low, up, cost))
    return ("\n".join(lines) + "\n").encode()


# --- graphs of flow's layout

def decimal(value, decimals):
    if decimals == 0:
        return str(value)
    sign = "-" if value < 0 else ""
    whole, part = divmod(abs(value), 10 ** decimals)
    return "%s%d.%0*d" % (sign, whole, decimals, part)


def flow_text(supply, records, amounts=0, costs=0):
    lines = [str(len(supply))] + [decimal(s, amounts) for s in supply]
    lines += ["%d %d %s %s" % (i + 1, j + 1, decimal(c, costs), decimal(u, amounts))
              for i, j, c, u in records]
    return ("\n".join(lines) + "\n").encode()


def odd_flow_graph(rng, nodes, arcs):
    """Any supplies summing to zero, costs of either sign, capacities around
    the supplies: runs ending in codes 5 and 7 as well as solved ones."""
    supply = [rng.randint(-9, 9) for _ in range(nodes - 1)]
    supply.append(-sum(supply))
    records = [(rng.randrange(nodes), rng.randrange(nodes), rng.randint(-3, 20),
                rng.choice([0, 1, 3, 5, 10, 1000])) for _ in range(arcs)]
    return supply, records


# --- broken files

def broken(rng, text):
    """The text broken (or only respelled) in one of the ways a file can be."""
    kind = rng.randrange(8)
    if kind == 0:  # cut anywhere
        return text[:rng.randrange(len(text))]
    if kind == 1:  # carriage returns before the line feeds
        return text.replace(b"\n", b"\r\n")
    if kind == 2:  # a Ctrl-Z byte, then anything
        at = rng.randrange(len(text) + 1)
        return text[:at] + b"\x1a junk\n" + text[at:]
    if kind == 3:  # a line of its own
        lines = text.split(b"\n")
        extra = rng.choice([b"", b"   ", b"x", b"p min 2 1", b"a 1 2 0 1 1", b"n 1 5", b"c note",
                            b"1 2 3 4", b"A B 1 0 1", b"Z Z 1 0 1", b"\t\v\f"])
        lines.insert(rng.randrange(len(lines) + 1), extra)
        return b"\n".join(lines)
    words = text.split(b" ")
    k = rng.randrange(len(words))
    tail = b"\n" if words[k].endswith(b"\n") else b""
    word = rng.choice([b"x", b"1.5", b"-", b"+7", b"99999999999999999999", b"-9223372036854775809",
                       b"1e3", b"0x10", b"Z", b"a", b"", b"0", b"-1", b"40000", b"nan",
                       b"18446744073709551616", b"\x85", b"p"])
    words[k] = word + tail
    return b" ".join(words)


# --- the runs of one graph

def flowdot_runs(graph_name, files, listings, rng, label):
    """flowdot on the graph alone and on each listing printed for it."""
    runs = [Run("flowdot", [graph_name], files, None, label)]
    for listing in listings:
        args = [graph_name]
        if rng.random() < 0.15:
            args += ["-n", str(rng.randint(0, 4))]
        if rng.random() < 0.1:
            args += ["-F", rng.choice(["lettere", "velda2", "flow", "dimacs"])]
        runs.append(Run("flowdot", args, files, listing, label))
    return runs


def velda2_graph(rng):
    supply = move_supplies(rng, 5, rng.randint(1, 3), 3)
    if rng.random() < 0.05:
        supply[rng.randrange(5)] += 1
    arcs = letter_arcs(rng, 5, rng.randint(4, 10), 4, 0.15)
    return {"GRAFO.DAT": letters_text(supply, arcs, node_count=False, rng=rng)}, "GRAFO.DAT", [
        [], ["-c"]]


def velda3_graph(rng):
    nodes = rng.choice([1, 2, 3, 3, 4, 4, 5])
    supply = move_supplies(rng, nodes, rng.randint(1, 3), 4)
    if rng.random() < 0.05:
        supply[rng.randrange(nodes)] -= 1
    arcs = letter_arcs(rng, nodes, rng.randint(max(0, nodes - 1), 2 * nodes), 5, 0.2)
    dimacs = rng.random() < 0.2
    text = dimacs_text(supply, arcs, rng) if dimacs else letters_text(supply, arcs, rng=rng)
    word = rng.choice(["0", "1", "2", "3", "5", "-1", "x", "32767", "99999"])
    return {"g.grf": text}, "g.grf", [[], [word], ["-c"], [word, "-c"]]


def marbin2_graph(rng):
    nodes = rng.randint(2, 8)
    if rng.random() < 0.5:
        text = marbin2_bench.graph_text(nodes, rng.randint(nodes - 1, 2 * nodes),
                                        rng.randrange(1 << 30)).encode()
    else:
        supply = move_supplies(rng, nodes, rng.randint(1, 3), 4)
        arcs = letter_arcs(rng, nodes, rng.randint(nodes - 1, 2 * nodes), 6, 0.1)
        text = dimacs_text(supply, arcs, rng) if rng.random() < 0.4 else letters_text(
            supply, arcs, rng=rng)
    return {"g.grf": text}, "g.grf", [[], ["-c"]]


def flow_graph(rng):
    nodes = rng.choice([2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30])
    arcs = rng.randint(nodes, min(nodes * (nodes - 1), nodes * 6) or 1)
    kind = rng.random()
    if kind < 0.3:
        # DIMACS with lower bounds, now and then above the flow a run can carry.
        supply, records, _ = flow_bench.make_graph(nodes, arcs, True, rng.randrange(1 << 30))
        bounded = [(i, j, c, rng.randint(0, min(u, 5)) if rng.random() < 0.3 else 0, u)
                   for i, j, c, u in records]
        text = dimacs_text(supply, bounded, rng)
    elif kind < 0.55:
        supply, records = odd_flow_graph(rng, nodes, arcs)
        text = flow_text(supply, records)
    else:
        supply, records, _ = flow_bench.make_graph(nodes, arcs, rng.random() < 0.7,
                                                   rng.randrange(1 << 30))
        scale = rng.choice([(0, 0), (0, 0), (1, 1), (2, 1), (0, 3)])
        text = flow_text(supply, records, *scale)
    eps = rng.choice(["1e-3", "1e-9", "0.01", "0.5", "1e-12", "0"])
    options = [[], ["-p"], ["-e" + eps], ["-r"], ["-r", "-p"]]
    if nodes <= 20:
        options.append(["-d"])
    return {"g.txt": text}, "g.txt", options


GRAPHS = {"velda2": velda2_graph, "velda3": velda3_graph, "marbin2": marbin2_graph,
          "flow": flow_graph}


def one_graph(comparer, work, program, index, seed):
    """Runs one generated graph through its solver and flowdot; gives the
    differences, the count of runs and the count timed out in both."""
    rng = random.Random(seed)
    files, name, option_sets = GRAPHS[program](rng)
    if rng.random() < 0.12:
        files = {name: broken(rng, files[name])}
    label = "%s graph %d (seed %d)" % (program, index, seed)
    runs = [Run(program, ([] if program == "velda2" else [name]) + options, files, None, label)
            for options in option_sets]
    differences, listings, timed_out = [], [], 0
    for run in runs:
        expected, difference = comparer.compare(run, work)
        if difference:
            differences.append("%s, %s" % (label, difference))
        if expected == TIMED_OUT:
            timed_out += difference is None
        else:
            listings.append(expected[1])
    drawings = flowdot_runs(name, files, listings, rng, label)
    for run in drawings:
        expected, difference = comparer.compare(run, work)
        if difference:
            differences.append("%s, %s" % (label, difference))
        timed_out += expected == TIMED_OUT and difference is None
    return differences, {program: len(runs), "flowdot": len(drawings)}, timed_out


# --- fixed cases

def golden_runs():
    """The runs of tests/golden: the case's files, args and stdin, and one
    run a row of a table."""
    runs = []
    top = os.path.join(TOP, "tests", "golden")
    for program in sorted(os.listdir(top)):
        folder = os.path.join(top, program)
        if program not in PROGRAMS or not os.path.isdir(folder):
            continue
        for case in sorted(os.listdir(folder)):
            path = os.path.join(folder, case)
            files = {name: os.path.join(path, name) for name in os.listdir(path)
                     if name not in ("args", "stdin", "expected", "status", "table")
                     and not name.endswith(".expected")}
            args = []
            if os.path.exists(os.path.join(path, "args")):
                with open(os.path.join(path, "args")) as f:
                    args = f.read().splitlines()
            stdin = None
            if os.path.exists(os.path.join(path, "stdin")):
                with open(os.path.join(path, "stdin"), "rb") as f:
                    stdin = f.read()
            rows = [[]]
            if os.path.exists(os.path.join(path, "table")):
                with open(os.path.join(path, "table")) as f:
                    rows = [line.split()[3:] for line in f
                            if line.strip() and not line.startswith("#")]
            label = "golden %s/%s" % (program, case)
            runs += [Run(program, args + words, files, stdin, label) for words in rows]
    return runs


def fixed_runs():
    examples = os.path.join(TOP, "examples")
    example = lambda name: {name: os.path.join(examples, name)}  # noqa: E731
    runs = [Run("velda2", options, example("GRAFO.DAT"), None, "example") for options in
            ([], ["-c"])]
    runs += [Run(p, [p + ".grf"] + options, example(p + ".grf"), None, "example")
             for p in ("velda3", "marbin2") for options in ([], ["-c"])]
    runs += [Run("flow", ["flow.grf"] + options, example("flow.grf"), None, "example")
             for options in ([], ["-d"], ["-p"], ["-r"], ["-r", "-p"])]
    cases = os.path.join(TOP, "tests", "flow", "cases")
    for name in sorted(os.listdir(cases)):
        runs += [Run("flow", [name] + options, {name: os.path.join(cases, name)}, None,
                     "tests/flow/cases") for options in ([], ["-p"], ["-r"])]
    return runs + golden_runs()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     usage="%(prog)s BASE_DIR BUILD_DIR [options]")
    parser.add_argument("base")
    parser.add_argument("build")
    parser.add_argument("--graphs", type=int, default=500, help="graphs a solver (500)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--timeout", type=float, default=30, help="seconds a run (30)")
    options = parser.parse_args()
    base, build = os.path.abspath(options.base), os.path.abspath(options.build)
    missing = [path for pair in Comparer(base, build, 0).paths.values() for path in pair
               if not os.access(path, os.X_OK)]
    if missing:
        sys.exit("no program: " + ", ".join(missing))

    start = time.monotonic()
    work = tempfile.mkdtemp(prefix="same-outputs-")
    comparer = Comparer(base, build, options.timeout)
    runs = {p: 0 for p in PROGRAMS}
    differences, timed_out = [], 0
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        def fixed(run):
            return comparer.compare(run, work)

        tasks = [pool.submit(one_graph, comparer, work, program, k,
                             options.seed * 1000003 + p * 100003 + k)
                 for k in range(options.graphs) for p, program in enumerate(SOLVERS)]
        fixed_list = fixed_runs()
        fixed_tasks = [(run, pool.submit(fixed, run)) for run in fixed_list]
        for task in tasks:
            lines, counts, stuck = task.result()
            for program, count in counts.items():
                runs[program] += count
            timed_out += stuck
            for line in lines:
                print(line, flush=True)
            differences += lines
        for run, task in fixed_tasks:
            runs[run.program] += 1
            expected, difference = task.result()
            if difference:
                line = "%s, %s" % (run.label, difference)
                print(line, flush=True)
                differences.append(line)
            timed_out += expected == TIMED_OUT and difference is None
    if not differences:
        os.rmdir(work)
    print("%d graphs a solver and %d fixed runs: %s; %d runs timed out in both (%gs), "
          "counted the same; %d differ (%.0f s)" % (
              options.graphs, len(fixed_list),
              ", ".join("%s %d runs" % (p, runs[p]) for p in PROGRAMS), timed_out,
              options.timeout, len(differences), time.monotonic() - start))
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
