#!/usr/bin/env python3
"""Game 1 played headless on a kept profile and killed with SIGKILL at random moments.

After every kill the profile must pass SQLite's integrity_check, the game must start on it again
(exit code 0), and no stored value may have gone backwards except by the game's own rules: gems
go down only by what a prop or a continue costs, everything else that counts progress (level and
experience, best scores, finished games, once-only flags, achievement and task progress, the
install day) only goes up. The played script dumps the store after every action, so the check
also sees that whatever a dump showed was already on disk when the game died.

  kill_test.py --game build/src/zorvane --rounds 30              (the short form CTest runs)
  kill_test.py --game build/src/zorvane --rounds 1000 --chains 10 (the long form, by hand)

Rounds are shared out over independent chains, each on its own profile, run side by side.
Exits 1 with one line per finding; prints a summary either way.
"""

import argparse
import concurrent.futures
import glob
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

NOW = "2026-12-22 10:00:00"  # one day for every run: no day change resets the daily tasks
START_GEMS = 20000

# Canvas points (720 x 1280, origin at the centre, y up) of game 1's screen and its dialogs.
QUEUE_HEAD = (-236, -418)
GAME1_CARD = (0, 100)
LESSON_SKIP = (256, 432)
GUIDED_MOVE = (0, -100)  # the first move of a new profile, onto the centre
LEVEL_UP_OK = (0, -268)
PROPS = {(0, -566): 200, (170, -566): 300}  # hammer and star, by their price in gems
CONTINUE_GEMS = (-142, -174)  # the end-of-game dialog's continue for gems (100, doubling)
AGAIN = (0, -320)
HOME = (-208, -320)


def cell(row, col):
    return col * 120 - 240, row * 120 - 340


class Script:
    """A round's steps with a store dump after each action, and what each action may cost."""

    def __init__(self, rng):
        self.lines = []
        self.allowances = []  # gems each action may spend, by dump number
        self.actions = []  # the steps of each action, by dump number
        self.continues = 0
        self.dump(0)
        for _ in range(rng.randint(25, 45)):
            self.action(rng)

    def dump(self, allowance):
        start = max((i + 1 for i, line in enumerate(self.lines) if line.startswith("prefs")), default=0)
        self.actions.append("; ".join(self.lines[start:]))
        self.lines.append(f"prefs d{len(self.allowances):03d}.json")
        self.allowances.append(allowance)

    def most_a_tap_costs(self):
        # Any tap may land on a purchase, whatever the screen shows at that moment.
        return max(max(PROPS.values()), 100 * 2 ** self.continues)

    def tap(self, point, wait):
        self.lines += [f"tap {point[0]} {point[1]}", f"wait {wait}"]
        return self.most_a_tap_costs()

    def action(self, rng):
        kind = rng.choices(["drag", "ok", "prop", "continue", "again", "home", "back"],
                           weights=[12, 5, 2, 2, 1, 1, 1])[0]
        cost = 0
        if kind == "drag":
            x, y = cell(rng.randrange(5), rng.randrange(5))
            self.lines += [f"drag {QUEUE_HEAD[0]} {QUEUE_HEAD[1]} {x} {y} 0.3",
                           f"wait {rng.choice([0.2, 0.6, 1.2, 2.0])}"]
        elif kind == "ok":
            cost = self.tap(LEVEL_UP_OK, 1.5)
        elif kind == "prop":
            cost = self.tap(rng.choice(list(PROPS)), 0.4)
            cost += self.tap(cell(rng.randrange(5), rng.randrange(5)), 2.5)
        elif kind == "continue":
            cost = self.tap(CONTINUE_GEMS, 1.0)
            self.continues += 1
        elif kind == "again":
            cost = self.tap(AGAIN, 1.5)
        elif kind == "home":
            cost = self.tap(HOME, 1.0) + self.tap(GAME1_CARD, 1.5) + self.tap(LESSON_SKIP, 1.0)
        else:
            self.lines += ["key back", "wait 0.5"]
            cost = self.most_a_tap_costs()  # the back key may answer a dialog as a tap would
        self.dump(cost)

    def text(self):
        opening = ["wait 2.0", f"tap {GAME1_CARD[0]} {GAME1_CARD[1]}", "wait 1.5",
                   f"tap {LESSON_SKIP[0]} {LESSON_SKIP[1]}", "wait 1.0",
                   f"drag {QUEUE_HEAD[0]} {QUEUE_HEAD[1]} {GUIDED_MOVE[0]} {GUIDED_MOVE[1]} 0.4", "wait 3.0"]
        # The first dump comes after start-up, the opening taps and the guided first move (on a new
        # profile the guide lets no other move through), which spend nothing.
        return "\n".join(opening + self.lines) + "\n"


