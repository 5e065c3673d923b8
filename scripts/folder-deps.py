#!/usr/bin/env python3
"""The dependencies between the sub-folders of a module, read from #include lines.

    scripts/folder-deps.py codebook/analysis printctl/engine
    scripts/folder-deps.py --rules-file <build>/folder-rules.txt [--one-name-per-header <root>] [--acyclic <folder> ...]
    scripts/folder-deps.py --rules <folder>=<used,...> ... [--one-name-per-header <root>] [--acyclic <folder> ...]

For each module: every sub-folder holding sources (tests/ and a sub-folder with
a CMakeLists.txt of its own, such as sample/, aside),
the sub-folders it includes headers from (with the number of #include lines),
and whether the graph has a cycle. Exits 1 when a module has one.

With --rules-file (the configure writes every module's and folder's rule
there, see vty_write_folder_rules in cmake/VantryModule.cmake) or --rules
(the folders of the module each folder may use, nothing else), two readings.
A rules file that is none (a line that is no rule, no rule of a module or
folder, no source tree or build named, a folder that is not there, a folder
of a module without its rule, a module the source tree declares with
vty_module without its rule) and a folder of --rules that is not there are
refused (exit 2); a check that read no include line, no compile of the
build or, with --one-name-per-header, no header fails (exit 1): a check
that read nothing has checked nothing.

The include lines (#include, #include_next and #import), read as the
preprocessor reads them: first a line ending in a backslash goes on (a line
comment with it), then a comment is a space (a directive goes on after a
comment over several lines). Every include line, quoted or in angle
brackets, of a module (flat, or each folder of a module in sub-folders)
- that names a header of another folder of the same module must name it by
  a folder that the including folder may use ("queries/countquery.h");
- that names a header of another target of the project or of a Qt module
  must name one of the targets the rule's DEPS name themselves, not one they
  only pass on (with --rules-file, which gives each target's own include
  folders); a Qt module brings the Qt modules it links (Widgets brings Gui
  and Core);
a path through ".." is refused, and so is a source that lies in no named
folder of the module (tests/ folders and a sub-folder with a CMakeLists.txt
of its own aside). A header that a folder names INTERNAL is refused in every
source of the tree outside that folder and the tests/ folders of its module.

What each compile of the build opened (with --rules-file: the depfiles the
compiler wrote, as Ninja keeps them or beside the objects): see
BuiltIncludes. So an include in a form the lines do not show is judged by
the headers it opened.

The compiler finds a header of a folder reached through an allowed one, one
that a target passes on, and one named through "..", so this check is the one
that catches them.
--one-name-per-header also checks
that no two headers of the source tree under <root> (tests/ folders and
every build tree, a folder holding a CMakeCache.txt, aside) share a name: a header of a flat module is named alone. Exits 1 on a broken rule.

--acyclic <folder> (given once for each folder) checks that the libraries
under the folders (each folder in one holding a CMakeLists.txt, with every
sub-folder it holds, tests/ aside) include one another's headers without a
cycle: one library's include of a header of another is a use of it, and no
library may use, through any number of others, one that uses it. A header
is known by its name (one name per header). A cycle fails (exit 1), naming
each include line of it; folders that hold no such library, or whose
libraries hold no include line, have checked nothing and fail too.
"""
import json
import os
import re
import subprocess
import sys
from bisect import bisect_right
from dataclasses import dataclass, field
from functools import lru_cache
from pathlib import Path

