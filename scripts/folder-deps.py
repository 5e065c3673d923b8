#!/usr/bin/env python3
"""The dependencies between the sub-folders of a module, read from #include lines.

    scripts/folder-deps.py codebook/analysis printctl/engine
    scripts/folder-deps.py --rules <folder>=<used,...> ... [--one-name-per-header <root>]

For each module: every sub-folder holding sources (tests/ and sample/ aside),
the sub-folders it includes headers from (with the number of #include lines),
and whether the graph has a cycle. Exits 1 when a module has one.

With --rules (the build hands down each folder's rule, see
cmake/VantryModule.cmake): every #include line, quoted or in angle brackets,
that names a header of another folder of the same module must name it by a
folder that the including folder may use ("queries/countquery.h"); a path
through ".." is refused, and so is a source that lies in no named folder of
the module (tests/ folders and a sub-folder with a CMakeLists.txt of its own
aside).
The compiler finds a header of a folder reached through an allowed one, and
one named through "..", so this check is the one that catches them.
--one-name-per-header also checks
that no two headers of the source tree under <root> (tests/ folders and the
build trees aside) share a name: a header of a flat module is named alone. Exits 1 on a broken rule.
"""
import os
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)
SOURCES = ("*.cpp", "*.h", "*.c", "*.cc", "*.hpp")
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
            for found in INCLUDE.finditer(source.read_text(encoding="utf-8")):
                name = found.group(1) or found.group(2)
                target = folder_of(name, home, edges)
                if target and target != folder.name:
                    edges[folder.name].setdefault(target, []).append(f"{source.name} -> {name}")
    return edges


def folder_of(name, home, folders):
    """The folder of the module that an include names: by its first part
    ("queries/countquery.h"), or by the header's name alone."""
    parts = [p for p in Path(name).parts if p not in (".", "..")]
    if len(parts) > 1 and parts[0] in folders:
        return parts[0]
    return home.get(parts[-1]) if parts else None


def outside_folders(module: Path, folders):
    """The sources of a module that lie in none of its named folders."""
    outside = []
    for pattern in SOURCES:
        for source in module.rglob(pattern):
            steps = source.relative_to(module).parts
            if len(steps) == 2 and steps[0] in folders:
                continue
            if "tests" in steps[:-1] or (len(steps) > 1 and (module / steps[0] / "CMakeLists.txt").exists()):
                continue
            outside.append(source)
    return sorted(outside)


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


def broken_rules(rules):
    """The #include lines and sources that break a rule: {folder path: allowed folder names}."""
    broken = []
    by_module = {}
    for folder, allowed in rules.items():
        by_module.setdefault(folder.parent, {})[folder.name] = allowed
    for module, folders in sorted(by_module.items()):
        for source in outside_folders(module, folders):
            broken.append(f"{source}: lies in no named folder of {module}/ and is never compiled;"
                          f" its folders are {', '.join(sorted(folders))}")
        home = {}
        for name in folders:
            for header in (module / name).glob("*.h"):
                home[header.name] = name
        for name, allowed in sorted(folders.items()):
            for source in sorted((module / name).glob("*.[ch]*")):
                text = source.read_text(encoding="utf-8")
                for number, line in enumerate(text.splitlines(), 1):
                    found = INCLUDE.match(line)
                    if not found:
                        continue
                    included = found.group(1) or found.group(2)
                    where = f"{source}:{number}: includes {included}"
                    if ".." in Path(included).parts:
                        broken.append(f"{where} through ..; name a header of the module by its folder")
                        continue
                    target = folder_of(included, home, folders)
                    if target and target != name and target not in allowed:
                        may = ", ".join(sorted(allowed)) or "nothing of the module"
                        broken.append(f"{where} of {target}/; {name}/ may use {may}")
    return broken


def shared_header_names(root: Path):
    """Header names that more than one library folder under root holds.
    Tests, .git and build trees are never entered: tests running beside this
    one write into the build tree while it is read. A build tree is known by
    what it holds, CMake's CMakeCache.txt, whatever its name (build/, out/,
    an IDE's cmake-build-debug/)."""
    seen = {}
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders
                               if s not in ("tests", ".git")
                               and not (Path(folder) / s / "CMakeCache.txt").exists())
        for name in sorted(files):
            if name.endswith(".h"):
                seen.setdefault(name, []).append((Path(folder) / name).relative_to(root))
    return {name: sorted(paths) for name, paths in seen.items() if len(paths) > 1}


def check_rules(args):
    rules = {}
    root = None
    it = iter(args)
    for arg in it:
        if arg == "--one-name-per-header":
            root = Path(next(it))
            continue
        folder, _, allowed = arg.partition("=")
        rules[Path(folder)] = {a for a in allowed.split(",") if a}
    failed = False
    broken = broken_rules(rules)
    for line in broken:
        print(line)
    print(f"{len(rules)} folders, {len(broken)} includes against their rules")
    failed = bool(broken)
    if root is not None:
        shared = shared_header_names(root)
        for name, paths in sorted(shared.items()):
            print(f"{name}: " + ", ".join(str(p) for p in paths))
        print(f"{len(shared)} header names held twice")
        failed = failed or bool(shared)
    return 1 if failed else 0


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
    if sys.argv[1:2] == ["--rules"]:
        sys.exit(check_rules(sys.argv[2:]))
    sys.exit(main(sys.argv[1:] or ["codebook/analysis", "printctl/engine"]))
