#!/usr/bin/env python3
"""flow -s and flow -j, each with and without -r, on 1,000 generated graphs,
each result read back here.

The graphs come from flow.py's generator (flow's own layout, some with the
supplies and capacities in quarters) and dimacs_gen.py's (DIMACS, random and
grid); some get parallel arcs (copies of arcs with costs and capacities of
their own), some DIMACS ones lower bounds (half the flow of an optimum on
each arc that carries one, so that the graph stays feasible); a part of them
is made infeasible by supplies far beyond what the arcs carry, or, in DIMACS,
by an arc whose lower bound is above its capacity. For every run the script
reads the graph file with its own parsing and the results with Python's own
parsers (the lines split into words, the object by the json module), every
number an exact decimal, and checks:

  - the results name the program and the file and the status, which agrees
    with the exit status (0 optimal, 7 infeasible);
  - an optimal run gives the cost and one flow per arc of the file, in file
    order, with the file's endpoints, every number the shortest exact
    decimal, every flow within its bounds, every node balanced, and the cost
    the flows' own; both methods give the same cost, and -s and -j of one
    method the same numbers;
  - an infeasible run gives no cost and no flows, and its cut, when there is
    one, proves it: b(S) > u(out of S) - l(into S);
  - every object of -j validates against doc/flow-result.schema.json
    (jsonschema), its keys in their order; half of the -j runs have -p, whose
    potentials, one a node, give each arc its reduced cost, and an arc whose
    reduced cost is above zero sits at its lower bound, one below zero at its
    capacity.

    bench/flow_solutions.py [BUILD_DIR] [COUNT]     (build/release, 1000)
"""

import json
import os
import random
import re
import subprocess
import sys
import tempfile
from decimal import Decimal

import jsonschema

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dimacs_gen  # noqa: E402
import flow as flow_bench  # noqa: E402

SHORTEST = re.compile(r"^-?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?$")
# A number of a JSON text, outside its strings.
JSON_NUMBER = re.compile(r"-?[0-9][-+.0-9eE]*")
JSON_STRING = re.compile(r'"(?:[^"\\]|\\.)*"')
HEAD = ["program", "file", "method", "status"]
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCHEMA = os.path.join(TOP, "doc", "flow-result.schema.json")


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


def proves_infeasible(cut, supply, arcs):
    """Whether the nodes of cut send more than the arcs can take out of it."""
    b = sum(supply[v - 1] for v in cut)
    room = sum(u for f, t, low, u, _ in arcs if f in cut and t not in cut)
    room -= sum(low for f, t, low, u, _ in arcs if t in cut and f not in cut)
    return b > room


def check_flows(flows, cost, supply, arcs):
    """The faults of an optimum's flows (Decimals, one an arc) and cost."""
    faults = []
    balance = list(supply)
    total = Decimal(0)
    for k, (x, (f, t, low, u, c)) in enumerate(zip(flows, arcs)):
        if not low <= x <= u:
            faults.append("arc %d: flow %s outside [%s, %s]" % (k + 1, x, low, u))
        balance[f - 1] -= x
        balance[t - 1] += x
        total += c * x
    if any(v != 0 for v in balance):
        faults.append("unbalanced")
    if cost != total:
        faults.append("cost %s, the flows' %s" % (cost, total))
    return faults


def check_run(path, network, supply, arcs, out, status):
    """The faults of one run of -s, as a list of texts; its cost and flows
    when optimal."""
    faults = []
    lines = out.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    comments = [line[2:] for line in lines if line.startswith("c ")]
    if len(comments) < 2 or comments[0] != "flow " + path:
        return ["bad c lines"], None, None
    word = {0: "optimal", 7: "infeasible"}.get(status)
    if word is None or comments[1] != "status " + word:
        return ["status %d with %r" % (status, comments[1])], None, None
    if status == 7:
        if len(comments) != len(lines):
            faults.append("lines other than c lines")
        cuts = [c for c in comments if c.startswith("cut ")]
        if cuts:
            if not proves_infeasible({int(v) for v in cuts[0].split()[1:]}, supply, arcs):
                faults.append("the cut proves nothing")
        return faults, None, None
    body = lines[len(comments):]
    if not body or not body[0].startswith("s "):
        return ["no s line"], None, None
    cost_text = body[0][2:]
    lines = body[1:]
    if len(lines) != len(arcs):
        return ["%d f lines for %d arcs" % (len(lines), len(arcs))], None, None
    flows = []
    for k, (line, (f, t, _, _, _)) in enumerate(zip(lines, arcs)):
        w = line.split()
        if len(w) != 4 or w[0] != "f" or (int(w[1]), int(w[2])) != (f, t):
            return ["arc %d: %r" % (k + 1, line)], None, None
        if not SHORTEST.match(w[3]):
            faults.append("arc %d: not the shortest decimal %r" % (k + 1, w[3]))
        flows.append(Decimal(w[3]))
    if not SHORTEST.match(cost_text):
        faults.append("cost %r not the shortest decimal" % cost_text)
    faults += check_flows(flows, Decimal(cost_text), supply, arcs)
    return faults, Decimal(cost_text), flows


