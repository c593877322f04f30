#!/usr/bin/env python3
"""Writes the factory shooting files DefaultData/ShootData_0.Shoot ... _3.Shoot
from the gun descriptions in scripts/shoot_guns.txt.

Each file is the document the mouse page's shooting panel reads and writes:
{"Events": [...]} with six events per bullet and 30 bullets (180 events),
in the styled JSON layout the program writes (three-space indent, CR LF).
Run it after editing the descriptions; --check only tells whether the files
are up to date.
"""

import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
GUNS = ROOT / "scripts" / "shoot_guns.txt"
OUT = ROOT / "DefaultData"

GUN_COUNT = 4
BULLET_COUNT = 30
# The panel edits distances and delays without limits, but the mouse takes
# a distance as one byte and a delay as two.
MAX_DISTANCE = 255
MAX_DELAY = 65535

GUN_LINE = re.compile(r"^gun\s+(\d+)\s*:\s*(.+)$")
RUN_LINE = re.compile(r"^(\d+)-(\d+)\s+(.*)$")
VALUE = re.compile(r"^(x|y|delay)=(-?\d+)(?:\.\.(-?\d+))?$")


class DescriptionError(Exception):
    pass


def parse(text):
    """{gun: {"text": str, "bullets": [(x, y, delay)] * 30}}"""
    guns = {}
    current = None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        where = f"{GUNS.name}:{number}"
        match = GUN_LINE.match(line)
        if match:
            gun = int(match.group(1))
            if gun >= GUN_COUNT or gun in guns:
                raise DescriptionError(f"{where}: gun {gun} is not 0-{GUN_COUNT - 1} or comes twice")
            current = guns[gun] = {"text": match.group(2), "bullets": [None] * BULLET_COUNT}
            continue
        match = RUN_LINE.match(line)
        if not match or current is None:
            raise DescriptionError(f"{where}: expected 'gun N: text' or 'FIRST-LAST x=.. y=.. delay=..'")
        first, last = int(match.group(1)), int(match.group(2))
        if not 1 <= first <= last <= BULLET_COUNT:
            raise DescriptionError(f"{where}: bullets {first}-{last} are not within 1-{BULLET_COUNT}")
        values = {}
        for word in match.group(3).split():
            value = VALUE.match(word)
            if not value:
                raise DescriptionError(f"{where}: cannot read '{word}'")
            start = int(value.group(2))
            end = int(value.group(3)) if value.group(3) is not None else start
            values[value.group(1)] = (start, end)
        if set(values) != {"x", "y", "delay"}:
            raise DescriptionError(f"{where}: a run gives x, y and delay")
        span = last - first
        for bullet in range(first, last + 1):
            if current["bullets"][bullet - 1] is not None:
                raise DescriptionError(f"{where}: bullet {bullet} is described twice")
            step = (bullet - first) / span if span else 0.0

            def at(key):
                start, end = values[key]
                # Halves away from zero, so that a ramp is symmetric in sign.
                exact = start + (end - start) * step
                return int(exact + 0.5) if exact >= 0 else -int(-exact + 0.5)

            x, y, delay = at("x"), at("y"), at("delay")
            if abs(x) > MAX_DISTANCE or abs(y) > MAX_DISTANCE or not 0 <= delay <= MAX_DELAY:
                raise DescriptionError(f"{where}: bullet {bullet} moves or waits beyond what the mouse takes")
            current["bullets"][bullet - 1] = (x, y, delay)
    for gun in range(GUN_COUNT):
        if gun not in guns:
            raise DescriptionError(f"{GUNS.name}: gun {gun} is not described")
        missing = [i + 1 for i, b in enumerate(guns[gun]["bullets"]) if b is None]
        if missing:
            raise DescriptionError(f"{GUNS.name}: gun {gun} leaves bullets {missing} out")
    return guns


def events(bullets):
    """Six events per bullet: the left click, the movement, the zero movement."""
    out = []
    for x, y, delay in bullets:
        # X "down" moves left, "up" right; Y "down" moves up the screen, "up" down.
        x_action = "down" if x < 0 else "up"
        y_action = "down" if y < 0 else "up"
        out += [
            ("down", 1, 10, 1),
            ("up", 1, 0, 1),
            (x_action, abs(x), 5, 4),
            (y_action, abs(y), delay, 5),
            (x_action, 0, 0, 4),
            (y_action, 0, 0, 5),
        ]
    return out


def render(bullets):
    """The styled layout of the program's JSON writer, CR LF line ends."""
    lines = ["{", '   "Events" : [']
    items = events(bullets)
    for index, (action, button, delay, kind) in enumerate(items):
        lines += [
            "      {",
            f'         "Action" : "{action}",',
            f'         "Button" : {button},',
            f'         "Delay" : {delay},',
            f'         "Type" : {kind}',
            "      }" + ("," if index + 1 < len(items) else ""),
        ]
    lines += ["   ]", "}", "", ""]  # the writer ends with one empty line
    return "\r\n".join(lines).encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only check that the files are up to date")
    args = parser.parse_args()
    try:
        guns = parse(GUNS.read_text(encoding="utf-8"))
    except DescriptionError as error:
        print(error, file=sys.stderr)
        return 2
    stale = []
    for gun in range(GUN_COUNT):
        path = OUT / f"ShootData_{gun}.Shoot"
        data = render(guns[gun]["bullets"])
        if path.exists() and path.read_bytes() == data:
            continue
        if args.check:
            stale.append(path.name)
        else:
            path.write_bytes(data)
            print(f"wrote {path.relative_to(ROOT)}")
    if stale:
        print("out of date (run scripts/make_shoot_data.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
