#!/usr/bin/env python3
"""The committed content is what the generators write: tools/make_all.py runs into an empty
scratch folder and every file it writes must equal, byte for byte, the committed one; a
committed asset that no generator writes (and that is not one of the few made by hand) fails
too, since it would go stale unseen. Names the first file that differs.

    python3 tests/tools/content_test.py [SOURCE_DIR]
"""

import subprocess
import sys
import tempfile
from pathlib import Path

# Assets written by hand, with no generator behind them.
HAND_MADE = {"scenes/sandbox.json"}
# Made by the game itself (tools/make_navmesh.py runs it); whether a shipped mesh still fits its
# scene is checked by NavigationMesh.TheShippedLevelReadsItsMeshFromTheAssets.
GAME_MADE_FOLDERS = ("navmesh/",)


def files(folder):
    return {p.relative_to(folder).as_posix() for p in folder.rglob("*") if p.is_file()}


def first_difference(a, b):
    x, y = a.read_bytes(), b.read_bytes()
    for i, (p, q) in enumerate(zip(x, y)):
        if p != q:
            return f"byte {i}"
    return f"byte {min(len(x), len(y))} (one file is {abs(len(x) - len(y))} bytes longer)"


def differences(generated, committed, label, hand_made=frozenset()):
    """Sentences naming each file that differs, in path order."""
    made, kept = files(generated), files(committed)
    out = []
    for name in sorted(made | kept):
        if name in made and name not in kept:
            out.append(f"{label}/{name} is written by the generators but not committed")
        elif name not in made:
            if name not in hand_made and not name.startswith(GAME_MADE_FOLDERS):
                out.append(f"{label}/{name} is committed but no generator writes it")
        elif (generated / name).read_bytes() != (committed / name).read_bytes():
            out.append(f"{label}/{name} differs from what the generators write, from "
                       f"{first_difference(committed / name, generated / name)}")
    return out


def main():
    source = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
    with tempfile.TemporaryDirectory(prefix="mechtown-content-") as scratch:
        assets, fixtures = Path(scratch) / "assets", Path(scratch) / "fixtures"
        run = subprocess.run([sys.executable, str(source / "tools" / "make_all.py"),
                              "--out", str(assets), "--fixtures", str(fixtures)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(f"tools/make_all.py failed on an empty folder:\n{run.stdout}{run.stderr}")
            return 1
        found = differences(assets, source / "assets", "assets", HAND_MADE)
        # The fixtures folder also holds hand-made test scenes: only the generated ones count.
        for name in sorted(files(fixtures)):
            committed = source / "tests" / "fixtures" / name
            if not committed.is_file():
                found.append(f"tests/fixtures/{name} is written by the generators but not "
                             "committed")
            elif committed.read_bytes() != (fixtures / name).read_bytes():
                found.append(f"tests/fixtures/{name} differs from what the generators write, "
                             f"from {first_difference(committed, fixtures / name)}")
    if found:
        more = ""
        if len(found) > 1:
            more = f" (and {len(found) - 1} more: {'; '.join(found[1:4])}"
            more += "; ...)" if len(found) > 4 else ")"
        print(f"FAIL {found[0]}{more}\nRun python3 tools/make_all.py and commit the result, "
              "or mend the generator.")
        return 1
    print("the committed content is what tools/make_all.py writes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
