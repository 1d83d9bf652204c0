#!/usr/bin/env python3
"""Writes assets/navmesh/: the navigation mesh of each shipped scene that has a walkable
surface, built by the game itself, so that a cold start reads it instead of building it (about
half a second on the level's first frame). The engine looks there first, by a key hashed from
the scene's walkable geometry and the build settings; a mesh that no longer fits its scene is
simply not found, and the test NavigationMesh.TheShippedLevelReadsItsMeshFromTheAssets says so.
Run it after changing a scene's ground, streets or buildings:

    python3 tools/make_navmesh.py build/default/app/mechtown
"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ["prewscenenew"]  # the scenes with a NavMeshSurface


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_navmesh.py PATH/TO/mechtown")
    game = Path(sys.argv[1]).resolve()
    out = ROOT / "assets" / "navmesh"
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        # A copy of the assets without the shipped meshes, so that every mesh is built afresh.
        assets = work / "assets"
        shutil.copytree(ROOT / "assets", assets, ignore=shutil.ignore_patterns("navmesh"))
        env = dict(os.environ, XDG_CACHE_HOME=str(work / "cache"))
        for scene in SCENES:
            subprocess.run([str(game), "--headless", "--scene", scene, "--frames", "1",
                            "--assets", str(assets), "--save", str(work / "save.db")],
                           env=env, check=True, stdout=subprocess.DEVNULL)
        built = sorted((work / "cache" / "mechtown" / "navmesh").glob("*.navmesh"))
        if len(built) != len(SCENES):
            sys.exit(f"make_navmesh.py: {len(built)} meshes built for {len(SCENES)} scenes")
        if out.exists():
            shutil.rmtree(out)
        out.mkdir(parents=True)
        for mesh in built:
            shutil.copy2(mesh, out / mesh.name)
            print(f"wrote {out / mesh.name} ({mesh.stat().st_size} bytes)")


if __name__ == "__main__":
    main()
