#!/usr/bin/env python3
"""flow -s and flow -r -s on 1,000 generated graphs, each solution read back here.

The graphs come from flow.py's generator (flow's own layout, some with the
supplies and capacities in quarters) and dimacs_gen.py's (DIMACS, random and
grid); a part of them is made infeasible by supplies far beyond what the arcs
carry. For every run the script reads the graph file and the solution lines
with its own parsing, in exact decimals, and checks:

  - the c lines name the program and the file and the status, which agrees
    with the exit status (0 optimal, 7 infeasible);
  - an optimal run gives "s COST" and one "f SRC DST FLOW" per arc of the file,
    in file order, with the file's endpoints, every number the shortest exact
    decimal, every flow within its bounds, every node balanced, and the cost
    the flows' own; both methods give the same cost;
  - an infeasible run gives c lines only, and its cut, when there is one,
    proves it: b(S) > u(out of S) - l(into S).

    bench/flow_solutions.py [BUILD_DIR] [COUNT]     (build/release, 1000)
"""

import os
import random
import re
import subprocess
import sys
import tempfile
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dimacs_gen  # noqa: E402
import flow as flow_bench  # noqa: E402

SHORTEST = re.compile(r"^-?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?$")


def read_graph(path):
    """supply (list), arcs [(from, to, lower, upper, cost)], nodes from 1."""
    words = open(path).read().split("\n")
    first = words[0].split()
    if first and first[0] in ("c", "p"):
        supply, arcs = [], []
        for line in words:
            w = line.split()
            if not w or w[0] == "c":
                continue
            if w[0] == "p":
                supply = [Decimal(0)] * int(w[2])
            elif w[0] == "n":
                supply[int(w[1]) - 1] = Decimal(w[2])
            elif w[0] == "a":
                arcs.append((int(w[1]), int(w[2]), Decimal(w[3]), Decimal(w[4]), Decimal(w[5])))
        return supply, arcs
    tokens = " ".join(words).split()
    n = int(tokens[0])
    supply = [Decimal(t) for t in tokens[1:n + 1]]
    rest = tokens[n + 1:]
    arcs = [(int(rest[k]), int(rest[k + 1]), Decimal(0), Decimal(rest[k + 3]), Decimal(rest[k + 2]))
            for k in range(0, len(rest) - 3, 4)]
    return supply, arcs


def check_run(path, network, supply, arcs, out, status):
    """The faults of one run, as a list of texts; its cost when optimal."""
    faults = []
    lines = out.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    comments = [line[2:] for line in lines if line.startswith("c ")]
    if len(comments) < 2 or comments[0] != "flow " + path:
        return ["bad c lines"], None
    word = {0: "optimal", 7: "infeasible"}.get(status)
    if word is None or comments[1] != "status " + word:
        return ["status %d with %r" % (status, comments[1])], None
    if status == 7:
        if len(comments) != len(lines):
            faults.append("lines other than c lines")
        cuts = [c for c in comments if c.startswith("cut ")]
        if cuts:
            cut = {int(v) for v in cuts[0].split()[1:]}
            b = sum(supply[v - 1] for v in cut)
            room = sum(u for f, t, low, u, _ in arcs if f in cut and t not in cut)
            room -= sum(low for f, t, low, u, _ in arcs if t in cut and f not in cut)
            if not b > room:
                faults.append("the cut proves nothing")
        return faults, None
    body = lines[len(comments):]
    if not body or not body[0].startswith("s "):
        return ["no s line"], None
    cost_text = body[0][2:]
    flows = body[1:]
    if len(flows) != len(arcs):
        return ["%d f lines for %d arcs" % (len(flows), len(arcs))], None
    balance = list(supply)
    cost = Decimal(0)
    for k, (line, (f, t, low, u, c)) in enumerate(zip(flows, arcs)):
        w = line.split()
        if len(w) != 4 or w[0] != "f" or (int(w[1]), int(w[2])) != (f, t):
            faults.append("arc %d: %r" % (k + 1, line))
            continue
        if not SHORTEST.match(w[3]):
            faults.append("arc %d: not the shortest decimal %r" % (k + 1, w[3]))
        x = Decimal(w[3])
        if not low <= x <= u:
            faults.append("arc %d: flow %s outside [%s, %s]" % (k + 1, x, low, u))
        balance[f - 1] -= x
        balance[t - 1] += x
        cost += c * x
    if any(v != 0 for v in balance):
        faults.append("unbalanced")
    if not SHORTEST.match(cost_text) or Decimal(cost_text) != cost:
        faults.append("cost %s, the flows' %s" % (cost_text, cost))
    return faults, Decimal(cost_text)


