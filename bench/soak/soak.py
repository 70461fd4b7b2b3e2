#!/usr/bin/env python3
"""Fault soak of pelago-cli against the virtual logger on a pseudo-terminal.

Each run starts its own pelago-logger-sim and one pelago-cli command against it in a fresh
application folder, then sorts the outcome:

  byte-exact   exit 0 and every file it names equals the file a clean run of the same logger made
  clean fail   exit 2 or 3, a reason on the last stderr line, no file left behind
  hung         still running after three times the expected time (then killed)
  partial      a file left that is not a complete one (a failed run's file, a temporary file, or a
               file a successful run made but did not name); a failed run's hidden resumable
               partial (.part) is intended and not counted
  wrong bytes  exit 0 with a file that differs from the clean run's, or a task that reads back
               different from what was written
  unclear      failed without a reason on stderr

The expected time of a run is the clean run's time plus the --timeout the command gets: the longest
pause the program itself waits out before giving up. Runs go JOBS at a time (each with its own logger
and folder); the logger sends no faster than a real line.
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

LINE_FAULTS = ["--echo", "--damage-rate", "0.05", "--drop-rate", "0.05", "--chunk-gap-ms", "25"]
# The task written by the write-task runs: mode 1 every 5 min on a moment two days ahead.
TASK_FIELDS = {
    "name": "Soak",
    "startNow": False,
    "mode": 1,
    "recordInterval": 300,
    "channels": ["pressure", "temperature"],
    "circular": False,
}
CATEGORIES = ["byte-exact", "clean fail", "hung", "partial", "wrong bytes", "unclear"]


class Operation:
    """One kind of command: its arguments, the line speed and the piece size of split replies."""

    def __init__(self, name, cli_args, line_rate, split_bytes):
        self.name = name
        self.cli_args = cli_args
        self.line_rate = line_rate
        self.split_bytes = split_bytes


# pelago-cli --timeout (its default): connection and file list, the longest pause in a download
# (a high-speed block of 128 pages of 8,448 bytes takes 16 s at 691,200 baud) and the read-back.
TIMEOUT_S = 20


def operations(file_number):
    download = ["download", str(file_number)]
    return {
        # Pages come at 115,200 baud (GETFILESPEED=1) in four pieces each; the connection runs at 9,600.
        "paged": Operation("paged", download, 115200, 300),
        "fast": Operation("fast", download + ["--fast"], 691200, 300),
        # The task exchange has short replies only: cut them small.
        "write-task": Operation("write-task", ["write-task", "task.json"], 115200, 7),
    }


class Soak:
    def __init__(self, build, work):
        self.cli = build / "app" / "pelago-cli"
        self.sim = build / "app" / "pelago-logger-sim"
        self.work = work
        self.serial = 0
        self.lock = threading.Lock()
        for program in (self.cli, self.sim):
            if not os.access(program, os.X_OK):
                sys.exit(f"soak: {program} is missing; build first")

    def home(self):
        with self.lock:
            self.serial += 1
            home = self.work / f"home{self.serial}"
        home.mkdir()
        # SOFTTYPE 1035 offers the high-speed download for any memory size; GETFILESPEED 1 pages at
        # 115,200 baud.
        (home / "Dororo.ini").write_bytes(b"[CONFIG]\r\nSOFTTYPE=1035\r\nGETFILESPEED=1\r\n")
        start = time.localtime(time.time() + 2 * 86400)
        task = dict(TASK_FIELDS, start=time.strftime("%Y-%m-%d 06:00:00", start))
        (home / "task.json").write_text(json.dumps(task))
        return home

    def start_sim(self, arguments, log):
        sim = subprocess.Popen(
            [str(self.sim)] + arguments,
            stdout=subprocess.PIPE,
            stderr=log,
            text=True,
        )
        path = sim.stdout.readline().strip()
        if not path:
            sim.kill()
            sys.exit("soak: the virtual logger did not start")
        return sim, path

    def run(self, operation, sim_args, limit_s=None, interrupt=None):
        """One command against a fresh logger. interrupt = (signal, seconds after the start)."""
        home = self.home()
        before = files_in(home)
        with open(home / "sim.log", "w") as sim_log:
            sim, port = self.start_sim(["--line-rate", str(operation.line_rate)] + sim_args, sim_log)
            out_path, err_path = home / "cli.out", home / "cli.err"
            with open(out_path, "w") as out, open(err_path, "w") as err:
                command = [str(self.cli), "--home", str(home), "--port", port, "--timeout", str(TIMEOUT_S)]
                started = time.monotonic()
                cli = subprocess.Popen(command + operation.cli_args, stdout=out, stderr=err, cwd=home)
                hung = False
                interrupted = False
                while cli.poll() is None:
                    elapsed = time.monotonic() - started
                    if interrupt and not interrupted and elapsed >= interrupt[1]:
                        sim.send_signal(interrupt[0])
                        interrupted = True
                    if limit_s is not None and elapsed > limit_s:
                        hung = True
                        cli.kill()
                        cli.wait()
                        break
                    time.sleep(0.02)
                elapsed = time.monotonic() - started
            task = None
            if not hung and cli.returncode == 0 and operation.name == "write-task":
                task = self.read_task(port, home, TIMEOUT_S)
            stop(sim)
        made = sorted(files_in(home) - before - {Path("cli.out"), Path("cli.err"), Path("sim.log")})
        return {
            "home": home,
            "code": None if hung else cli.returncode,
            "hung": hung,
            "seconds": elapsed,
            "out": out_path.read_text(errors="replace"),
            "err": err_path.read_text(errors="replace"),
            "made": made,
            "task": task,
        }

    def read_task(self, port, home, timeout_s):
        """The task the logger holds, read on the same line; None when three tries fail."""
        for _ in range(3):
            done = subprocess.run(
                [str(self.cli), "--home", str(home), "--port", port, "--timeout", str(timeout_s), "task", "--json"],
                capture_output=True,
                text=True,
                timeout=60,
            )
            if done.returncode == 0:
                return json.loads(done.stdout)
        return None


def files_in(home):
    return {p.relative_to(home) for p in home.rglob("*") if p.is_file() or p.is_symlink()}


def stop(sim):
    if sim.poll() is None:
        sim.send_signal(signal.SIGCONT)
        sim.terminate()
        try:
            sim.wait(5)
        except subprocess.TimeoutExpired:
            sim.kill()
            sim.wait()


def named_files(result):
    """The files the command says it made: download paths, or the task file."""
    if result["out"].strip() == "":
        return []
    names = []
    for line in result["out"].splitlines():
        if line.startswith("taskFile: "):
            line = line[len("taskFile: ") :]
        elif ":" in line:
            continue
        path = Path(line.strip())
        if path.is_absolute():
            names.append(path.relative_to(result["home"]))
    return names


def is_reason(line):
    """A last stderr line that says why the command failed (not a progress line)."""
    progress = line.endswith("%") or line.startswith(("opening ", "found logger", "searching"))
    return bool(line) and not progress


def same_file(reference, made, suffix):
    """A raw file must equal the clean run's byte for byte. A task file holds the moment it was
    written, so only its length is compared; what the logger holds is checked by reading it back."""
    if reference is None:
        return False
    return len(reference) == len(made) if suffix == ".tsk" else reference == made


def classify(result, reference, expected_task):
    if result["hung"]:
        return "hung"
    home = result["home"]
    made = result["made"]
    if result["code"] == 0:
        named = named_files(result)
        if set(made) != set(named) or not named:
            return "partial"
        for path in named:
            if not same_file(reference.get(path.suffix), (home / path).read_bytes(), path.suffix):
                return "wrong bytes"
        if expected_task is not None:
            held = result["task"]
            if held is None:
                return "unclear"
            if any(held.get(k) != v for k, v in expected_task.items()):
                return "wrong bytes"
        return "byte-exact"
    # A failed task write may keep the archive of a task the logger acknowledged before the read-back
    # failed; that file is complete.
    # A failed download keeps what arrived in a hidden resumable partial (".<method>_….part"), never a
    # raw file: that is intended and not counted.
    kept = [p for p in made if not (p.suffix == ".tsk" and same_file(reference[".tsk"], (home / p).read_bytes(), ".tsk"))
            and not (p.name.startswith(".") and p.suffix == ".part")]
    if kept:
        return "partial"
    lines = [l.strip() for l in result["err"].splitlines() if l.strip()]
    if result["code"] in (2, 3) and lines and is_reason(lines[-1]):
        return "clean fail"
    return "unclear"


def task_expectation(home):
    task = json.loads((home / "task.json").read_text())
    task.pop("startNow")
    return task


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs", nargs="?", type=int, default=100, help="runs per mode (default 100)")
    parser.add_argument("--build", type=Path, default=Path(__file__).resolve().parents[2] / "build")
    parser.add_argument("--file", type=int, default=2, help="number of the downloaded file (default 2, 7 pages)")
    parser.add_argument("--jobs", type=int, default=6, help="runs at the same time (default 6)")
    parser.add_argument("--keep", action="store_true", help="keep the application folders")
    parser.add_argument("--modes", default="paged,fast,write-task,freeze,vanish")
    arguments = parser.parse_args()

    work = Path(tempfile.mkdtemp(prefix="pelago-soak-"))
    soak = Soak(arguments.build, work)
    ops = operations(arguments.file)

    # Clean runs: the reference files and the expected times.
    references, expected_s = {}, {}
    for op in ops.values():
        result = soak.run(op, [])
        named = named_files(result)
        if result["code"] != 0 or not named:
            sys.exit(f"soak: the clean {op.name} run failed:\n{result['err']}")
        references[op.name] = {p.suffix: (result["home"] / p).read_bytes() for p in named}
        expected_s[op.name] = result["seconds"] + TIMEOUT_S
        print(f"clean {op.name}: {result['seconds']:.1f} s, {', '.join(str(p) for p in named)}", flush=True)

    def one(mode, i):
        seed = 1000 * (modes.index(mode) + 1) + i
        rng = random.Random(seed)
        interrupt = None
        if mode in ops:
            op = ops[mode]
        else:
            # Freeze (SIGSTOP) or kill the logger somewhere in the middle of one of the operations.
            op = list(ops.values())[i % len(ops)]
            at = rng.uniform(0.25, 0.75) * (expected_s[op.name] - TIMEOUT_S)
            interrupt = (signal.SIGSTOP if mode == "freeze" else signal.SIGKILL, at)
        sim_args = LINE_FAULTS + ["--split", str(op.split_bytes), "--seed", str(seed)]
        result = soak.run(op, sim_args, limit_s=3 * expected_s[op.name], interrupt=interrupt)
        expected_task = task_expectation(result["home"]) if op.name == "write-task" else None
        outcome = classify(result, references[op.name], expected_task)
        last = (result["err"].strip().splitlines() or [""])[-1]
        note = None
        if outcome not in ("byte-exact", "clean fail"):
            note = (f"{mode} #{i} ({op.name}, seed {seed}): {outcome}, exit {result['code']}, "
                    f"{result['seconds']:.1f} s, files {[str(p) for p in result['made']]}, "
                    f"stderr: {last} [{result['home']}]")
        elif not arguments.keep:
            shutil.rmtree(result["home"])
        # The reason without the file's start moment, so that equal reasons count together.
        reason = last.split(": ", 1)[-1] if outcome == "clean fail" else None
        return outcome, note, reason

    modes = arguments.modes.split(",")
    table = {}
    notes = []
    reasons = {}
    began = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        for mode in modes:
            counts = dict.fromkeys(CATEGORIES, 0)
            mode_began = time.monotonic()
            for outcome, note, reason in pool.map(lambda i: one(mode, i), range(arguments.runs)):
                counts[outcome] += 1
                if note:
                    notes.append(note)
                if reason:
                    reasons[(mode, reason)] = reasons.get((mode, reason), 0) + 1
            table[mode] = (counts, time.monotonic() - mode_began)
            print(f"{mode}: " + ", ".join(f"{k} {v}" for k, v in counts.items()), flush=True)

    print()
    header = f"{'mode':<11}{'runs':>6}" + "".join(f"{c:>13}" for c in CATEGORIES) + f"{'minutes':>9}"
    print(header)
    print("-" * len(header))
    for mode, (counts, seconds) in table.items():
        print(f"{mode:<11}{sum(counts.values()):>6}" + "".join(f"{counts[c]:>13}" for c in CATEGORIES)
              + f"{seconds / 60:>9.1f}")
    print(f"\ntotal {(time.monotonic() - began) / 60:.1f} min; folders in {work}")
    print("\nreasons of the clean failures:")
    for (mode, reason), count in sorted(reasons.items()):
        print(f"  {mode:<11}{count:>4}  {reason}")
    for note in notes:
        print(note)
    bad = sum(counts[c] for counts, _ in table.values() for c in CATEGORIES[2:])
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