def check_json(path, network, potentials, supply, arcs, out, status, validator):
    """The faults of one run of -j, as a list of texts; its cost and flows
    when optimal."""
    try:
        result = json.loads(out, parse_float=Decimal)
    except json.JSONDecodeError as error:
        return ["no JSON object: %s" % error], None, None
    faults = ["schema: %s" % e.message for e in validator.iter_errors(result)]
    if faults:
        return faults, None, None
    for number in JSON_NUMBER.findall(JSON_STRING.sub('""', out)):
        if not SHORTEST.match(number):
            faults.append("not the shortest decimal %r" % number)
    word = {0: "optimal", 7: "infeasible"}.get(status)
    head = [result["program"], result["file"], result["method"], result["status"]]
    if head != ["flow", path, "network" if network else "dense", word]:
        return faults + ["head %r with status %d" % (head, status)], None, None
    keys = list(result)
    if status == 7:
        if keys not in (HEAD, HEAD + ["cut"]):
            faults.append("keys %r" % keys)
        if "cut" in result and not proves_infeasible(set(result["cut"]), supply, arcs):
            faults.append("the cut proves nothing")
        return faults, None, None
    if keys != HEAD + ["cost", "arcs"] + (
            ["potentials"] if potentials else []):
        faults.append("keys %r" % keys)
    got = result["arcs"]
    if len(got) != len(arcs) or [(a["from"], a["to"]) for a in got] != [a[:2] for a in arcs]:
        return faults + ["the arcs are not the file's, in its order"], None, None
    flows = [Decimal(a["flow"]) for a in got]
    cost = Decimal(result["cost"])
    faults += check_flows(flows, cost, supply, arcs)
    if potentials:
        y = [Decimal(v) for v in result["potentials"]]
        if len(y) != len(supply):
            return faults + ["%d potentials for %d nodes" % (len(y), len(supply))], cost, flows
        for k, (a, x, (f, t, low, u, c)) in enumerate(zip(got, flows, arcs)):
            reduced = Decimal(a["reduced_cost"])
            if reduced != c - y[f - 1] + y[t - 1]:
                faults.append("arc %d: reduced cost %s, the potentials' %s"
                              % (k + 1, reduced, c - y[f - 1] + y[t - 1]))
            if (reduced > 0 and x != low) or (reduced < 0 and x != u):
                faults.append("arc %d: reduced cost %s at flow %s of [%s, %s]"
                              % (k + 1, reduced, x, low, u))
    return faults, cost, flows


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


def write_graph(path, supply, arcs, dimacs):
    """Writes supply and arcs (from read_graph) in either layout; flow's own
    has no lower bounds."""
    with open(path, "w") as f:
        if dimacs:
            f.write("p min %d %d\n" % (len(supply), len(arcs)))
            f.writelines("n %d %s\n" % (v + 1, b) for v, b in enumerate(supply) if b)
            f.writelines("a %d %d %s %s %s\n" % a for a in arcs)
        else:
            f.write("%d\n" % len(supply))
            f.writelines("%s\n" % b for b in supply)
            f.writelines("%d %d %s %s\n" % (t, h, c, u) for t, h, low, u, c in arcs)


def add_parallel_arcs(path, dimacs, rng):
    """Copies about a tenth of the arcs, each copy with a cost and a capacity
    of its own, beside the arc it copies: the graph stays feasible."""
    supply, arcs = read_graph(path)
    out = []
    for t, h, low, u, c in arcs:
        out.append((t, h, low, u, c))
        if rng.random() < 0.1:
            out.append((t, h, Decimal(0), Decimal(rng.randint(1, 20)), Decimal(rng.randint(0, 100))))
    write_graph(path, supply, out, dimacs)