def quarters(path):
    """Rewrites a file of flow's layout with its supplies and capacities in quarters."""
    tokens = open(path).read().split()
    n = int(tokens[0])
    out = [tokens[0]] + [str(Decimal(t) / 4) for t in tokens[1:n + 1]]
    rest = tokens[n + 1:]
    for k in range(0, len(rest), 4):
        out.append(" ".join(rest[k:k + 3] + [str(Decimal(rest[k + 3]) / 4)]))
    open(path, "w").write("\n".join(out) + "\n")


def overload(path, dimacs):
    """Scales the supplies beyond what every arc together carries: infeasible
    unless every supply is zero, which the answer says."""
    supply, arcs = read_graph(path)
    if not any(supply):
        return False
    factor = int(sum(u for _, _, _, u, _ in arcs)) + 1
    text = open(path).read().split("\n")
    if dimacs:
        text = ["n %s %d" % (w[1], int(w[2]) * factor) if w and w[0] == "n" else line
                for line, w in ((line, line.split()) for line in text)]
    else:
        n = int(text[0])
        text = [text[0]] + [str(int(v) * factor) for v in text[1:n + 1]] + text[n + 1:]
    open(path, "w").write("\n".join(text))
    return True


def make(k, path_base):
    """Graph k: its file, its layout and whether it was made infeasible."""
    rng = random.Random(k)
    dimacs = k % 3 == 2
    infeasible = k % 7 == 3
    if dimacs:
        family = "grid" if k % 2 else "random"
        path = path_base + ".min"
        arcs = rng.randint(12, 360) if family == "grid" else rng.randint(30, 400)
        dimacs_gen.write_file(family, arcs, k, path)
    else:
        path = path_base + ".grf"
        nodes = rng.randint(3, 40)
        supply, records, _ = flow_bench.make_graph(nodes, rng.randint(nodes, nodes * 5), k % 2 == 0, k)
        flow_bench.write_flow(path, supply, records)
        if k % 3 == 1 and not infeasible:
            quarters(path)
    if infeasible:
        infeasible = overload(path, dimacs)
    return path, infeasible


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    program = os.path.abspath(os.path.join(build, "flow", "flow"))
    tallies = {"graphs": 0, "runs": 0, "optimal": 0, "infeasible": 0, "cuts": 0, "faults": 0}
    with tempfile.TemporaryDirectory() as work:
        for k in range(count):
            name = "g%04d" % k
            path, infeasible = make(k, os.path.join(work, name))
            supply, arcs = read_graph(path)
            tallies["graphs"] += 1
            costs = []
            for network in (False, True):
                words = [program, os.path.basename(path), "-s"] + (["-r"] if network else [])
                run = subprocess.run(words, cwd=work, capture_output=True, text=True,
                                     encoding="latin-1")
                tallies["runs"] += 1
                faults, cost = check_run(os.path.basename(path), network, supply, arcs, run.stdout,
                                         run.returncode)
                if infeasible and run.returncode != 7:
                    faults.append("an infeasible graph solved")
                if run.returncode == 0:
                    tallies["optimal"] += 1
                    costs.append(cost)
                elif run.returncode == 7:
                    tallies["infeasible"] += 1
                    tallies["cuts"] += "\nc cut " in run.stdout
                for fault in faults:
                    print("%s%s: %s" % (name, " -r" if network else "", fault))
                tallies["faults"] += len(faults)
            if len(costs) == 2 and costs[0] != costs[1]:
                print("%s: costs %s and %s" % (name, costs[0], costs[1]))
                tallies["faults"] += 1
    print(" ".join("%s %d" % item for item in tallies.items()))
    return 1 if tallies["faults"] else 0


if __name__ == "__main__":
    sys.exit(main())
