#!/usr/bin/env python3
"""The dependencies between the sub-folders of a module, read from #include lines.

    scripts/folder-deps.py codebook/analysis printctl/engine
    scripts/folder-deps.py --rules-file <build>/folder-rules.txt [--one-name-per-header <root>]
    scripts/folder-deps.py --rules <folder>=<used,...> ... [--one-name-per-header <root>]

For each module: every sub-folder holding sources (tests/ and a sub-folder with
a CMakeLists.txt of its own, such as sample/, aside),
the sub-folders it includes headers from (with the number of #include lines),
and whether the graph has a cycle. Exits 1 when a module has one.

With --rules-file (the build writes each folder's rule there, see
vty_write_folder_rules in cmake/VantryModule.cmake) or --rules (the folders
of the module each folder may use, nothing else): every #include line,
quoted or in angle brackets, of a folder of a module in sub-folders
- that names a header of another folder of the same module must name it by
  a folder that the including folder may use ("queries/countquery.h");
- that names a header of another target of the project must name one of the
  targets the folder's DEPS name itself, not one they only pass on (with
  --rules-file, which gives each target's own include folders);
a path through ".." is refused, and so is a source that lies in no named
folder of the module (tests/ folders and a sub-folder with a CMakeLists.txt
of its own aside). A header that a folder names INTERNAL is refused in every
source of the tree outside that folder (tests/ folders aside).
The compiler finds a header of a folder reached through an allowed one, one
that a target passes on, and one named through "..", so this check is the one
that catches them.
--one-name-per-header also checks
that no two headers of the source tree under <root> (tests/ folders and
every build tree, a folder holding a CMakeCache.txt, aside) share a name: a header of a flat module is named alone. Exits 1 on a broken rule.
"""
import os
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)
SOURCES = ("*.cpp", "*.h", "*.c", "*.cc", "*.hpp")
SKIPPED = {"tests", "sample"}


def folder_graph(module: Path):
    folders = sorted(p for p in module.iterdir()
                     if p.is_dir() and p.name not in SKIPPED and not (p / "CMakeLists.txt").exists())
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


@dataclass
class FolderRule:
    """What a folder of a module in sub-folders may use: folders of its
    module, targets outside it (None: not checked), and the headers of its
    own that no other folder may include."""
    uses: set = field(default_factory=set)
    deps: set = None
    internal: set = field(default_factory=set)


def read_rules_file(path: Path):
    """The folders' rules, each target's own include folders and the source
    root, as vty_write_folder_rules writes them."""
    rules, targets, root = {}, {}, None
    for line in path.read_text(encoding="utf-8").splitlines():
        kind, *fields = line.split("\t")
        if kind == "folder":
            folder, uses, deps, internal = fields
            rules[Path(folder)] = FolderRule({u for u in uses.split(",") if u},
                                             {d for d in deps.split(",") if d},
                                             {h for h in internal.split(",") if h})
        elif kind == "target":
            targets[fields[0]] = [Path(f) for f in fields[1:]]
        elif kind == "root":
            root = Path(fields[0])
    return rules, targets, root


def include_lines(source: Path):
    """(line number, included name) of every #include line of a source."""
    for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
        found = INCLUDE.match(line)
        if found:
            yield number, found.group(1) or found.group(2)


def owner_of(header: Path, targets):
    """The targets whose own include folder holding the header is the
    deepest: a header of platform/ui/core is ui core's, not ui's."""
    best, depth = set(), -1
    for target, folders in targets.items():
        for folder in folders:
            if folder in header.parents:
                if len(folder.parts) > depth:
                    best, depth = {target}, len(folder.parts)
                elif len(folder.parts) == depth:
                    best.add(target)
    return best


def owners_of(included, targets):
    """The targets of the project whose headers an include line can name
    through their include folders; none for a header of no target (Qt's, the
    system's, a generated one)."""
    headers = {folder / included for folders in targets.values() for folder in folders
               if (folder / included).is_file()}
    return set().union(*(owner_of(header, targets) for header in headers))


