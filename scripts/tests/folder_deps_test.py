"""The folder rules check of scripts/folder-deps.py on small trees of its own."""
import io
import runpy
import tempfile
import unittest
from contextlib import redirect_stdout
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "folder-deps.py"
check_rules = runpy.run_path(str(SCRIPT))["check_rules"]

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
    """A folder's DEPS name the targets outside its module it may use, not
    what those pass on; a header a folder names INTERNAL stays in it."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = Path(self.dir.name)
        files = {
            "module/queries/countquery.h": "", "module/run/analysisrun.h": "",
            "module/run/internalstep.h": "", "module/run/runstep.cpp": '#include "internalstep.h"\n',
            "dao/dao.h": "", "services/options.h": "", "windows/openwindows.h": "",
            "ui/boxowner.h": "", "ui/core/messagebox.h": "", "report/createreport.cpp": "",
        }
        for name, text in files.items():
            (self.root / name).parent.mkdir(parents=True, exist_ok=True)
            (self.root / name).write_text(text)
        targets = {"vty_module": ["module"], "vty_dao": ["dao"], "vty_services": ["services"],
                   "vty_windows": ["windows"], "vty_ui": ["ui"], "vty_uicore": ["ui/core"],
                   "vty_report": ["report"]}
        lines = [f"root\t{self.root}",
                 f"folder\t{self.root}/module/queries\t\tvty_dao,Qt6::Core\t",
                 f"folder\t{self.root}/module/run\tqueries\tvty_dao,vty_services,vty_ui\tinternalstep.h"]
        lines += [f"target\t{t}\t" + "\t".join(f"{self.root}/{d}" for d in dirs) for t, dirs in targets.items()]
        self.rules_file = self.root / "folder-rules.txt"
        self.rules_file.write_text("\n".join(lines) + "\n")

    def tearDown(self):
        self.dir.cleanup()

    def test_includes(self):
        cases = [
            # (source, include line, passes)
            ("module/queries/casequery.cpp", '#include "dao.h"', True),
            ("module/queries/casequery.cpp", '#include <QString>', True),
            ("module/queries/casequery.cpp", '#include "countquery.h"', True),
            # Headers that the folder's DEPS only pass on.
            ("module/queries/casequery.cpp", '#include "options.h"', False),
            ("module/queries/casequery.cpp", '#include <openwindows.h>', False),
            ("module/run/kindcounts.cpp", '#include "boxowner.h"', True),
            ("module/run/kindcounts.cpp", '#include "options.h"', True),
            # ui core lies inside ui's folder but is a target of its own.
            ("module/run/kindcounts.cpp", '#include "messagebox.h"', False),
            ("module/run/kindcounts.cpp", '#include "core/messagebox.h"', False),
            # A header the run keeps to itself: only the run includes it.
            ("module/run/kindcounts.cpp", '#include "internalstep.h"', True),
            ("module/run/kindcounts.cpp", '#include "run/internalstep.h"', True),
            ("module/run/tests/step_test.cpp", '#include "run/internalstep.h"', True),
            ("report/createreport.cpp", '#include "run/internalstep.h"', False),
            ("report/createreport.cpp", '#include <internalstep.h>', False),
            ("report/createreport.cpp", '#include "run/analysisrun.h"', True),
        ]
        for name, line, passes in cases:
            with self.subTest(source=name, line=line):
                source = self.root / name
                source.parent.mkdir(parents=True, exist_ok=True)
                source.write_text(f"#pragma once\n{line}\n")
                out = io.StringIO()
                with redirect_stdout(out):
                    code = check_rules(["--rules-file", str(self.rules_file)])
                self.assertEqual(code == 0, passes, out.getvalue())
                if not passes:
                    self.assertIn(f"{source}:2:", out.getvalue())
                source.unlink()


if __name__ == "__main__":
    unittest.main()