SOURCES = ("*.cpp", "*.h", "*.c", "*.cc", "*.hpp")
SKIPPED = {"tests", "sample"}
# A backslash at a line's end (blanks may stand between them) joins the
# line with the next, before anything else is read.
SPLICE = re.compile(r'\\[ \t\f\v]*\r?\n')
# What the preprocessor does not read: comments (each a space) and, kept
# whole so that a comment mark inside one is no comment, string and
# character literals.
LEXEMES = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|/\*.*?\*/|//[^\n]*', re.S)
# The directives that open a header: #include, #include_next and #import.
DIRECTIVE = re.compile(r'^\s*#\s*(?:include(?:_next)?|import)(?![\w])\s*(.*)$')
NAMED = re.compile(r'"([^"]+)"|<([^>]+)>')
# The object a compile command writes.
OUTPUT = re.compile(r'(?:^|\s)-o\s+(?:"((?:\\.|[^"])*)"|(\S+))')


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
            for _, name in include_lines(source):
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
    """What the sources of a folder of a module in sub-folders, or of a flat
    module, may use: folders of its module, targets outside it (None: not
    checked), and the headers of its own that no other folder may include.
    target is the library its sources compile into, module the target its
    module's headers belong to, module_folder the module's folder."""
    uses: set = field(default_factory=set)
    deps: set = None
    internal: set = field(default_factory=set)
    target: str = None
    module: str = None
    module_folder: Path = None
    flat: bool = False


@dataclass
class Rules:
    """Everything vty_write_folder_rules writes: the rules of the folders
    and flat modules (by folder), the rule of the objects of each library
    of a module (by target), each target's own include folders, the Qt
    modules with those each brings along, the source root and the build."""
    folders: dict = field(default_factory=dict)
    by_target: dict = field(default_factory=dict)
    targets: dict = field(default_factory=dict)
    qt: dict = field(default_factory=dict)
    root: Path = None
    build: Path = None
    generator: str = ""
    make_program: str = ""


def split_list(text):
    return {item for item in text.split(",") if item}


REAL = {}


def real(path):
    """Where a file really lies (the build's include roots are links), one
    Path for each name a file is opened by."""
    key = str(path)
    found = REAL.get(key)
    if found is None:
        found = REAL[key] = Path(os.path.realpath(key))
    return found


# The lines of a rules file, by their first field: how many fields follow
# (at least, for a target's include folders).
RULE_FIELDS = {"root": 1, "build": 3, "module": 4, "folder": 5, "target": 2, "qt": 2}


class RulesFileError(Exception):
    """A rules file that holds no rules, or a line of it that is none."""


def read_rules_file(path: Path):
    """The rules the configure wrote (vty_write_folder_rules). A file that is
    no such file fails rather than checks nothing: a line that is no rule,
    no rule of a module or folder, no source tree or build named, a folder
    that is not there, a folder of a module without its rule, a module the
    source tree declares (vty_module in a CMakeLists.txt) without its rule."""
    rules = Rules()
    modules = {}
    named = {}
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        if not line.strip():
            continue
        kind, *fields = line.split("\t")
        wanted = RULE_FIELDS.get(kind)
        if wanted is None or len(fields) < wanted or (kind != "target" and len(fields) > wanted):
            raise RulesFileError(f"{path}:{number}: no rule: {line[:80]}")
        if kind in ("root", "build", "module", "folder") and not Path(fields[0]).is_dir():
            raise RulesFileError(f"{path}:{number}: {fields[0]} is no folder")
        if kind == "module":
            folder, target, deps, folders = fields
            folder = real(folder)
            rule = FolderRule(split_list(folders), split_list(deps), set(), target, target, folder,
                              flat=not folders)
            modules[folder] = rule
            rules.by_target[target] = (folder, rule)
            if rule.flat:
                rules.folders[folder] = rule
        elif kind == "folder":
            folder, target, uses, deps, internal = fields
            rule = FolderRule(split_list(uses), split_list(deps), split_list(internal), target)
            rules.folders[real(folder)] = rule
            rules.by_target[target] = (real(folder), rule)
            named[real(folder)] = number
        elif kind == "target":
            rules.targets[fields[0]] = [real(f) for f in fields[1:]]
        elif kind == "qt":
            rules.qt[fields[0]] = split_list(fields[1])
        elif kind == "root":
            rules.root = real(fields[0])
        elif kind == "build":
            rules.build = real(fields[0])
            rules.generator, rules.make_program = fields[1], fields[2]
    if not rules.folders:
        raise RulesFileError(f"{path}: holds no rule of a module or folder")
    for kind, place in (("root", rules.root), ("build", rules.build)):
        if place is None:
            raise RulesFileError(f"{path}: names no {'source tree' if kind == 'root' else 'build'} ({kind})")
    for folder, rule in rules.folders.items():
        if rule.flat:
            continue
        if folder.parent not in modules:
            raise RulesFileError(f"{path}:{named[folder]}: {folder} is a folder of no module the file names")
        rule.module = modules[folder.parent].target
        rule.module_folder = folder.parent
    for folder, rule in modules.items():
        for name in sorted(rule.uses if not rule.flat else ()):
            if real(folder / name) not in rules.folders:
                raise RulesFileError(f"{path}: the module {rule.target} names the folder {name}, which has no rule")
    # The configure writes the rule of every module: one the tree declares
    # that the file lacks would go unchecked.
    ruled = {rule.target for rule in modules.values()}
    for target, declaring in sorted(declared_modules(rules.root).items()):
        if target not in ruled:
            raise RulesFileError(f"{path}: holds no rule of the module {target}, which {declaring} declares")
    return rules