def broken_rules(rules, targets=None):
    """The #include lines and sources that break a rule: {folder path: FolderRule}."""
    broken = []
    by_module = {}
    for folder, rule in rules.items():
        if not isinstance(rule, FolderRule):
            rule = FolderRule(set(rule))
        by_module.setdefault(folder.parent, {})[folder.name] = rule
    for module, folders in sorted(by_module.items()):
        for source in outside_folders(module, folders):
            broken.append(f"{source}: lies in no named folder of {module}/ and is never compiled;"
                          f" its folders are {', '.join(sorted(folders))}")
        home = {}
        for name in folders:
            for header in (module / name).glob("*.h"):
                home[header.name] = name
        for name, rule in sorted(folders.items()):
            for source in sorted((module / name).glob("*.[ch]*")):
                for number, included in include_lines(source):
                    where = f"{source}:{number}: includes {included}"
                    if ".." in Path(included).parts:
                        broken.append(f"{where} through ..; name a header of the module by its folder")
                        continue
                    target = folder_of(included, home, folders)
                    if target:
                        if target != name and target not in rule.uses:
                            may = ", ".join(sorted(rule.uses)) or "nothing of the module"
                            broken.append(f"{where} of {target}/; {name}/ may use {may}")
                        continue
                    if targets is None or rule.deps is None:
                        continue
                    owners = owners_of(included, targets)
                    if owners and not owners & rule.deps:
                        may = ", ".join(sorted(rule.deps)) or "nothing"
                        broken.append(f"{where} of {', '.join(sorted(owners))}; outside its module"
                                      f" {name}/ may use {may}")
    return broken


def source_files(root: Path):
    """The sources of the tree under root, tests/ folders, .git and build
    trees aside."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders
                               if s not in ("tests", ".git")
                               and not (Path(folder) / s / "CMakeCache.txt").exists())
        for name in sorted(files):
            if Path(name).suffix in (".cpp", ".h", ".c", ".cc", ".hpp"):
                yield Path(folder) / name


def internal_includes(rules, root: Path):
    """The include lines anywhere under root, outside a folder, of a header
    that the folder names INTERNAL."""
    internal = {}
    for folder, rule in rules.items():
        if isinstance(rule, FolderRule):
            for header in rule.internal:
                internal[header] = folder
    broken = []
    if not internal:
        return broken
    for source in source_files(root):
        for number, included in include_lines(source):
            parts = Path(included).parts
            folder = internal.get(parts[-1]) if parts else None
            if folder is None or source.parent == folder:
                continue
            if len(parts) == 1 or parts[-2] == folder.name:
                broken.append(f"{source}:{number}: includes {included}, which {folder.name}/ keeps to itself"
                              f" (INTERNAL)")
    return broken


def shared_header_names(root: Path):
    """Header names that more than one library folder under root holds.
    Tests, .git and build trees are never entered: tests running beside this
    one write into the build tree while it is read. A build tree is known by
    what it holds, CMake's CMakeCache.txt, whatever its name (build/, out/,
    an IDE's cmake-build-debug/)."""
    seen = {}
    for source in source_files(root):
        if source.suffix == ".h":
            seen.setdefault(source.name, []).append(source.relative_to(root))
    return {name: sorted(paths) for name, paths in seen.items() if len(paths) > 1}


def check_rules(args):
    rules = {}
    targets = None
    root = None
    sources = None
    it = iter(args)
    for arg in it:
        if arg == "--one-name-per-header":
            root = Path(next(it))
            continue
        if arg == "--rules-file":
            rules, targets, sources = read_rules_file(Path(next(it)))
            continue
        folder, _, allowed = arg.partition("=")
        rules[Path(folder)] = FolderRule({a for a in allowed.split(",") if a})
    broken = broken_rules(rules, targets)
    if sources is not None:
        broken += internal_includes(rules, sources)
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
    if sys.argv[1:2] == ["--rules-file"]:
        sys.exit(check_rules(sys.argv[1:]))
    sys.exit(main(sys.argv[1:] or ["codebook/analysis", "printctl/engine"]))
