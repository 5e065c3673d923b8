"""The folder rules check of scripts/folder-deps.py on small trees of its own."""
import io
import json
import re
import runpy
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "folder-deps.py"
SCRIPT_NAMES = runpy.run_path(str(SCRIPT))
check_rules = SCRIPT_NAMES["check_rules"]
run_script = SCRIPT_NAMES["run"]

# A module as the analysis module has it: run may use queries and cache,
# queries may use stores, stores and cache nothing of the module.
RULES = {"stores": "", "cache": "", "queries": "stores", "run": "queries,cache"}
HEADERS = {"stores": "resultstore.h", "cache": "columncache.h", "queries": "countquery.h",
           "run": "analysisrun.h"}


class FolderRules(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = Path(self.dir.name)
        self.module = self.root / "module"
        for folder, header in HEADERS.items():
            (self.module / folder).mkdir(parents=True)
            (self.module / folder / header).write_text("#pragma once\n")
        (self.module / "queries" / "countquery.cpp").write_text(
            '#include "countquery.h"\n#include "stores/resultstore.h"\n#include <QString>\n#include "dbengine.h"\n')

    def tearDown(self):
        self.dir.cleanup()

    def run_check(self, extra=()):
        args = [f"{self.module / f}={r}" for f, r in RULES.items()] + list(extra)
        out = io.StringIO()
        with redirect_stdout(out):
            code = check_rules(args)
        return code, out.getvalue()

    def test_includes(self):
        cases = [
            # (folder, file, include line, passes)
            ("run", "kindcounts.cpp", '#include "queries/countquery.h"', True),
            ("run", "kindcounts.cpp", '#include "cache/columncache.h"', True),
            ("run", "kindcounts.cpp", '#include "analysisrun.h"', True),
            ("run", "kindcounts.cpp", '#include "run/analysisrun.h"', True),
            ("run", "kindcounts.cpp", '#include "platformthing.h"', True),
            ("run", "kindcounts.cpp", '#include <QString>', True),
            # stores comes in through queries: the compiler finds it, the rule not.
            ("run", "kindcounts.cpp", '#include "stores/resultstore.h"', False),
            ("run", "kindcounts.cpp", '#include "resultstore.h"', False),
            ("run", "kindcounts.cpp", '#include <stores/resultstore.h>', False),
            ("run", "kindcounts.cpp", '#include <resultstore.h>', False),
            ("cache", "columncache.cpp", '#include "queries/countquery.h"', False),
            ("cache", "columncache.h", '  #  include "run/analysisrun.h"', False),
            ("cache", "columncache.h", '#include"run/analysisrun.h"', False),
            # A path through ".." reaches any folder: refused also where it
            # leads to an allowed one.
            ("stores", "resultstore.cpp", '#include "../queries/countquery.h"', False),
            ("queries", "countquery.cpp", '#include <../stores/resultstore.h>', False),
            ("run", "kindcounts.cpp", '#include "../run/analysisrun.h"', False),
        ]
        for folder, name, line, passes in cases:
            with self.subTest(folder=folder, line=line):
                source = self.module / folder / name
                before = source.read_text() if source.exists() else None
                source.write_text(f"#pragma once\n{line}\n")
                code, out = self.run_check()
                self.assertEqual(code == 0, passes, out)
                if not passes:
                    self.assertIn(f"{source}:2:", out)
                if before is None:
                    source.unlink()
                else:
                    source.write_text(before)

    def test_a_source_in_no_named_folder_fails(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        # tests/ and a program of the module with a CMakeLists.txt of its own
        # are not the module's library.
        for where in ("tests/x_test.cpp", "sample/main.cpp", "sample/CMakeLists.txt"):
            (self.module / where).parent.mkdir(parents=True, exist_ok=True)
            (self.module / where).write_text("")
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        for stray in ("extra/extra.cpp", "loose.cpp", "loose.h", "run/deeper/inner.cpp"):
            with self.subTest(stray=stray):
                source = self.module / stray
                source.parent.mkdir(parents=True, exist_ok=True)
                source.write_text("")
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                self.assertIn(f"{source}: lies in no named folder", out)
                source.unlink()

    def test_a_header_name_held_twice_fails_but_not_in_tests_or_build_trees(self):
        code, out = self.run_check(["--one-name-per-header", str(self.root)])
        self.assertEqual(code, 0, out)
        (self.root / "module/run/tests").mkdir(parents=True)
        (self.root / "module/run/tests/countquery.h").write_text("")
        # A build tree is whatever holds CMake's cache, under any name and at
        # any depth, with the headers the build generates deep inside it.
        for tree in ("build", "build-asan", "out", "cmake-build-debug", "tools/ide-build"):
            (self.root / tree / "x/y_autogen/include").mkdir(parents=True)
            (self.root / tree / "CMakeCache.txt").write_text("")
            (self.root / tree / "x/y_autogen/include/countquery.h").write_text("")
            (self.root / tree / "x/y_autogen/moc_predefs.h").write_text("")
            (self.root / tree / "moc_predefs.h").write_text("")
        code, out = self.run_check(["--one-name-per-header", str(self.root)])
        self.assertEqual(code, 0, out)
        # A folder only named like a build tree is a source folder.
        (self.root / "build-tools").mkdir()
        (self.root / "build-tools" / "countquery.h").write_text("")
        code, out = self.run_check(["--one-name-per-header", str(self.root)])
        self.assertEqual(code, 1)
        self.assertIn("countquery.h: build-tools/countquery.h, module/queries/countquery.h", out)


class RulesOutsideTheModule(unittest.TestCase):
    """A folder's or a flat module's DEPS name the targets and Qt modules
    outside its module it may use, not what those pass on; a header a
    folder names INTERNAL stays in it and its module's tests. The include
    lines are read, and so is what the compiler opened (the build's record
    of it), so that a header named in a form the lines do not show is seen."""

    # The libraries the sources compile into, by folder; a test is a
    # program of its own.
    LIBRARIES = {"module/queries": "vty_module_queries", "module/run": "vty_module_run", "report": "vty_report"}

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        top = Path(self.dir.name)
        self.root = top / "src"
        self.build = top / "build"
        files = {
            "module/stores/resultstore.h": "", "module/queries/countquery.h": '#include "stores/resultstore.h"\n',
            "module/run/analysisrun.h": "",
            "module/run/internalstep.h": "", "module/run/runstep.cpp": '#include "internalstep.h"\n',
            "dao/dao.h": "", "services/options.h": "", "windows/openwindows.h": "",
            "ui/boxowner.h": "#include <QWidget>\n", "ui/core/messagebox.h": "", "report/createreport.cpp": "",
            "engine/paginator.h": "", "folders/fileidentity.h": "",
            "../qt6/QtCore/QString": "", "../qt6/QtGui/QFont": "", "../qt6/QtGui/qfont.h": "",
            "../qt6/QtWidgets/QWidget": "", "../qt6/QtWidgets/qwidget.h": "", "../qt6/QtWidgets/QMessageBox": "",
            "../qt6/QtPrintSupport/QPrinter": "",
        }
        for name, text in files.items():
            (self.root / name).parent.mkdir(parents=True, exist_ok=True)
            (self.root / name).write_text(text)
        targets = {"vty_module": ["module"], "vty_dao": ["dao"], "vty_services": ["services"],
                   "vty_windows": ["windows"], "vty_ui": ["ui"], "vty_uicore": ["ui/core"],
                   "vty_report": ["report"], "vty_engine": ["engine"], "vty_folders": ["folders"]}
        qt = {"Core": "", "Gui": "Qt6::Core", "Widgets": "Qt6::Gui,Qt6::Core",
              "PrintSupport": "Qt6::Widgets,Qt6::Gui,Qt6::Core"}
        # The report's engine passes on the folders and the printers.
        lines = [f"root\t{self.root}",
                 f"build\t{self.build}\tNinja\t{self.build / 'ninja'}",
                 f"module\t{self.root}/module\tvty_module\tvty_dao\tstores,queries,run",
                 f"folder\t{self.root}/module/stores\tvty_module_stores\t\tQt6::Core\t",
                 f"folder\t{self.root}/module/queries\tvty_module_queries\tstores\tvty_dao,Qt6::Core\t",
                 f"folder\t{self.root}/module/run\tvty_module_run\tqueries\tvty_dao,vty_services,vty_ui,Qt6::Core"
                 f"\tinternalstep.h",
                 f"module\t{self.root}/report\tvty_report\tvty_engine,vty_module,Qt6::Widgets\t"]
        lines += [f"target\t{t}\t" + "\t".join(f"{self.root}/{d}" for d in dirs) for t, dirs in targets.items()]
        lines += [f"target\tQt6::{m}\t{top}/qt6/Qt{m}\t{top}/qt6" for m in qt]
        lines += [f"qt\tQt6::{m}\t{brings}" for m, brings in qt.items()]
        self.rules_file = self.build / "folder-rules.txt"
        self.build.mkdir()
        self.rules_file.write_text("\n".join(lines) + "\n")
        # Ninja as the check asks it: what it kept of the depfiles.
        ninja = self.build / "ninja"
        ninja.write_text('#!/bin/sh\ntest "$1 $3 $4" = "-C -t deps" && cat "$2/deps.txt"\n')
        ninja.chmod(0o755)

    def tearDown(self):
        self.dir.cleanup()

    def compile(self, source: Path, opens, generator="Ninja"):
        """The build's record of one compile of source that opened the
        headers named (paths under the source tree)."""
        folder = str(source.parent.relative_to(self.root))
        target = self.LIBRARIES.get(folder, f"test_{source.stem}")
        obj = self.build / f"CMakeFiles/{target}.dir/{source.name}.o"
        headers = [str((self.root / h).resolve()) for h in opens.split()]
        command = f"c++ -I{self.root} -o {obj} -c {source}"
        if generator == "Ninja":
            (self.build / "deps.txt").write_text(
                f"{obj.relative_to(self.build)}: #deps {len(headers) + 1}, deps mtime 1 (VALID)\n"
                + "".join(f"    {h}\n" for h in [str(source)] + headers) + "\n")
        else:
            obj.parent.mkdir(parents=True, exist_ok=True)
            Path(f"{obj}.d").write_text(f"{obj}: {source} \\\n " + " \\\n ".join(headers) + "\n")
        (self.build / "compile_commands.json").write_text(json.dumps(
            [{"directory": str(self.build), "command": command, "file": str(source)}]))
        rules = self.rules_file.read_text().replace("\tNinja\t", f"\t{generator}\t")
        self.rules_file.write_text(rules.replace("\tUnix Makefiles\t", f"\t{generator}\t"))

    def check(self):
        out = io.StringIO()
        with redirect_stdout(out):
            code = check_rules(["--rules-file", str(self.rules_file)])
        return code, out.getvalue()

    def test_includes(self):
        cases = [
            # (source, its text after a first line, the headers it opened, passes)
            ("module/queries/casequery.cpp", '#include "dao.h"', "dao/dao.h", True),
            ("module/queries/casequery.cpp", '#include <QString>', "../qt6/QtCore/QString", True),
            ("module/queries/casequery.cpp", '#include "countquery.h"', "module/queries/countquery.h", True),
            # Headers that the folder's DEPS only pass on.
            ("module/queries/casequery.cpp", '#include "options.h"', "services/options.h", False),
            ("module/queries/casequery.cpp", '#include <openwindows.h>', "windows/openwindows.h", False),
            ("module/run/kindcounts.cpp", '#include "boxowner.h"',
             "ui/boxowner.h ../qt6/QtWidgets/QWidget ../qt6/QtWidgets/qwidget.h ../qt6/QtGui/qfont.h", True),
            ("module/run/kindcounts.cpp", '#include "options.h"', "services/options.h", True),
            # ui core lies inside ui's folder but is a target of its own.
            ("module/run/kindcounts.cpp", '#include "messagebox.h"', "ui/core/messagebox.h", False),
            ("module/run/kindcounts.cpp", '#include "core/messagebox.h"', "ui/core/messagebox.h", False),
            # A header the run keeps to itself: only the run includes it.
            ("module/run/kindcounts.cpp", '#include "internalstep.h"', "module/run/internalstep.h", True),
            ("module/run/kindcounts.cpp", '#include "run/internalstep.h"', "module/run/internalstep.h", True),
            ("module/run/tests/step_test.cpp", '#include "run/internalstep.h"', "module/run/internalstep.h", True),
            ("report/createreport.cpp", '#include "run/internalstep.h"', "module/run/internalstep.h", False),
            ("report/createreport.cpp", '#include <internalstep.h>', "module/run/internalstep.h", False),
            ("report/createreport.cpp", '#include "run/analysisrun.h"', "module/run/analysisrun.h", True),
            # The tests of the module may include it, no other tests.
            ("module/tests/step_test.cpp", '#include "run/internalstep.h"', "module/run/internalstep.h", True),
            ("report/tests/createreport_test.cpp", '#include "run/internalstep.h"', "module/run/internalstep.h",
             False),
            # A Qt module is one of the targets: its own, or brought by a Qt
            # module the DEPS name (Widgets brings Gui), never passed on.
            ("module/queries/casequery.cpp", '#include <QWidget>', "../qt6/QtWidgets/QWidget", False),
            ("module/queries/casequery.cpp", '#include <QtWidgets/QWidget>', "../qt6/QtWidgets/QWidget", False),
            ("module/queries/casequery.cpp", '#include <QFont>', "../qt6/QtGui/QFont", False),
            ("module/run/kindcounts.cpp", '#include <QMessageBox>', "../qt6/QtWidgets/QMessageBox", False),
            ("report/createreport.cpp", '#include <QFont>', "../qt6/QtGui/QFont", True),
            ("report/createreport.cpp", '#include <QPrinter>', "../qt6/QtPrintSupport/QPrinter", False),
            # A module without sub-folders keeps its DEPS as well.
            ("report/createreport.cpp", '#include "paginator.h"', "engine/paginator.h", True),
            ("report/createreport.cpp", '#include "fileidentity.h"', "folders/fileidentity.h", False),
            # An include line is read as the compiler reads it.
            ("module/queries/casequery.cpp", '#include /* x */ "options.h"', "services/options.h", False),
            ("module/queries/casequery.cpp", '#include \\\n    "options.h"', "services/options.h", False),
            ("module/queries/casequery.cpp", '// #include "options.h"', "", True),
            # The lines are joined before the comments are read: a line
            # comment ending in a backslash takes the next line with it.
            ("module/queries/casequery.cpp", '// note \\\n#include <QWidget>', "", True),
            ("module/queries/casequery.cpp", '#include "dao.h" // note \\\n#include "options.h"', "dao/dao.h", True),
            ("module/queries/casequery.cpp", '#include \\  \n    "options.h"', "services/options.h", False),
            # A comment over several lines is one space: the directive goes
            # on after it, and one begins after it where it begins its line.
            ("module/run/kindcounts.cpp", '#include /* a comment\n   over two lines */ <QMessageBox>',
             "../qt6/QtWidgets/QMessageBox", False),
            ("module/run/kindcounts.cpp", '/* a comment\n   over two lines */ #include <QMessageBox>',
             "../qt6/QtWidgets/QMessageBox", False),
            # #import opens a header as #include does.
            ("module/queries/casequery.cpp", '#import <QWidget>',
             "../qt6/QtWidgets/QWidget ../qt6/QtWidgets/qwidget.h ../qt6/QtGui/qfont.h", False),
            ("module/queries/casequery.cpp", '#import "options.h"', "", False),
            ("module/queries/casequery.cpp", '#import "dao.h"', "dao/dao.h", True),
            # A header named through a macro is judged by what the compiler
            # opened: a folder's use reached through another use (the run's
            # uses use the stores), a target or a Qt module passed on.
            ("module/run/kindcounts.cpp", '#define HEADER "stores/resultstore.h"\n#include HEADER',
             "module/stores/resultstore.h", False),
            ("module/queries/casequery.cpp", '#define HEADER "options.h"\n#include HEADER', "services/options.h",
             False),
            ("module/queries/casequery.cpp", '#define HEADER <QWidget>\n#include HEADER',
             "../qt6/QtWidgets/QWidget ../qt6/QtWidgets/qwidget.h ../qt6/QtGui/qfont.h", False),
            ("report/createreport.cpp", '#define HEADER "fileidentity.h"\n#include HEADER', "folders/fileidentity.h",
             False),
            ("report/tests/createreport_test.cpp", '#define HEADER "run/internalstep.h"\n#include HEADER',
             "module/run/internalstep.h", False),
            ("module/run/kindcounts.cpp", '#define HEADER "dao.h"\n#include HEADER', "dao/dao.h", True),
            ("module/tests/step_test.cpp", '#define HEADER "run/internalstep.h"\n#include HEADER',
             "module/run/internalstep.h", True),
            # What an allowed header opens in turn is no include of the
            # folder's own.
            ("module/run/kindcounts.cpp", '#include "queries/countquery.h"',
             "module/queries/countquery.h module/stores/resultstore.h", True),
        ]
        for name, text, opens, passes in cases:
            with self.subTest(source=name, text=text):
                source = self.root / name
                source.parent.mkdir(parents=True, exist_ok=True)
                source.write_text(f"#pragma once\n{text}\n")
                self.compile(source, opens)
                code, out = self.check()
                self.assertEqual(code == 0, passes, out)
                if not passes:
                    # The line of the directive's "#", and the header it names.
                    line = 2 + next(i for i, t in enumerate(text.split("\n")) if re.search(r"#\s*(include|import)", t))
                    self.assertRegex(out, rf"{re.escape(str(source))}:{line}: includes [^\s:]")
                source.unlink()

    def test_what_the_compiler_opened_is_read_from_either_record(self):
        source = self.root / "module/queries/casequery.cpp"
        source.write_text('#define HEADER "options.h"\n#include HEADER\n')
        for generator in ("Ninja", "Unix Makefiles"):
            with self.subTest(generator=generator):
                self.compile(source, "services/options.h", generator)
                code, out = self.check()
                self.assertEqual(code, 1, out)
                self.assertIn(f"{source}:2: includes HEADER: opens {self.root}/services/options.h", out)

    def test_a_compile_without_a_record_fails(self):
        source = self.root / "module/queries/casequery.cpp"
        source.write_text('#include "dao.h"\n')
        self.compile(source, "dao/dao.h")
        code, out = self.check()
        self.assertEqual(code, 0, out)
        (self.build / "deps.txt").write_text("")
        code, out = self.check()
        self.assertEqual(code, 1, out)
        self.assertIn(f"{source}: not compiled yet", out)


    def test_a_rules_file_that_holds_no_rules_is_refused(self):
        lines = self.rules_file.read_text().splitlines()
        root, build = lines[0], lines[1]
        module = next(line for line in lines if line.startswith("module\t"))
        stores = next(line for line in lines if "/module/stores\t" in line)
        cases = [
            # (the file's lines, what the script says)
            ([], "holds no rule of a module or folder"),
            (["root:x:0:0:root:/root:/bin/bash", "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin"],
             ":1: no rule: root:x:0:0:root:/root:/bin/bash"),
            ([root, build], "holds no rule of a module or folder"),
            ([root, build, "target\tvty_dao", *lines[2:]], ":3: no rule: target\tvty_dao"),
            ([root, build, "module\tvty_module", *lines[2:]], ":3: no rule: module\tvty_module"),
            ([root, build, module + "\textra", *lines[2:]], ":3: no rule: module"),
            ([root, build, "# rules", *lines[2:]], ":3: no rule: # rules"),
            # A folder that is not there, of a module or the tree.
            ([root, build, f"module\t{self.root}/nowhere\tvty_nowhere\t\t", *lines[2:]],
             f":3: {self.root}/nowhere is no folder"),
            ([root, build, stores.replace("/module/stores", "/module/gone"), *lines[2:]],
             f":3: {self.root}/module/gone is no folder"),
            ([f"root\t{self.root}/nowhere", *lines[1:]], f":1: {self.root}/nowhere is no folder"),
            # What the check cannot go without.
            (lines[1:], "names no source tree (root)"),
            ([root, *lines[2:]], "names no build (build)"),
            ([line for line in lines if line != stores], "the module vty_module names the folder stores, which has"
             " no rule"),
            ([line for line in lines if line != module], f"{self.root}/module/stores is a folder of no module"),
        ]
        for text, said in cases:
            with self.subTest(said=said):
                self.rules_file.write_text("".join(f"{line}\n" for line in text))
                out, err = io.StringIO(), io.StringIO()
                with redirect_stdout(out), redirect_stderr(err):
                    code = run_script(["--rules-file", str(self.rules_file)])
                self.assertEqual(code, 2, out.getvalue() + err.getvalue())
                self.assertIn(said, err.getvalue())
                self.assertNotIn("includes against their rules", out.getvalue())

    def test_a_rules_file_that_lacks_a_module_the_tree_declares_is_refused(self):
        # The tree declares its two modules as the configure reads them.
        (self.root / "module/CMakeLists.txt").write_text(
            "vty_module(vty_module DEPS vty_dao\n  FOLDER stores FOLDER queries USES stores FOLDER run USES queries)\n")
        (self.root / "report/CMakeLists.txt").write_text("# The report.\nvty_module(vty_report SHARED DEPS vty_engine)\n")
        source = self.root / "module/queries/casequery.cpp"
        source.write_text('#include "dao.h"\n')
        self.compile(source, "dao/dao.h")
        rules = self.rules_file.read_text()
        extra = self.root / "extra/CMakeLists.txt"
        extra.parent.mkdir()
        cases = [
            # (the rules file, what extra/CMakeLists.txt says, what the script says: None where it checks)
            (rules, "", None),
            # The configure writes a rule for every module: a file with one
            # of the tree's modules is no rules file of this tree.
            ("".join(f"{line}\n" for line in rules.splitlines() if "/report\t" not in line), "",
             f"holds no rule of the module vty_report, which {self.root}/report/CMakeLists.txt declares"),
            (rules, "vty_module(vty_extra DEPS Qt6::Core)\n",
             f"holds no rule of the module vty_extra, which {extra} declares"),
            (rules, "if(WITH_EXTRA)\n  VTY_MODULE (\n    vty_extra\n    DEPS Qt6::Core)\nendif()\n",
             "holds no rule of the module vty_extra"),
            (rules, "set(x \"a # b\")\nvty_module(vty_extra) # the extra\n", "holds no rule of the module vty_extra"),
            # What declares no module.
            (rules, "# vty_module(vty_extra)\n", None),
            (rules, "#[[\nvty_module(vty_extra)\n]]\n", None),
            (rules, "#[==[ ]]\nvty_module(vty_extra)\n]==]\n", None),
            (rules, "vty_module_helper(vty_extra)\nmy_vty_module(vty_extra)\n", None),
            (rules, "message(\"see vty_module(vty_extra)\")\n", None),
        ]
        for text, declares, said in cases:
            with self.subTest(declares=declares, said=said):
                self.rules_file.write_text(text)
                extra.write_text(declares)
                out, err = io.StringIO(), io.StringIO()
                with redirect_stdout(out), redirect_stderr(err):
                    code = run_script(["--rules-file", str(self.rules_file)])
                if said is None:
                    self.assertEqual(code, 0, out.getvalue() + err.getvalue())
                else:
                    self.assertEqual(code, 2, out.getvalue() + err.getvalue())
                    self.assertIn(said, err.getvalue())
        # A project of a test's own and a build tree are no modules of the
        # tree.
        extra.unlink()
        self.rules_file.write_text(rules)
        for where in ("module/tests/project/CMakeLists.txt", "out/_deps/extra/CMakeLists.txt"):
            (self.root / where).parent.mkdir(parents=True)
            (self.root / where).write_text("vty_module(vty_extra DEPS Qt6::Core)\n")
        (self.root / "out/CMakeCache.txt").write_text("")
        out = io.StringIO()
        with redirect_stdout(out), redirect_stderr(out):
            code = run_script(["--rules-file", str(self.rules_file)])
        self.assertEqual(code, 0, out.getvalue())

    def test_a_check_that_reads_nothing_fails(self):
        source = self.root / "module/queries/casequery.cpp"
        source.write_text('#include "dao.h"\n')
        self.compile(source, "dao/dao.h")
        code, out = self.check()
        self.assertEqual(code, 0, out)
        cases = [
            # (what is changed, what the check says)
            (lambda: (self.build / "compile_commands.json").unlink(), "no compile of the build"),
            (lambda: (self.build / "compile_commands.json").write_text("[]"), "no compile of the build"),
            # The rules name folders that hold no sources: no include line read.
            (lambda: self.rules_file.write_text("".join(
                f"{line}\n" for line in self.rules_file.read_text().splitlines()
                if line.startswith(("root", "build", "target", "qt")) or "/report\t" in line)),
             "no include line in the folders the rules name"),
        ]
        rules = self.rules_file.read_text()
        for change, said in cases:
            with self.subTest(said=said):
                self.compile(source, "dao/dao.h")
                self.rules_file.write_text(rules)
                (self.root / "report/createreport.cpp").write_text("")
                change()
                code, out = self.check()
                self.assertEqual(code, 1, out)
                self.assertIn(said, out)


class LibrariesWithoutACycle(unittest.TestCase):
    """--acyclic: the libraries under the folders given (each a folder with a
    CMakeLists.txt, its sub-folders its own, tests/ aside) use one another,
    by their include lines, without a cycle, across the folders too."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = Path(self.dir.name)
        # platform: files and ui, the language of messages in a sub-folder of
        # ui; shared: a library using both.
        for lib, header in (("platform/files", "fileidentity.h"), ("platform/ui", "typedfilenames.h"),
                            ("platform/ui/language", "language.h"), ("shared/db", "codebookfile.h")):
            (self.root / lib).mkdir(parents=True)
            (self.root / lib / header).write_text("#pragma once\n")
        for lib in ("platform/files", "platform/ui", "shared/db"):
            (self.root / lib / "CMakeLists.txt").write_text("")
        (self.root / "platform/ui/typedfilenames.cpp").write_text('#include "typedfilenames.h"\n#include "fileidentity.h"\n')
        (self.root / "shared/db/codebookfile.cpp").write_text('#include "fileidentity.h"\n#include "language.h"\n')

    def tearDown(self):
        self.dir.cleanup()

    def run_check(self):
        args = [f"{self.root / 'shared/db'}=", "--acyclic", str(self.root / "platform"), "--acyclic", str(self.root / "shared")]
        out = io.StringIO()
        with redirect_stdout(out):
            code = check_rules(args)
        return code, out.getvalue()

    def test_a_cycle_of_libraries_fails_naming_its_include_lines(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("libraries under 2 folders: no cycle", out)
        cases = [
            # (file, include line, the cycle said)
            ("platform/files/wholefile.h", '#include "language.h"', "platform/files -> platform/ui -> platform/files"),
            ("platform/files/wholefile.h", '#include <ui/language/language.h>', "platform/files -> platform/ui -> platform/files"),
            ("platform/files/wholefile.h", '#include "codebookfile.h"', "platform/files -> shared/db -> platform/files"),
        ]
        for name, line, said in cases:
            with self.subTest(line=line):
                source = self.root / name
                source.write_text(f"#pragma once\n{line}\n")
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                self.assertTrue(any(said in l for l in out.splitlines()), out)
                self.assertIn(f"{source}:2 -> ", out)
                source.unlink()
        # An include of a test of a library is no use of it; the language
        # in a library of its own breaks the cycle.
        (self.root / "platform/files/tests").mkdir()
        (self.root / "platform/files/tests/files_test.cpp").write_text('#include "typedfilenames.h"\n')
        (self.root / "platform/files/wholefile.h").write_text('#include "language.h"\n')
        (self.root / "platform/ui/language").rename(self.root / "platform/language")
        (self.root / "platform/language/CMakeLists.txt").write_text("")
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_folders_without_a_library_check_nothing(self):
        empty = self.root / "empty"
        (empty / "loose").mkdir(parents=True)
        (empty / "loose/x.h").write_text('#include "y.h"\n')
        out = io.StringIO()
        with redirect_stdout(out):
            code = check_rules([f"{self.root / 'shared/db'}=", "--acyclic", str(empty)])
        self.assertEqual(code, 1, out.getvalue())
        self.assertIn("no cycle was checked", out.getvalue())


class CommandLine(unittest.TestCase):
    """The script says how it is called, and refuses what it cannot take
    with a message and exit code 2, never a traceback."""

    def run_script(self, *args):
        return subprocess.run([sys.executable, str(SCRIPT), *args], capture_output=True, text=True,
                              cwd=SCRIPT.parent.parent)

    def test_help_and_arguments_it_cannot_take(self):
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / "a/lib").mkdir(parents=True)
            (Path(folder) / "a/lib/lib.h").write_text("#include <vector>\n")
            (Path(folder) / "b/empty").mkdir(parents=True)
            cases = [
                # (arguments, exit code, what it says)
                (["--help"], 0, "scripts/folder-deps.py --rules-file <build>/folder-rules.txt"),
                (["-h"], 0, "scripts/folder-deps.py --rules-file <build>/folder-rules.txt"),
                (["codebook/analysis", "--help"], 0, "scripts/folder-deps.py codebook/analysis printctl/engine"),
                (["--bogus"], 2, "unknown option --bogus"),
                ([f"{folder}/nowhere"], 2, f"{folder}/nowhere is no folder"),
                (["--rules-file"], 2, "--rules-file needs a value"),
                (["--rules-file", f"{folder}/none.txt"], 2, f"{folder}/none.txt is no file"),
                (["--rules", f"{folder}=", "--one-name-per-header"], 2, "--one-name-per-header needs a value"),
                (["--rules", f"{folder}=", "--bogus"], 2, "unknown option --bogus"),
                (["--rules"], 2, "no rule given"),
                (["--rules", f"{folder}=", "--acyclic"], 2, "--acyclic needs a value"),
                (["--rules", f"{folder}=", "--acyclic", f"{folder}/nowhere"], 2, f"{folder}/nowhere is no folder"),
                (["--rules", f"{folder}/nowhere="], 2, f"{folder}/nowhere is no folder"),
                # Folders that hold no include line, a tree without a header:
                # nothing checked.
                (["--rules", f"{folder}/b/empty="], 1, "no include line in the folders the rules name"),
                (["--rules", f"{folder}/a/lib=", "--one-name-per-header", f"{folder}/b"], 1,
                 f"no header under {folder}/b"),
                (["--rules", f"{folder}/a/lib=", "--one-name-per-header", f"{folder}/a"], 0,
                 "0 header names held twice"),
            ]
            for args, code, said in cases:
                with self.subTest(args=args):
                    run = self.run_script(*args)
                    self.assertEqual(run.returncode, code, run.stdout + run.stderr)
                    self.assertIn(said, run.stderr if code == 2 else run.stdout)
                    self.assertNotIn("Traceback", run.stderr)
                    if code == 2:
                        self.assertIn("scripts/folder-deps.py --rules <folder>", run.stderr)


if __name__ == "__main__":
    unittest.main()
