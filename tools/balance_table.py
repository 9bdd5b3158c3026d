#!/usr/bin/python3
"""Writes docs/balance.md from the bot's runs that tools/balance.sh leaves in a folder: one
MODE-STAGE-SEED.json (the bot's JSON line) and .log (its "room S-R starts at frame F" lines) a run;
an endless run with a budget (it resigned after PLAY_FOR game seconds) is budget-STAGE-SEED.
Usage: balance_table.py RUN_DIR OUT_MD COMMAND ENDLESS_LIMIT [PLAY_FOR]"""
import collections
import datetime
import json
import pathlib
import re
import statistics
import sys

ROOM = re.compile(r"room (\d+)-(\d+) starts at frame (\d+)")
BOSS_ROOM = 5  # the fifth room of a station is its boss's
FPS = 60
KEPT = "## What the figures say"


def load(run_dir):
    runs = []
    for path in sorted(run_dir.glob("*.json")):
        text = path.read_text().strip()
        if not text:
            continue
        run = json.loads(text.splitlines()[-1])
        starts = []
        log = path.with_suffix(".log")
        if log.exists():
            for line in log.read_text().splitlines():
                m = ROOM.search(line)
                if m:
                    starts.append((int(m[1]), int(m[2]), int(m[3])))
        run["starts"] = starts
        run["budget"] = path.name.startswith("budget-")
        runs.append(run)
    return runs


def rooms_of(run):
    """(station, room, seconds) of every room the run entered: from its start to the next one's,
    or to the run's end for its last room (so a room's time takes in the buff choice after it)."""
    starts = run["starts"]
    ends = [s[2] for s in starts[1:]] + [run["frames"]]
    return [(s, r, (end - f) / FPS) for (s, r, f), end in zip(starts, ends)]


def spread(values):
    if not values:
        return "–"
    q = statistics.quantiles(values, n=4, method="inclusive") if len(values) > 1 else [values[0]] * 3
    return f"{statistics.median(values):g} (quartiles {q[0]:g}–{q[2]:g}, range {min(values):g}–{max(values):g})"


def where_ended(run):
    if not run["starts"]:
        return "before the first room"
    s, r, _ = run["starts"][-1]
    return f"station {s}, {'boss room' if r == BOSS_ROOM else f'room {r}'}"


