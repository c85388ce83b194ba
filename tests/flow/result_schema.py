#!/usr/bin/env python3
"""flow -j's objects against doc/flow-result.schema.json.

Runs flow -j on a few graphs (both methods, with -p and without, an optimum,
an infeasible graph with its cut, a run that ends with an error, numbers
beyond 64 bits, flows of 301 digits) and validates every object, read by Python's
json module with its decimals exact, against the schema; then checks that the
schema refuses objects doctored in the ways a writer could go wrong.

    result_schema.py FLOW SCHEMA
"""

import copy
import decimal
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

GRAPHS = {
    "flow.grf": "3\n4 0 -4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n",
    "bounds.min": "p min 3 4\nn 1 4\nn 3 -4\na 1 2 0 10 1\na 2 3 0 10 1\na 1 3 2 10 5\n"
                  "a 1 3 0 1 2\n",
    "cut.grf": "3\n5 0 -5\n1 2 1 2\n2 3 1 10\n",
    "huge.grf": "2\n0\n0\n1 2 -1 1e300\n2 1 -1 1e300\n",
    "supply.grf": "2\n5\n-4\n1 2 1 3\n",
    "wide.min": "p min 2 1\nn 1 9000000000000000000\nn 2 -9000000000000000000\n"
                "a 1 2 0 9000000000000000000 9000000000000000000\n",
}


def doctored(optimal, with_p, infeasible):
    """Objects that break the schema, each with what breaks it."""
    out = []

    def change(name, base, edit):
        value = copy.deepcopy(base)
        edit(value)
        out.append((name, value))

    change("an optimum without its cost", optimal, lambda o: o.pop("cost"))
    change("an optimum without its arcs", optimal, lambda o: o.pop("arcs"))
    change("an optimum with a cut", optimal, lambda o: o.update(cut=[1]))
    change("another program", optimal, lambda o: o.update(program="flowdot"))
    change("a method of no name", optimal, lambda o: o.update(method="simplex"))
    change("a status of no name", optimal, lambda o: o.update(status="solved"))
    change("a key of no name", optimal, lambda o: o.update(pivots=3))
    change("a flow as a string", optimal, lambda o: o["arcs"][0].update(flow="3"))
    change("a node from 0", optimal, lambda o: o["arcs"][0].update(to=0))
    change("a node of a fraction", optimal, lambda o: o["arcs"][0].update(to=1.5))
    change("an arc without its flow", optimal, lambda o: o["arcs"][0].pop("flow"))
    change("a reduced cost without potentials", optimal,
           lambda o: o["arcs"][0].update(reduced_cost=0))
    change("potentials without reduced costs", with_p,
           lambda o: o["arcs"][1].pop("reduced_cost"))
    change("an infeasible run with a cost", infeasible, lambda o: o.update(cost=1))
    change("an infeasible run with potentials", infeasible, lambda o: o.update(potentials=[0]))
    change("an empty cut", infeasible, lambda o: o.update(cut=[]))
    change("a cut of an error", infeasible, lambda o: o.update(status="error"))
    change("no file", infeasible, lambda o: o.pop("file"))
    return out


def main():
    program, schema_path = os.path.abspath(sys.argv[1]), sys.argv[2]
    schema = json.load(open(schema_path))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    faults = 0
    seen = {}
    with tempfile.TemporaryDirectory() as work:
        for name, text in GRAPHS.items():
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        for name in GRAPHS:
            for options in ([], ["-p"], ["-r"], ["-r", "-p"]):
                run = subprocess.run([program, name, "-j"] + options, cwd=work,
                                     capture_output=True)
                where = " ".join([name, "-j"] + options)
                if name == "wide.min" and "-r" not in options:
                    continue  # beyond the dense method's numbers: status 8, no object
                try:
                    result = json.loads(run.stdout.decode("utf-8"),
                                        parse_float=decimal.Decimal)
                except (UnicodeDecodeError, json.JSONDecodeError) as error:
                    print("%s: no JSON object (%s)" % (where, error))
                    faults += 1
                    continue
                for error in validator.iter_errors(result):
                    print("%s: %s" % (where, error.message))
                    faults += 1
                seen.setdefault((result["status"], "-p" in options), result)
    # What the runs must have given, for the checks below and as a check of
    # their own.
    for status in ("optimal", "infeasible", "error"):
        if (status, False) not in seen:
            print("no run gave the status %s" % status)
            faults += 1
    if ("optimal", True) not in seen or "potentials" not in seen[("optimal", True)]:
        print("no optimum with potentials")
        return 1
    if "cut" not in seen[("infeasible", False)]:
        print("no infeasible run with its cut")
        return 1
    for name, value in doctored(seen[("optimal", False)], seen[("optimal", True)],
                                seen[("infeasible", False)]):
        if validator.is_valid(value):
            print("the schema takes %s" % name)
            faults += 1
    print("faults %d" % faults)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