# ---- reading a profile ----

def read_file(folder):
    """A copy of the profile's files checked with integrity_check and read as the store's rows;
    the original is left for the game to open as it finds it."""
    with tempfile.TemporaryDirectory() as tmp:
        for f in glob.glob(os.path.join(folder, "prefs.sqlite*")):
            shutil.copy(f, tmp)
        db = sqlite3.connect(os.path.join(tmp, "prefs.sqlite"))
        try:
            verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
            rows = {k: v for k, _, v in db.execute("SELECT key, kind, value FROM prefs")} if verdict == "ok" else {}
        finally:
            db.close()
    return verdict, rows


def read_dump(path):
    with open(path, encoding="utf-8") as f:
        return {e["key"]: e["value"] for e in json.load(f)}


def number(v, default=0):
    try:
        return int(v)
    except (TypeError, ValueError):
        return default


def parts(v):
    return [number(p) for p in str(v).split(",")] if v not in (None, "") else []


def progress(values):
    """What may only go up, as comparable values by name."""
    out = {
        "level": (number(values.get("LocalData_Lv"), 1), number(values.get("LocalData_Exp"))),
        "finished games": number(values.get("LocalData_IsFirstFinish")),
        "first game": number(values.get("LocalData_FirstGame")),
        "guide": number(values.get("LocalData_guide_game01")),
        "guided move": number(values.get("LocalData_guide_game0102")),
    }
    for i, score in enumerate(parts(values.get("LocalData_Record_Score", "0,0,0"))[:3]):
        out[f"best score {i + 1}"] = score
    for key, v in values.items():
        if key.startswith(("LocalData_Achive_", "LocalData_Task_")):
            record = parts(v)
            if len(record) == 4:
                out[key[len("LocalData_"):]] = (record[2], record[1])  # along the chain, then the count
    return out


def gems(values):
    return number(values.get("LocalData_Diamond"))


def went_back(before, after):
    """Names of the progress values that are lower in `after` (values only `before` has count)."""
    a = progress(after)
    return [f"{name} {old} -> {a.get(name)}" for name, old in progress(before).items()
            if name in a and a[name] < old or name not in a and old not in (0, (0, 0))]


# ---- one chain of rounds on one profile ----