@lru_cache(maxsize=None)
def include_directives(source: Path):
    """(line number, header named or None, text) of every include directive
    of a source, read as the preprocessor reads it (directives_read)."""
    return directives_read(source.read_text(encoding="utf-8", errors="replace"))


def directives_read(text: str):
    """(line number, header named or None, text) of every include directive
    of a text, read in the preprocessor's order: first a line that ends in a
    backslash goes on in the next (so a line comment ending in one goes on
    too), then each comment is a space (so a directive goes on after a
    comment over several lines, and one begins after such a comment that
    begins its line). The number is the line of the directive's "#"; a header
    named through a macro is None."""
    # The lines joined, and where in the joined text each join stands.
    joins, pieces, at, length = [], [], 0, 0
    for splice in SPLICE.finditer(text):
        pieces.append(text[at:splice.start()])
        length += splice.start() - at
        joins.append(length)
        at = splice.end()
    pieces.append(text[at:])
    joined = "".join(pieces)
    # The comments as spaces; where each stretch of the read text after a
    # comment begins, in the read text and in the joined one.
    pieces, read_at, joined_at, at, length = [], [0], [0], 0, 0
    for lexeme in LEXEMES.finditer(joined):
        if lexeme.group(0).startswith(('"', "'")):
            continue
        pieces += [joined[at:lexeme.start()], " "]
        length += lexeme.start() - at + 1
        at = lexeme.end()
        read_at.append(length)
        joined_at.append(at)
    pieces.append(joined[at:])
    read = "".join(pieces)

    found = []
    start = 0
    for line in read.split("\n"):
        directive = DIRECTIVE.match(line)
        if directive:
            mark = start + line.index("#")
            stretch = bisect_right(read_at, mark) - 1
            mark = joined_at[stretch] + mark - read_at[stretch]
            number = 1 + joined.count("\n", 0, mark) + bisect_right(joins, mark)
            named = NAMED.match(directive.group(1))
            found.append((number, (named.group(1) or named.group(2)) if named else None,
                          directive.group(1).strip()))
        start += len(line) + 1
    return tuple(found)


def include_lines(source: Path):
    """(line number, included name) of every include line of a source that
    names its header."""
    for number, included, _ in include_directives(source):
        if included is not None:
            yield number, included


class Owners:
    """Which targets a header belongs to, by the include folders each target
    declares itself."""

    def __init__(self, targets):
        self.targets = targets
        self.folders = {folder for folders in targets.values() for folder in folders}
        self.by_folder = {}
        for target, folders in targets.items():
            for folder in folders:
                self.by_folder.setdefault(folder, set()).add(target)
        self._of = {}
        self._named = {}

    def of(self, header: Path):
        """The targets whose own include folder holding the header is the
        deepest: a header of platform/ui/core is ui core's, not ui's."""
        found = self._of.get(header)
        if found is None:
            found = set()
            for folder in header.parents:
                if folder in self.by_folder:
                    found = self.by_folder[folder]
                    break
            self._of[header] = found
        return found

    def named(self, included):
        """The targets whose headers an include line can name through their
        include folders; none for a header of no target (the system's, a
        generated one)."""
        if included not in self._named:
            headers = {folder / included for folder in self.folders if (folder / included).is_file()}
            self._named[included] = set().union(*(self.of(header) for header in headers))
        return self._named[included]


