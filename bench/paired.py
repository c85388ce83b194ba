"""Paired timing of two programs for the bench scripts.

A and B run in turn on one processor, A B A B ..., after one warm-up run of
each that is not counted; the ratio A/B is taken pair by pair, so a drift of
the machine's speed during the measurement moves both sides of a pair alike.
Each run is timed from outside, start-up and set-up included (a wall clock
read just before the start and just after the child is reaped). Standard
input is empty; standard output and standard error go to files, so that a
long listing costs what writing a file costs and nothing more.

The peak memory of each comes from one more run under /usr/bin/time (its %M,
the child's largest resident set): a child of this script would report at
least the script's own peak, since Linux carries the largest resident set of
the process that forks and execs into the new program's account.
"""
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time


class RunFailed(Exception):
    def __init__(self, message, timed_out):
        super().__init__(message)
        self.timed_out = timed_out


def run_once(cmd, cwd, cpu, out_path, err_path, timeout):
    """Wall seconds of one run; raises RunFailed when the command exits with
    a status other than 0 or runs out of time."""
    every = os.sched_getaffinity(0)
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        if cpu is not None:
            os.sched_setaffinity(0, {cpu})  # inherited by the child, started without a fork of this process
        start = time.perf_counter()
        child = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        os.sched_setaffinity(0, every)
        timer = threading.Timer(timeout, child.kill) if timeout else None
        if timer:
            timer.start()
        _, status = os.waitpid(child.pid, 0)
        took = time.perf_counter() - start
        if timer:
            timer.cancel()
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        with open(err_path, "rb") as f:
            tail = f.read()[-1000:].decode("latin-1")
        timed_out = bool(timeout) and took >= timeout
        reason = "killed after %.0f s" % timeout if timed_out else "status %d" % child.returncode
        raise RunFailed("%s: %s\n%s" % (" ".join(cmd), reason, tail), timed_out)
    return took


def spread(values):
    """(median, min, max) of a list of numbers."""
    return statistics.median(values), min(values), max(values)


def ensure_time():
    if os.access("/usr/bin/time", os.X_OK):
        return
    print("installing time ...", file=sys.stderr)
    cmd = ["apt-get", "install", "-y", "time"]
    if subprocess.run(cmd, stdout=subprocess.DEVNULL).returncode != 0:
        subprocess.run(["apt-get", "update"], stdout=subprocess.DEVNULL, check=True)
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)


def peak_memory(cmd, cwd, cpu, timeout):
    """Peak memory in KiB of one run of cmd, measured by /usr/bin/time."""
    ensure_time()
    report = os.path.join(cwd, "peak.txt")
    out = os.path.join(cwd, "peak.out")
    run_once(["/usr/bin/time", "-f", "%M", "-o", report] + cmd, cwd, cpu, out, out + ".err", timeout)
    with open(report) as f:
        return int(f.read().split()[-1])


def paired(cmd_a, cmd_b, cwd, cpu, runs, timeout=None):
    """Times A and B in pairs. Returns a dict with the (median, min, max) of
    A's and B's seconds ('a', 'b') and of the ratios A/B of the pairs
    ('ratio'), A's and B's peak memory in KiB ('peak_a', 'peak_b', one run
    each), and the paths of the files that hold the last timed run's standard
    output and error of each ('out_a', 'err_a', 'out_b', 'err_b')."""
    files = {key: os.path.join(cwd, "paired." + key) for key in ("out_a", "err_a", "out_b", "err_b")}
    times_a, times_b = [], []
    for k in range(runs + 1):
        ta = run_once(cmd_a, cwd, cpu, files["out_a"], files["err_a"], timeout)
        tb = run_once(cmd_b, cwd, cpu, files["out_b"], files["err_b"], timeout)
        if k:  # not the warm-up pair, which brings the files into the page cache
            times_a.append(ta)
            times_b.append(tb)
    result = dict(files)
    result.update(
        a=spread(times_a),
        b=spread(times_b),
        ratio=spread([a / b for a, b in zip(times_a, times_b)]),
        peak_a=peak_memory(cmd_a, cwd, cpu, timeout),
        peak_b=peak_memory(cmd_b, cwd, cpu, timeout),
    )
    return result


def timed_once(cmd, cwd, cpu, timeout):
    """Seconds of one run of cmd, with its output in cwd/once.out, or None
    when it ran out of time."""
    out, err = os.path.join(cwd, "once.out"), os.path.join(cwd, "once.err")
    try:
        took = run_once(cmd, cwd, cpu, out, err, timeout)
    except RunFailed as failure:
        if failure.timed_out:
            return None
        raise
    return took