def run_chain(game, work, chain, rounds, seed, max_kill):
    rng = random.Random(seed)
    folder = os.path.join(work, f"chain{chain}")
    profile = os.path.join(folder, "profile")
    os.makedirs(profile, exist_ok=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    findings, stats = [], {"rounds": 0, "killed": 0, "finished": 0, "dumps": 0, "spends": 0, "max kill": max_kill}
    # A new profile with gems to spend, so that rounds buy props and continues.
    with open(os.path.join(folder, "new.txt"), "w") as f:
        f.write("wait 2.5\nquit\n")
    subprocess.run([game, "--headless", "--now", NOW, "--profile", profile, "--script", "new.txt"],
                   cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=60)
    db = sqlite3.connect(os.path.join(profile, "prefs.sqlite"))
    with db:
        db.execute("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES ('LocalData_Diamond', 0, ?)", (START_GEMS,))
    db.close()
    _, baseline = read_file(profile)
    install = baseline.get("LocalData_InitTime")

    def finding(round_no, what):
        findings.append(f"chain {chain} round {round_no}: {what}")

    for r in range(rounds):
        run = os.path.join(folder, "run")
        shutil.rmtree(run, ignore_errors=True)
        os.makedirs(run)
        script = Script(rng)
        with open(os.path.join(run, "play.txt"), "w") as f:
            f.write(script.text())
        cmd = [game, "--headless", "--seed", str(rng.randrange(1 << 30)), "--now", NOW,
               "--profile", profile, "--script", "play.txt"]
        begun = time.monotonic()
        p = subprocess.Popen(cmd, cwd=run, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            # The first round plays its script whole: how long that takes sets the kill moments.
            _, err = p.communicate(timeout=60 if max_kill is None else rng.uniform(0.0, max_kill))
            if max_kill is None:
                max_kill = 1.1 * (time.monotonic() - begun)
                stats["max kill"] = max_kill
            stats["finished"] += 1
            if p.returncode != 0:
                finding(r, f"the game ended with {p.returncode} before the kill: {err.decode(errors='replace').strip()[:300]}")
        except subprocess.TimeoutExpired:
            p.send_signal(signal.SIGKILL)
            p.communicate()
            stats["killed"] += 1
        stats["rounds"] += 1

        verdict, stored = read_file(profile)
        if verdict != "ok":
            finding(r, f"integrity_check: {verdict[:300]}")
            break

        dumps = []
        for path in sorted(glob.glob(os.path.join(run, "d*.json"))):
            try:
                dumps.append(read_dump(path))
            except (ValueError, OSError):
                break  # the dump being written when the kill came
        stats["dumps"] += len(dumps)

        if stored:
            if stored.get("LocalData_InitTime") != install:
                finding(r, f"install day {install} -> {stored.get('LocalData_InitTime')}")
        # What the game did in memory between dumps, and what reached the disk at the kill. A
        # purchase may be charged an action or two after the tap that made it (a prop is paid when
        # its animation lands), so gems are counted over the run: what was spent by any dump is at
        # most what the actions up to it may cost.
        states = [baseline] + dumps
        spent = 0
        for k in range(1, len(states)):
            for what in went_back(states[k - 1], states[k]):
                finding(r, f"in play, before dump {k - 1}: {what}")
            if gems(states[k]) < gems(states[k - 1]):
                stats["spends"] += 1
                spent += gems(states[k - 1]) - gems(states[k])
                if spent > sum(script.allowances[:k]):
                    finding(r, f"gems {gems(states[k - 1])} -> {gems(states[k])} in play, before dump {k - 1} "
                               f"({script.actions[k - 1]}): {spent} spent, more than the taps so far can buy")
        if stored:
            last = states[-1]
            for what in went_back(last, stored):
                finding(r, f"on disk after the kill, since the last dump: {what}")
            # The action under way at the kill may spend too.
            may_spend = sum(script.allowances[:len(dumps) + 1]) - spent
            if gems(last) - gems(stored) > may_spend:
                finding(r, f"gems {gems(last)} at the last dump, {gems(stored)} on disk after the kill")

        # The game starts again on what the kill left, and reads it as it is on disk.
        check = os.path.join(folder, "check")
        shutil.rmtree(check, ignore_errors=True)
        os.makedirs(check)
        with open(os.path.join(check, "start.txt"), "w") as f:
            f.write("wait 1.0\nprefs start.json\nquit\n")
        done = subprocess.run([game, "--headless", "--seed", "1", "--now", NOW, "--profile", profile,
                               "--script", "start.txt"], cwd=check, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        if done.returncode != 0:
            finding(r, f"the game does not start again ({done.returncode}): {done.stderr.decode(errors='replace').strip()[:300]}")
            break
        started = read_dump(os.path.join(check, "start.json"))
        if stored:
            for what in went_back(stored, started):
                finding(r, f"started again: {what}")
            if gems(started) != gems(stored):
                finding(r, f"started again with {gems(started)} gems, {gems(stored)} on disk")
        verdict, baseline = read_file(profile)
        if verdict != "ok":
            finding(r, f"integrity_check after the restart: {verdict[:300]}")
            break
    stats["gems"] = gems(baseline)
    stats["level"] = number(baseline.get("LocalData_Lv"), 1)
    stats["best"] = parts(baseline.get("LocalData_Record_Score", "0"))[0]
    return findings, stats


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", required=True, help="the zorvane program")
    ap.add_argument("--rounds", type=int, default=30)
    ap.add_argument("--chains", type=int, default=3, help="profiles played side by side")
    ap.add_argument("--seed", type=int, default=None, help="seed of the kill moments and scripts")
    ap.add_argument("--max-kill", type=float, default=None,
                    help="latest kill, in seconds after the start (default: a little longer than a whole round takes)")
    ap.add_argument("--work", default=None, help="folder for the profiles (default: a new temporary one)")
    args = ap.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 31)
    work = args.work or tempfile.mkdtemp(prefix="zorvane-kill-")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    chains = max(1, min(args.chains, args.rounds))
    share = [args.rounds // chains + (1 if i < args.rounds % chains else 0) for i in range(chains)]
    started = time.time()
    with concurrent.futures.ThreadPoolExecutor(max_workers=chains) as pool:
        results = list(pool.map(lambda i: run_chain(os.path.abspath(args.game), work, i, share[i], seed + i,
                                                    args.max_kill), range(chains)))
    findings = [f for fs, _ in results for f in fs]
    total = {k: sum(s[k] for _, s in results) for k in ("rounds", "killed", "finished", "dumps", "spends")}
    print(f"seed {seed}: {total['rounds']} rounds in {time.time() - started:.0f} s, {total['killed']} killed, "
          f"{total['finished']} ended by themselves; {total['dumps']} dumps checked, {total['spends']} spends counted")
    for i, (_, s) in enumerate(results):
        print(f"  chain {i}: {s['rounds']} rounds, kills up to {s['max kill'] or 0:.3f} s after the start, ends at "
              f"level {s['level']}, {s['gems']} gems, best score {s['best']}")
    for f in findings:
        print(f)
    print(f"{len(findings)} findings")
    if not findings and not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