def add_lower_bounds(path, program, rng):
    """Gives the arcs of a DIMACS file lower bounds from an optimum of flow
    -r -s: half its flow on most arcs that carry one, the whole flow on a few,
    so that the optimum stays feasible; False when there is no optimum."""
    run = subprocess.run([program, path, "-r", "-s"], capture_output=True, text=True)
    flows = [Decimal(line.split()[3]) for line in run.stdout.split("\n") if line.startswith("f ")]
    if run.returncode != 0:
        return False
    supply, arcs = read_graph(path)
    out = []
    for (t, h, _, u, c), x in zip(arcs, flows):
        low = x if rng.random() < 0.1 else (x / 2).to_integral_value(rounding="ROUND_FLOOR")
        out.append((t, h, low if rng.random() < 0.7 else Decimal(0), u, c))
    write_graph(path, supply, out, True)
    return True


def cross_bounds(path, rng):
    """Gives one arc of a DIMACS file a lower bound above its capacity."""
    supply, arcs = read_graph(path)
    k = rng.randrange(len(arcs))
    t, h, _, u, c = arcs[k]
    arcs[k] = (t, h, u + 1, u, c)
    write_graph(path, supply, arcs, True)


def make(k, path_base, program):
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
    if k % 4 == 1:
        add_parallel_arcs(path, dimacs, rng)
    if dimacs and not infeasible and k % 4 != 3:
        add_lower_bounds(path, program, rng)
    if infeasible and dimacs and k % 2 == 0:
        cross_bounds(path, rng)
    elif infeasible:
        infeasible = overload(path, dimacs)
    return path, infeasible


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    program = os.path.abspath(os.path.join(build, "flow", "flow"))
    validator = jsonschema.Draft202012Validator(json.load(open(SCHEMA)))
    tallies = {"graphs": 0, "parallel": 0, "lower_bounds": 0, "runs": 0, "s_runs": 0,
               "j_runs": 0, "p_runs": 0, "optimal": 0, "infeasible": 0, "cuts": 0, "faults": 0}
    with tempfile.TemporaryDirectory() as work:
        for k in range(count):
            name = "g%04d" % k
            path, infeasible = make(k, os.path.join(work, name), program)
            supply, arcs = read_graph(path)
            tallies["graphs"] += 1
            tallies["parallel"] += len({a[:2] for a in arcs}) != len(arcs)
            tallies["lower_bounds"] += any(a[2] != 0 for a in arcs)
            costs = []
            for network in (False, True):
                # -s, then -j (with -p on every second graph) of the same method.
                results = []
                potentials = k % 2 == 1
                for options in (["-s"], ["-j"] + (["-p"] if potentials else [])):
                    words = [program, os.path.basename(path)] + options + (["-r"] if network else [])
                    run = subprocess.run(words, cwd=work, capture_output=True)
                    tallies["runs"] += 1
                    if options[0] == "-s":
                        tallies["s_runs"] += 1
                        faults, cost, flows = check_run(os.path.basename(path), network, supply,
                                                        arcs, run.stdout.decode("latin-1"),
                                                        run.returncode)
                    else:
                        tallies["j_runs"] += 1
                        tallies["p_runs"] += potentials
                        faults, cost, flows = check_json(os.path.basename(path), network,
                                                         potentials, supply, arcs,
                                                         run.stdout.decode("utf-8", "replace"),
                                                         run.returncode, validator)
                    if infeasible and run.returncode != 7:
                        faults.append("an infeasible graph solved")
                    if run.returncode == 0:
                        tallies["optimal"] += 1
                    elif run.returncode == 7:
                        tallies["infeasible"] += 1
                        tallies["cuts"] += b"\nc cut " in run.stdout or b'"cut"' in run.stdout
                    results.append((run.returncode, cost, flows))
                    for fault in faults:
                        print("%s %s%s: %s" % (name, " ".join(options), " -r" if network else "",
                                               fault))
                    tallies["faults"] += len(faults)
                if results[0] != results[1]:
                    print("%s%s: -s and -j differ" % (name, " -r" if network else ""))
                    tallies["faults"] += 1
                if results[0][0] == 0:
                    costs.append(results[0][1])
            if len(costs) == 2 and costs[0] != costs[1]:
                print("%s: costs %s and %s" % (name, costs[0], costs[1]))
                tallies["faults"] += 1
    print(" ".join("%s %d" % item for item in tallies.items()))
    return 1 if tallies["faults"] else 0


if __name__ == "__main__":
    sys.exit(main())
