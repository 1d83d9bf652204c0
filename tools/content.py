"""What every content generator shares: where the tree's assets are, the --out option, and
writing a file with its folders made first, so that an empty output folder is fine."""

import argparse
import json
from pathlib import Path

TREE = Path(__file__).resolve().parent.parent
ASSETS = TREE / "assets"


def arguments(doc, add=None):
    """Parses --out DIR (the assets folder to write into, default the tree's); `add` may add
    a generator's own options to the parser first."""
    parser = argparse.ArgumentParser(description=" ".join(doc.strip().split("\n\n")[0].split()))
    parser.add_argument("--out", type=Path, default=ASSETS, metavar="DIR",
                        help=f"the assets folder to write into (default {ASSETS})")
    if add:
        add(parser)
    return parser.parse_args()


def write_text(path, text):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def write_json(path, data):
    write_text(path, json.dumps(data, indent=1) + "\n")
