#!/usr/bin/env python3
"""Checks a data folder after the program was killed: both saved copies of the progress
parse and hold every level of the reference record (the confirmed progress).

    check_progress.py DATA_DIR REFERENCE.json     exit 0 when nothing is lost
    check_progress.py --seed DATA_DIR GAMES.txt    writes every level of "id count" lines as
                                                   the progress (both copies) and REFERENCE
"""
import json, os, sys

KEY = "KidGameTavlo_Progress_v1"
FILE = "kid_game_tavlo_progress.json"


def levels(record):
    return {(g["gameId"], l) for g in record["games"] for l in g["completedLevels"]}


def shape_ok(record):
    return (isinstance(record, dict) and isinstance(record.get("language"), int) and
            isinstance(record.get("muted"), bool) and isinstance(record.get("games"), list))


def main(argv):
    if argv[1] == "--seed":
        data, games = argv[2], argv[3]
        record = {"language": 0, "muted": False, "games": []}
        for line in open(games):
            if line.strip():
                gid, count = line.split()
                record["games"].append({"gameId": gid, "completedLevels": list(range(int(count)))})
        text = json.dumps(record, indent=4)
        os.makedirs(data, exist_ok=True)
        open(os.path.join(data, FILE), "w").write(text)
        json.dump({KEY: text}, open(os.path.join(data, "prefs.json"), "w"))
        json.dump(record, open(os.path.join(data, "reference.json"), "w"))
        return 0
    data, reference = argv[1], json.load(open(argv[2]))
    want = levels(reference)
    problems = []
    try:
        record = json.load(open(os.path.join(data, FILE)))
        if not shape_ok(record):
            problems.append("progress file of the wrong shape")
        elif not want <= levels(record):
            problems.append("progress file lost %d level(s)" % len(want - levels(record)))
    except Exception as e:  # noqa: BLE001 - any failure to read is a loss
        problems.append("progress file unreadable: %s" % e)
    try:
        prefs = json.load(open(os.path.join(data, "prefs.json")))
        record = json.loads(prefs[KEY])
        if not shape_ok(record) or not want <= levels(record):
            problems.append("preference copy lost levels or has the wrong shape")
    except Exception as e:  # noqa: BLE001
        problems.append("preference copy unreadable: %s" % e)
    for p in problems:
        print("check_progress: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
