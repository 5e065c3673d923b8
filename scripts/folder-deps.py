#!/usr/bin/env python3
"""The dependencies between the sub-folders of a module, read from #include lines.

    scripts/folder-deps.py codebook/analysis printctl/engine

For each module: every sub-folder holding sources (tests/ and sample/ aside),
the sub-folders it includes headers from (with the number of #include lines),
and whether the graph has a cycle. Exits 1 when a module has one.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SKIPPED = {"tests", "sample"}


def folder_graph(module: Path):
    folders = sorted(p for p in module.iterdir() if p.is_dir() and p.name not in SKIPPED)
    home = {}
    for folder in folders:
        for header in folder.glob("*.h"):
            home[header.name] = folder.name
    edges = {f.name: {} for f in folders}
    for folder in folders:
        for source in sorted(folder.glob("*.[ch]*")):
            for name in INCLUDE.findall(source.read_text(encoding="utf-8")):
                target = home.get(Path(name).name)
                if target and target != folder.name:
                    edges[folder.name].setdefault(target, []).append(f"{source.name} -> {name}")
    return edges


def cycle(edges):
    state = {}
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in edges[node]:
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        state[node] = 2
        path.pop()
        return None

    for node in edges:
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main(modules):
    failed = False
    for module in modules:
        edges = folder_graph(Path(module))
        print(f"{module}:")
        for folder, targets in edges.items():
            uses = ", ".join(f"{t} ({len(lines)})" for t, lines in sorted(targets.items()))
            print(f"  {folder} -> {uses or '(nothing of the module)'}")
        found = cycle(edges)
        if found:
            failed = True
            print("  cycle: " + " -> ".join(found))
            for a, b in zip(found, found[1:]):
                for line in edges[a][b]:
                    print(f"    {a}/{line}")
        else:
            print("  no cycle")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ["codebook/analysis", "printctl/engine"]))