def brought(names, qt):
    """The targets named with the Qt modules that those bring along."""
    found = set(names)
    waiting = list(names)
    while waiting:
        for more in qt.get(waiting.pop(), ()):
            if more not in found:
                found.add(more)
                waiting.append(more)
    return found


def may_use(rule):
    return ", ".join(sorted(rule.deps)) or "nothing"


def rule_name(folder: Path, rule):
    return f"{folder.name}/" if not rule.flat else f"{folder.name}/ (the module {rule.target})"


def modules_of(rules):
    """{module folder: {folder: rule}} of the rules: the folders of a module
    in sub-folders, a flat module as its one folder."""
    modules = {}
    for folder, rule in rules.items():
        modules.setdefault(folder if rule.flat else folder.parent, {})[folder] = rule
    return modules


def broken_rules(rules, targets=None, qt=None):
    """The #include lines and sources that break a rule ({folder path:
    FolderRule}), and how many include lines were read."""
    broken, read = [], 0
    owners = Owners(targets) if targets is not None else None
    for module, checked in sorted(modules_of(rules).items()):
        folders = {folder.name: rule for folder, rule in checked.items() if not rule.flat}
        for source in outside_folders(module, folders) if folders else ():
            broken.append(f"{source}: lies in no named folder of {module}/ and is never compiled;"
                          f" its folders are {', '.join(sorted(folders))}")
        home = {header.name: name for name in folders for header in (module / name).glob("*.h")}
        for folder, rule in sorted(checked.items()):
            allowed = brought(rule.deps, qt or {}) | {rule.target, rule.module} if rule.deps is not None else None
            for source in sorted(folder.glob("*.[ch]*")):
                for number, included in include_lines(source):
                    read += 1
                    against = line_against(included, folder, rule, home, folders, owners, allowed)
                    if against:
                        broken.append(f"{source}:{number}: includes {included}{against}")
    return broken, read


def line_against(included, folder: Path, rule, home, folders, owners, allowed):
    """What an include line of a folder's source breaks, if anything."""
    if ".." in Path(included).parts:
        return " through ..; name a header of the module by its folder"
    used = folder_of(included, home, folders)
    if used:
        if used != folder.name and used not in rule.uses:
            return f" of {used}/; {folder.name}/ may use {', '.join(sorted(rule.uses)) or 'nothing of the module'}"
        return None
    if owners is None or allowed is None:
        return None
    of = owners.named(included)
    if of and not of & allowed:
        return f" of {', '.join(sorted(of))}; outside its module {rule_name(folder, rule)} may use {may_use(rule)}"
    return None