def write(runs, out, command, limit, play_for):
    stage = [r for r in runs if r["mode"] == "stage"]
    endless = [r for r in runs if r["mode"] == "endless" and not r["budget"]]
    budgeted = [r for r in runs if r["budget"]]
    lines = [
        "# Balance",
        "",
        "The bot's runs on the desktop profile, headless, one seed a run. Written by tools/balance.sh;",
        "the last section is ours and is kept when the figures are written again.",
        "",
        f"- Date: {datetime.date.today().isoformat()}",
        f"- Command: `{command}` (release build in ./build, as tools/test.sh builds it)",
        f"- Runs: {len(stage)} in stage mode, {len(endless)} in endless mode (game-time limit {limit} s)"
        + (f", {len(budgeted)} in endless mode with a budget of {play_for} s" if budgeted else ""),
        "",
        "## Stage mode: win rate by starting stage",
        "",
        "| starting stage | runs | won | lost | timeout | win rate | stations reached (median) | seconds (median) |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for st in sorted({r["stage"] for r in stage}):
        group = [r for r in stage if r["stage"] == st]
        c = collections.Counter(r["outcome"] for r in group)
        lines.append(
            f"| {st} | {len(group)} | {c['won']} | {c['lost']} | {c['timeout']} | {100 * c['won'] / len(group):.0f}% | "
            f"{statistics.median(r['stations'] for r in group):g} | {statistics.median(r['seconds'] for r in group):.0f} |"
        )
    lines += ["", "## Endless mode: stations reached", ""]
    if endless:
        c = collections.Counter(r["outcome"] for r in endless)
        lines += [
            f"- Stations reached: {spread([r['stations'] for r in endless])}",
            f"- Hit the time limit: {c['timeout']} of {len(endless)}; lost: {c['lost']}; won: {c['won']}",
            f"- Game seconds played: {spread([round(r['seconds']) for r in endless])}",
        ]
    if budgeted:
        c = collections.Counter(r["outcome"] for r in budgeted)
        resigned = [r for r in budgeted if r.get("resigned")]
        after = [round(r["seconds"] - r["resignedAt"]) for r in resigned if r["outcome"] == "lost"]
        lines += [
            "",
            f"## Endless mode with a budget: playing well for {play_for} s, then resigning",
            "",
            "As CI's endless runs end (`--play-for`, docs/replays.md); game-time limit 3600 s.",
            "",
            f"- Stations reached: {spread([r['stations'] for r in budgeted])}",
            f"- Resigned: {len(resigned)} of {len(budgeted)}; lost: {c['lost']} "
            f"({c['lost'] - len(after)} before resigning); hit the time limit: {c['timeout']}; won: {c['won']}",
            f"- Game seconds from resigning to the loss: {spread(after)}",
            f"- Game seconds played: {spread([round(r['seconds']) for r in budgeted])}",
        ]
    lines += [
        "",
        "## How long rooms take",
        "",
        "Seconds from a room's start to the next room's (the buff choice and the walk between rooms",
        "included), from the log's room-start lines; rooms 1–4 are fights, room 5 the station's boss.",
        "",
        "| mode | station | fight rooms: median s | fight rooms: 90th percentile s | boss rooms: median s | boss rooms: 90th percentile s | rooms |",
        "|---|---|---|---|---|---|---|",
    ]
    for mode, group in (("stage", stage), ("endless", endless)):
        by_station = collections.defaultdict(lambda: ([], []))
        for run in group:
            for s, r, sec in rooms_of(run):
                by_station[s][1 if r == BOSS_ROOM else 0].append(sec)
        stations = sorted(by_station)
        if mode == "endless":  # bands of ten stations keep the long runs readable
            bands = collections.defaultdict(lambda: ([], []))
            for s in stations:
                key = f"{(s - 1) // 10 * 10 + 1}–{(s - 1) // 10 * 10 + 10}"
                bands[key][0].extend(by_station[s][0])
                bands[key][1].extend(by_station[s][1])
            rows = list(bands.items())
        else:
            rows = [(str(s), by_station[s]) for s in stations]

        def fig(v, f):
            return f"{f(v):.0f}" if v else "–"

        def p90(v):
            return statistics.quantiles(v, n=10, method="inclusive")[8] if len(v) > 1 else v[0]

        for key, (fights, bosses) in rows:
            lines.append(
                f"| {mode} | {key} | {fig(fights, statistics.median)} | {fig(fights, p90)} | "
                f"{fig(bosses, statistics.median)} | {fig(bosses, p90)} | {len(fights) + len(bosses)} |"
            )
    lines += ["", "## Buffs taken most", "", "Counts summed over every run's end state (its buff pack).", ""]
    names = {}
    buff_json = pathlib.Path(__file__).resolve().parent.parent / "assets/config/buff.json"
    if buff_json.exists():
        names = {int(k): v.get("buffName", "") for k, v in json.loads(buff_json.read_text()).items()}
    lines += ["| mode | buff | name | taken | runs holding it |", "|---|---|---|---|---|"]
    for mode, group in (("stage", stage), ("endless", endless)):
        taken, holding = collections.Counter(), collections.Counter()
        for run in group:
            for bid, count in run["buffs"]:
                taken[bid] += count
                holding[bid] += 1
        for bid, n in taken.most_common(10):
            lines.append(f"| {mode} | {bid} | {names.get(bid, '')} | {n} | {holding[bid]} of {len(group)} |")
    lines += ["", "## Where runs end", "", "Runs that were lost, by the room they were lost in.", ""]
    lines += ["| mode | starting stage | where | runs |", "|---|---|---|---|"]
    groups = [("stage", stage), ("endless", endless)]
    if budgeted:
        groups.append((f"endless, {play_for} s budget", budgeted))
    for mode, group in groups:
        ends = collections.Counter((r["stage"], where_ended(r)) for r in group if r["outcome"] == "lost")
        for (st, where), n in sorted(ends.items(), key=lambda e: (e[0][0], -e[1])):
            lines.append(f"| {mode} | {st} | {where} | {n} |")
        if not ends:
            lines.append(f"| {mode} | – | no run lost | 0 |")
    kept = ""
    if out.exists():
        old = out.read_text()
        if KEPT in old:
            kept = old[old.index(KEPT):]
    out.write_text("\n".join(lines) + "\n" + ("\n" + kept if kept else ""))


def main():
    run_dir, out, command, limit = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3], sys.argv[4]
    play_for = sys.argv[5] if len(sys.argv) > 5 else "0"
    runs = load(run_dir)
    if not runs:
        sys.exit(f"balance: no runs in {run_dir}")
    write(runs, out, command, limit, play_for)


if __name__ == "__main__":
    main()
