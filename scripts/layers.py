#!/usr/bin/env python3
"""Prints the folder graph of the kernel and the application core and lists
every #include that runs upward, from a lower layer to a higher one.

    scripts/layers.py            the graph, then the upward includes
    scripts/layers.py --upward   only the upward includes (exit 1 if any)

A folder may include its own files and the files of folders in its layer or
below. The layers, lowest first, are the LAYERS table below: when a folder is
added or moved, add it there. A folder that no layer names is listed as
unplaced. This is a tool for whoever changes the code, not a build gate.
"""
import os
import re
import sys
from collections import defaultdict

# Lowest first. Folders in one row form one layer.
LAYERS = [
    ["core/containers"],
    ["platform"],
    ["kernel/base"],
    ["kernel/legacy"],
    ["kernel/geom"],
    ["kernel/curves", "kernel/surfaces", "kernel/nurbs", "kernel/derived", "kernel/uv"],
    ["kernel/solvers"],
    ["kernel/algorithms"],
    ["kernel/intersect"],
    ["kernel/construct"],
    ["kernel/seams"],
    ["kernel/init"],
    # The geometry-stream stand-in writes kernel objects.
    ["platform/xchglib"],
    ["model"],
    ["history"],
    ["core/seams"],
    ["core/app"],
    ["host"],
]
ROOTS = ["kernel", "core", "model", "history", "automation", "platform", "host"]
SKIP_PARTS = {"tests", "fuzz", "bench"}
SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def top_dir():
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def folder_of(path):
    """The most specific folder of LAYERS that holds path, or None."""
    best = None
    for rank, row in enumerate(LAYERS):
        for f in row:
            if path == f or path.startswith(f + "/"):
                if best is None or len(f) > len(best[1]):
                    best = (rank, f)
    return best


def resolve(inc, src_dir, top):
    """The include as a path below the top folder, as the compiler finds it."""
    for base in (src_dir, top, os.path.join(top, "core"), os.path.join(top, "platform")):
        cand = os.path.normpath(os.path.join(base, inc))
        if os.path.isfile(cand):
            return os.path.relpath(cand, top)
    return None


def main():
    top = top_dir()
    only_upward = "--upward" in sys.argv[1:]
    edges = defaultdict(int)
    upward = []
    unplaced = set()
    for root in ROOTS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(top, root)):
            dirnames[:] = [d for d in dirnames if d not in SKIP_PARTS and not d.startswith("build")]
            for name in filenames:
                if not SOURCE.search(name):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, top)
                src = folder_of(rel)
                if src is None:
                    unplaced.add(os.path.dirname(rel))
                    continue
                with open(full, encoding="utf-8", errors="replace") as fh:
                    for lineno, line in enumerate(fh, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(m.group(1), dirpath, top)
                        if target is None:
                            continue
                        dst = folder_of(target)
                        if dst is None or dst[1] == src[1]:
                            continue
                        edges[(src[1], dst[1])] += 1
                        if dst[0] > src[0]:
                            upward.append(f"{rel}:{lineno}: {src[1]} -> {dst[1]} ({m.group(1)})")
    if not only_upward:
        print("Layers, lowest first:")
        for rank, row in enumerate(LAYERS):
            print(f"  {rank:2d}  {'  '.join(row)}")
        print("\nFolder graph (includes from -> to):")
        for (a, b), n in sorted(edges.items()):
            mark = "  UPWARD" if folder_of(b)[0] > folder_of(a)[0] else ""
            print(f"  {a} -> {b}: {n}{mark}")
        if unplaced:
            print("\nFolders no layer names: " + ", ".join(sorted(unplaced)))
        print()
    print(f"{len(upward)} upward includes")
    for u in upward:
        print("  " + u)
    return 1 if upward else 0


if __name__ == "__main__":
    sys.exit(main())