def tree_files(root: Path, tests=False):
    """The files of the tree under root, .git and build trees aside, and
    tests/ folders unless asked for."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders
                               if (tests or s != "tests") and s != ".git"
                               and not (Path(folder) / s / "CMakeCache.txt").exists())
        for name in sorted(files):
            yield Path(folder) / name


def source_files(root: Path, tests=False):
    """The sources of the tree under root, .git and build trees aside, and
    tests/ folders unless asked for."""
    for path in tree_files(root, tests):
        if path.suffix in (".cpp", ".h", ".c", ".cc", ".hpp"):
            yield path


# A module the tree declares: a call of vty_module at a line's start, its
# target the first argument (cmake/VantryModule.cmake).
DECLARED = re.compile(r'^[ \t]*vty_module[ \t]*\([ \t\r\n]*([A-Za-z0-9_.+-]+)', re.M | re.I)
# What CMake does not read: bracket comments and line comments.
CMAKE_COMMENT = re.compile(r'#\[(=*)\[.*?\]\1\]|#[^\n]*', re.S)


def declared_modules(root: Path):
    """{target: the CMakeLists.txt that declares it} of every module the tree
    under root declares (tests/ folders and build trees aside: a test's
    project of its own is no module of the build)."""
    declared = {}
    for path in tree_files(root):
        if path.name == "CMakeLists.txt":
            text = CMAKE_COMMENT.sub(" ", path.read_text(encoding="utf-8", errors="replace"))
            for found in DECLARED.finditer(text):
                declared.setdefault(found.group(1), path)
    return declared


def internal_headers(rules):
    """{header name: (folder, rule)} of every header a folder names INTERNAL."""
    return {header: (folder, rule) for folder, rule in rules.items() for header in rule.internal}


def module_of(folder: Path, rule):
    """The folder of the module a folder with INTERNAL headers belongs to."""
    return rule.module_folder or folder.parent


def in_tests_of(module: Path, source: Path):
    """Whether a source lies in a tests/ folder of the module."""
    return module in source.parents and "tests" in source.relative_to(module).parts[:-1]


def internal_includes(rules, root: Path):
    """The include lines anywhere under root, outside a folder and the tests
    of its module, of a header that the folder names INTERNAL."""
    internal = internal_headers(rules)
    broken = []
    if not internal:
        return broken
    for source in source_files(root, tests=True):
        for number, included in include_lines(source):
            parts = Path(included).parts
            folder, rule = internal.get(parts[-1], (None, None)) if parts else (None, None)
            if folder is None or source.parent == folder or in_tests_of(module_of(folder, rule), source):
                continue
            if len(parts) == 1 or parts[-2] == folder.name:
                broken.append(f"{source}:{number}: includes {included}, which {folder.name}/ keeps to itself"
                              f" (INTERNAL)")
    return broken


def compiled_objects(build: Path):
    """(object, source, target, folder it is compiled in) of every compile of
    the build, from its compile_commands.json; the target is the one whose
    CMakeFiles/<target>.dir/ holds the object."""
    objects = []
    for entry in json.loads((build / "compile_commands.json").read_text(encoding="utf-8")):
        directory = Path(entry["directory"])
        found = OUTPUT.search(entry["command"])
        obj = real(directory / (found.group(1) or found.group(2)))
        parts = obj.parts
        target = next((parts[i + 1][:-len(".dir")] for i in range(len(parts) - 1)
                       if parts[i] == "CMakeFiles" and parts[i + 1].endswith(".dir")), None)
        objects.append((obj, real(directory / entry["file"]), target, directory))
    return objects


def ninja_deps(build: Path, make_program):
    """{object: [header, ...]} as Ninja keeps the depfiles the compiler
    wrote (`ninja -t deps`)."""
    listing = subprocess.run([make_program, "-C", str(build), "-t", "deps"], check=True,
                             capture_output=True, text=True).stdout
    deps, current = {}, None
    for line in listing.splitlines():
        if not line.strip():
            current = None
        elif not line[0].isspace():
            current = deps.setdefault(real(os.path.join(build, line.split(": #deps")[0])), [])
        elif current is not None:
            header = line.strip()
            current.append(header if header.startswith("/") else os.path.join(build, header))
    return deps


def depfile_deps(objects):
    """{object: [header, ...]} from the depfiles the compiler wrote beside
    the objects (<object>.d), where the generator keeps them."""
    deps = {}
    for obj, _, _, directory in objects:
        depfile = Path(f"{obj}.d")
        if not depfile.is_file():
            continue
        text = depfile.read_text(encoding="utf-8").replace("\\\n", " ")
        _, _, prerequisites = text.partition(": ")
        deps[obj] = [os.path.join(directory, p.replace("\\ ", " "))
                     for p in re.split(r"(?<!\\)\s+", prerequisites) if p]
    return deps


@lru_cache(maxsize=None)
def name_parts(included: str):
    """The steps of the path an include line names."""
    return tuple(p for p in Path(included).parts if p != ".")


class OpenedHeaders:
    """The files one compile opened, each by where it really lies, and the
    include lines that lead to them from its source."""

    def __init__(self, source: Path, headers, readable):
        self.source = source
        self.in_order = list(dict.fromkeys(real(h) for h in headers))
        self.opened = set(self.in_order) | {source}
        self.by_name = {}
        for header in self.opened:
            self.by_name.setdefault(header.name, []).append(header)
        self.readable = readable

    def resolve(self, includer: Path, included: str):
        """The opened files an include line of includer can name."""
        local = real(os.path.join(includer.parent, included))
        if local in self.opened:
            return [local]
        parts = name_parts(included)
        if not parts or ".." in parts:
            return []
        return [h for h in self.by_name.get(parts[-1], ()) if h.parts[-len(parts):] == parts]

    def reach(self):
        """The opened files that the source reaches through the include lines
        of the files this check reads (the project's and the build's), the
        lines between them as (includer, header), and the directives that
        name no header as (includer, line number, text)."""
        reached, waiting, lines, unread = {self.source}, [self.source], [], []
        while waiting:
            includer = waiting.pop()
            if not self.readable(includer):
                continue
            for number, included, text in include_directives(includer):
                if included is None:
                    unread.append((includer, number, text))
                    continue
                for header in self.resolve(includer, included):
                    lines.append((includer, header))
                    if header not in reached:
                        reached.add(header)
                        waiting.append(header)
        return reached, lines, unread


class BuiltIncludes:
    """What the compiles of the build opened, against their rules. Every file
    a compile opened that no include line it reads reaches was named in a
    form those lines do not show (a macro): a header of the project so opened
    must be one the rule of the object's library allows, and no folder's
    INTERNAL one outside it and its module's tests. Every Qt header that an
    object of a module opened must be of a Qt module its DEPS bring, or one
    that an include line of another folder's or target's header it reaches
    names. A compile with no record fails: the build comes first."""

    def __init__(self, rules: Rules):
        self.rules = rules
        self.objects = compiled_objects(rules.build)
        if rules.generator.startswith("Ninja"):
            self.deps = ninja_deps(rules.build, rules.make_program)
        else:
            self.deps = depfile_deps(self.objects)
        self.owners = Owners(rules.targets)
        self.qt = rules.qt.keys()
        self.named = {folder for folder, rule in rules.folders.items() if not rule.flat}
        self.internal = {folder / header: (folder, rule)
                         for folder, rule in rules.folders.items() for header in rule.internal}
        # The targets that compile a module's tests: each of their objects,
        # the generated ones too, may open the module's INTERNAL headers.
        self.testing = {}
        for module in {module_of(folder, rule) for folder, rule in self.internal.values()}:
            for _, source, target, _ in self.objects:
                if in_tests_of(module, source):
                    self.testing.setdefault(target, set()).add(module)
        self._readable = {}

    def readable(self, path: Path):
        """Whether the check reads a file's lines: the project's and those
        the build generated."""
        if path not in self._readable:
            self._readable[path] = self.rules.root in path.parents or self.rules.build in path.parents
        return self._readable[path]

    def broken(self):
        """The broken rules and the number of compiles read."""
        broken, read = [], 0
        for obj, source, target, _ in self.objects:
            if obj not in self.deps:
                broken.append(f"{source}: not compiled yet, {obj} has no record of the headers it opened;"
                              f" build before this check")
                continue
            read += 1
            broken += self.compile_broken(source, target, OpenedHeaders(source, self.deps[obj], self.readable))
        return broken, read

    def compile_broken(self, source: Path, target, opened: OpenedHeaders):
        reached, lines, unread = opened.reach()
        hidden = sorted(opened.opened - reached, key=str)
        folder, rule = self.rules.by_target.get(target, (None, None))
        # The object's own files: those of its folder (a module's, else its
        # source's) and those the build generated for its target.
        home = folder if rule is not None else source.parent
        autogen = f"/{target}_autogen/"

        def own(path: Path):
            return path.parent == home or autogen in str(path)

        # Where a header came from that no line shows: a directive of the
        # object's own files that names none, else the source.
        where = next((f"{f}:{n}: includes {text}" for f, n, text in unread if own(f)), f"{source}")
        broken = self.internal_opened(target, hidden, where)
        if rule is not None and rule.deps is not None:
            broken += self.project_opened(folder, rule, hidden, where)
            broken += self.qt_opened(folder, rule, opened, lines, own, where)
        return broken

    def internal_opened(self, target, hidden, where):
        broken = []
        for header in hidden:
            if header in self.internal:
                keeper, keeping = self.internal[header]
                if target != keeping.target and module_of(keeper, keeping) not in self.testing.get(target, ()):
                    broken.append(f"{where}: opens {header}, which {keeper.name}/ keeps to itself (INTERNAL),"
                                  f" named by no include line the check reads")
        return broken

    def project_opened(self, folder: Path, rule, hidden, where):
        broken = []
        name = rule_name(folder, rule)
        allowed = rule.deps | {rule.target, rule.module}
        for header in hidden:
            of = self.owners.of(header)
            if not of or of & self.qt:
                continue
            if not rule.flat and header.parent in self.named and header.parent.parent == rule.module_folder:
                if header.parent != folder and header.parent.name not in rule.uses:
                    may = ", ".join(sorted(rule.uses)) or "nothing of the module"
                    broken.append(f"{where}: opens {header} of {header.parent.name}/, named by no include line"
                                  f" the check reads; {name} may use {may}")
            elif not of & allowed:
                broken.append(f"{where}: opens {header} of {', '.join(sorted(of))}, named by no include line"
                              f" the check reads; outside its module {name} may use {may_use(rule)}")
        return broken

    def qt_opened(self, folder: Path, rule, opened: OpenedHeaders, lines, own, where):
        # The Qt modules the object may open: those its DEPS bring, and those
        # that a line of a file it reaches names (a line of the folder's own
        # sources answers to the reading of the lines; one the build
        # generated for it adds only what its DEPS allow).
        allowed = brought(rule.deps, self.rules.qt)
        entered = set(allowed)
        for includer, header in lines:
            of = self.owners.of(header) & self.qt
            if of and (of & allowed or not (own(includer) and self.rules.build in includer.parents)):
                entered |= of
        entered = brought(entered, self.rules.qt)
        # Each Qt module it may not open, named once by the first of its
        # headers the compiler opened; not one that another such module
        # brings along.
        refused = {}
        for header in opened.in_order:
            for module in sorted(self.owners.of(header) & self.qt - entered):
                refused.setdefault(module, header)
        broken = []
        for module, header in refused.items():
            if not any(module in brought({other}, self.rules.qt) for other in refused if other != module):
                broken.append(f"{where}: opens {header} of {module}, which its DEPS do not bring nor a header"
                              f" of another folder or target it reaches includes; {rule_name(folder, rule)}"
                              f" may use {may_use(rule)}")
        return broken


class CommandLineError(Exception):
    """An argument the script cannot take."""


def value_of(option, it):
    """The argument after an option that takes one."""
    value = next(it, None)
    if value is None:
        raise CommandLineError(f"{option} needs a value")
    return value


def check_rules(args):
    # Each check reads the tree as it is now.
    include_directives.cache_clear()
    REAL.clear()
    rules = {}
    read = None
    root = None
    layers = []
    it = iter(args)
    for arg in it:
        if arg == "--acyclic":
            layers.append(Path(value_of(arg, it)))
            if not layers[-1].is_dir():
                raise CommandLineError(f"{layers[-1]} is no folder")
            continue
        if arg == "--one-name-per-header":
            root = Path(value_of(arg, it))
            if not root.is_dir():
                raise CommandLineError(f"{root} is no folder")
            continue
        if arg == "--rules-file":
            path = Path(value_of(arg, it))
            if not path.is_file():
                raise CommandLineError(f"{path} is no file")
            read = read_rules_file(path)
            rules = read.folders
            continue
        if arg.startswith("-"):
            raise CommandLineError(f"unknown option {arg}")
        folder, _, allowed = arg.partition("=")
        if not Path(folder).is_dir():
            raise CommandLineError(f"{folder} is no folder")
        rules[Path(folder)] = FolderRule({a for a in allowed.split(",") if a})
    if not rules:
        raise CommandLineError("no rule given")
    # What the check read: a check that read nothing fails.
    unread = []
    if read is None:
        broken, lines = broken_rules(rules)
    else:
        broken, lines = broken_rules(rules, read.targets, read.qt)
        broken += internal_includes(rules, read.root)
    if not lines:
        unread.append("no include line in the folders the rules name: nothing was checked")
    objects = ""
    if read is not None:
        if (read.build / "compile_commands.json").is_file():
            found, compiled = BuiltIncludes(read).broken()
            broken += found
        else:
            found, compiled = [], 0
        objects = f", {compiled} compiled files' headers"
        if not compiled:
            unread.append(f"no compile of the build in {read.build} read (compile_commands.json):"
                          f" what the compiler opened was not checked")
    for line in broken + unread:
        print(line)
    print(f"{len(rules)} folders and modules{objects}, {len(broken)} includes against their rules")
    failed = bool(broken or unread)
    if root is not None:
        shared, headers = shared_header_names(root)
        for name, paths in sorted(shared.items()):
            print(f"{name}: " + ", ".join(str(p) for p in paths))
        if not headers:
            print(f"no header under {root}: no name was checked")
        print(f"{len(shared)} header names held twice")
        failed = failed or bool(shared) or not headers
    if layers:
        cycles = library_cycles(layers)
        for line in cycles:
            print(line)
        print(f"libraries under {len(layers)} folders: {'a cycle' if cycles else 'no cycle'}")
        failed = failed or bool(cycles)
    return 1 if failed else 0


def library_graph(layers):
    """The libraries under the folders (each folder in one with a
    CMakeLists.txt, named "folder/library"), and for each the others whose
    headers it includes, with the include lines ("path:line -> header"); the
    number of include lines read."""
    libraries = {f"{layer.name}/{lib.name}": lib for layer in layers for lib in sorted(layer.iterdir())
                 if lib.is_dir() and (lib / "CMakeLists.txt").exists()}
    sources = {name: list(source_files(lib)) for name, lib in libraries.items()}
    home = {}
    for name, files in sources.items():
        for source in files:
            if source.suffix in (".h", ".hpp"):
                home.setdefault(source.name, name)
    edges = {name: {} for name in libraries}
    lines = 0
    for name, files in sources.items():
        for source in files:
            for number, included in include_lines(source):
                lines += 1
                used = home.get(Path(included).name)
                if used and used != name:
                    edges[name].setdefault(used, []).append(f"{source}:{number} -> {included}")
    return edges, lines


def library_cycles(layers):
    """What --acyclic finds: a line for a cycle of libraries, one for each
    of its include lines, and one where nothing was checked."""
    edges, lines = library_graph(layers)
    if not edges or not lines:
        return [f"no library with an include line under {', '.join(map(str, layers))}: no cycle was checked"]
    found = cycle(edges)
    if not found:
        return []
    said = ["the libraries use one another in a cycle: " + " -> ".join(found)]
    for a, b in zip(found, found[1:]):
        said += [f"  {line}" for line in edges[a][b]]
    return said


def shared_header_names(root: Path):
    """Header names that more than one library folder under root holds,
    and how many headers it holds.
    Tests, .git and build trees are never entered: tests running beside this
    one write into the build tree while it is read. A build tree is known by
    what it holds, CMake's CMakeCache.txt, whatever its name (build/, out/,
    an IDE's cmake-build-debug/)."""
    seen, headers = {}, 0
    for source in source_files(root):
        if source.suffix == ".h":
            headers += 1
            seen.setdefault(source.name, []).append(source.relative_to(root))
    return {name: sorted(paths) for name, paths in seen.items() if len(paths) > 1}, headers


def main(modules):
    for module in modules:
        if module.startswith("-"):
            raise CommandLineError(f"unknown option {module}")
        if not Path(module).is_dir():
            raise CommandLineError(f"{module} is no folder")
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


def run(args):
    """What the command line asks; 2 after a message on one it cannot take."""
    if "-h" in args or "--help" in args:
        print(__doc__.strip())
        return 0
    try:
        if args[:1] == ["--rules"]:
            return check_rules(args[1:])
        if args[:1] == ["--rules-file"]:
            return check_rules(args)
        return main(args or ["codebook/analysis", "printctl/engine"])
    except CommandLineError as error:
        usage = __doc__.split("\n\n")[1]
        print(f"folder-deps.py: {error}\n{usage}", file=sys.stderr)
        return 2
    except RulesFileError as error:
        print(f"folder-deps.py: {error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:]))
