#!/usr/bin/env python3
"""Page sweeps of codebook reports, to compare the page layout of builds.

    scripts/page-sweep.py codebooks DIR --sample SAMPLE_DIR
    scripts/page-sweep.py regression|captions|tallrows DIR --tool NAME=VTY_PAGESWEEP [--tool ...] [--jobs N]
    scripts/page-sweep.py guard DIR --sample SAMPLE_DIR
    scripts/page-sweep.py guard-file MEASURED_DIR --counts FILE [--add-known]

`codebooks` writes into DIR the codebooks the sweeps read: the sample (a
copy of SAMPLE_DIR, as vty-samplegen writes it) and harder ones made from it
(long texts and narrow columns, long captions over every variable of the
topics, comparisons over twenty studies, tables with a row taller than a
page, column titles too tall for a page's room), and for the series one
codebook for each caption length and table kind (and for the series whose
every variable of the topics holds a table with a row taller than a page,
or a comparison over twenty studies, and the one whose fam_2 holds a
frequency table of 40 rows beside the sample's other tables).

Each sweep runs the same reports through every tool named (vty-pagesweep of
a build, tools/report/sweep), writes DIR/<sweep>-<NAME>.tsv and prints what
the tools found side by side:
- regression: the sample and the harder codebooks, report types 0 to 10,
  German, English and both, seven paper settings (each paper and
  orientation at the default, the smallest or the largest margins), page
  breaks on and off: the pages, the pages that end with a stored table's
  caption whose table begins the next (and those of them where the caption
  stands alone), first parts holding fewer rows than asked, the problems the
  page checks find, and the runs whose pages differ between the tools;
- captions: each table kind under a caption of 0 to 400 characters, in a
  node's report (page breaks on and off) and alone (type 7), on the seven
  paper settings: the series in which a longer caption takes fewer pages;
- tallrows: comparisons over six studies whose fifth row is taller than a
  page, in a node's report, under captions of 0 to 400 characters: the
  same, and the short first parts.

The page-count guard of the report tests (tools/report/tests/pagecounts_test.cpp)
holds the pages of a fixed share of these runs to the counts of
tools/report/tests/pagecounts.tsv: every GUARD_STEP-th regression run and
those of GUARD_CASES, and every series of the captions sweep with two more
(guard_series). `guard` writes into DIR the codebooks those runs read and
DIR/guard-runs.tsv, one run a line: its series (or -), its caption length
(or -) and its arguments, the codebook named below DIR.
`guard-file` writes the counts file from the counts the guard measured into
MEASURED_DIR (scripts/page-counts.sh --update runs both); it keeps the
file's list of series known to take fewer pages under a longer caption to
those that still do, and adds one only with --add-known.
"""

import argparse
import concurrent.futures
import os
import shutil
import sqlite3
import subprocess
import sys

PAPERS = [
    ("A4", "portrait", "30,15,10,10"),
    ("A4", "landscape", "65,65,84,84"),
    ("A5", "portrait", "0,0,0,0"),
    ("A5", "landscape", "30,15,10,10"),
    ("A3", "portrait", "84,84,84,84"),
    ("Letter", "portrait", "30,15,10,10"),
    ("Letter", "landscape", "67,67,84,84"),
]
TYPES = [(0, "S2014"), (1, "S2014,S2016"), (2, "9"), (3, "1,7"), (4, None), (5, "S2014"), (6, "9"),
         (7, "S2014,fam_2"), (8, "S2014,fam_1"), (9, None), (10, None)]
LANGUAGES = ["de", "en", "both"]
CAPTION_LENGTHS = list(range(0, 401, 20))

WORDS = ("Einstellung Familie Beruf Mutter Kinder Arbeit Rolle Meinung Aussage Zustimmung Ablehnung Haushalt "
         "Partner Befragte Antwort Skala Bewertung Vertrauen Gesellschaft Zukunft").split()


def words_of_length(length):
    """Ordinary words up to ‹length› characters."""
    text = ""
    i = 0
    while len(text) < length:
        word = WORDS[i % len(WORDS)]
        text = (text + " " + word) if text else word
        i += 1
    return text[:length].rstrip()


# ------------------------------------------------------------------ tables

def table_string(title, kind, columns, widths, display=""):
    """A stored table (content, layout) as the analysis window stores it:
    its cells column by column, every row 240 twips high, the headers' cells
    and the first two columns aligned."""
    rows = len(columns[0])
    cells = [cell for column in columns for cell in column]
    content = '"%s";%s;%s;;%d;%d;"%s";;' % (title, kind, display, len(columns), rows, '";"'.join(cells))
    layout = [len(columns), rows] + list(widths) + [240] * rows
    title_rows = 2 if kind == "Xtab" else 1
    for c in range(len(columns)):
        layout += [4 if r < title_rows or c < 2 else 0 for r in range(rows)]
    layout += [1 if c == 1 else 7 for c in range(len(columns))]
    return content, ";".join(str(v) for v in layout) + ";"


def numbered(head, pattern, rows, last=""):
    return [head] + [pattern.replace("%1", str(r)).replace("%2", str(r % 10)) for r in range(1, rows - 1)] + [last]


def frequency(title, rows=12):
    return table_string(title, "Freq", [numbered("Wert", "%1", rows, "Summe"), numbered("Label", "Antwort %1", rows),
                                        numbered("Anzahl", "1%1%2", rows, "4000"),
                                        numbered("Prozent", "2,%2", rows, "100,0")], [900, 2800, 900, 900])


def crosstab(title, rows=12):
    columns = [[""] + numbered("Wert", "%1", rows, "Summe"), [""] + numbered("Label", "Antwort %1", rows)]
    for i, category in enumerate(["Männlich", "Weiblich", "Summe"]):
        columns.append(["Geschlecht" if i == 0 else ""] + numbered(category, "%1,%2", rows, "100,0"))
    return table_string(title, "Xtab", columns, [900, 2800, 900, 900, 900], "S")


def descriptives(title, rows=12):
    columns = [numbered("Variable", "v%1", rows, "v40"), numbered("Label", "Aussage %1", rows, "Aussage 40")]
    for figure in ["N", "Mittel", "Std.-Abw.", "Minimum", "Maximum"]:
        columns.append(numbered(figure, "%1,%2", rows, "9,9"))
    return table_string(title, "Desc", columns, [900, 2800, 900, 900, 900, 900, 900])


def comparison_over_studies(title, studies, label, rows=12):
    labels = ["Label"] + [label(r) for r in range(1, rows - 1)] + [""]
    columns = [numbered("Wert", "%1", rows, "Summe"), labels]
    widths = [900, 2800]
    for s in range(studies):
        study = "S%d" % (2010 + 2 * s)
        columns.append(numbered(study + " Anzahl", "1%1%2", rows, "1500"))
        columns.append(numbered(study + " Prozent", "2,%2", rows, "100,0"))
        widths += [900, 900]
    return table_string(title, "Freq", columns, widths)


def comparison_over_twenty_studies(title):
    labels = ["Stimme voll und ganz zu", "Stimme eher zu", "Teils/teils", "Stimme eher nicht zu",
              "Stimme überhaupt nicht zu", "Weiß nicht", "Keine Angabe", "SYSMIS"]
    values = ["Wert"] + [str(r + 1) if r + 1 < len(labels) else "" for r in range(len(labels))]
    texts = ["Ausprägung"] + [l + " (S2014, fam_1, 2014, Kernfragen)" for l in labels]
    missing = ["Missing"] + ["X" if r >= 5 else "" for r in range(len(labels))]
    columns = [values, texts, missing]
    widths = [900, 2800, 900]
    for study in range(20):
        year = 2014 + 2 * study
        columns.append(["S%d, fam_1, %d, Kernfragen" % (year, year)] + [str(100 + 37 * r + study) for r in range(len(labels))])
        widths.append(900)
    return table_string(title, "Freq", columns, widths)


def uneven_label(row):
    if row % 3 == 0:
        return "Antwort %d mit einer längeren Erläuterung der Kategorie, die in der Spalte umbricht" % row
    if row % 3 == 1:
        return "Antwort %d etwas länger als üblich" % row
    return "Antwort %d" % row


def tall_row_label(row):
    # The fifth row's label takes about 150 lines of its column.
    if row == 5:
        return " ".join("Erläuterung %d der fünften Kategorie," % i for i in range(1, 226))
    return "Antwort %d" % row


def tall_title_frequency(title):
    """Nine rows under a column title of a sentence that runs to some 25
    lines in its narrow column."""
    head = ("Anzahl der gültigen Antworten, gewichtet nach dem Designgewicht der Haupterhebung und gerundet auf ganze "
            "Zahlen, ohne die Fälle, in denen die Befragten die Antwort verweigerten oder nicht wussten")
    return table_string(title, "Freq", [numbered("Wert", "%1", 10, "Summe"), numbered("Label", "Antwort %1", 10),
                                        numbered(head, "3%1%2", 10, "427"), numbered("Prozent", "1%2,3", 10, "100,0")],
                        [900, 2800, 450, 900])


def long_word_title_table(title):
    """Four rows and their sum under a one-word column title of 64 letters in
    a narrow column."""
    head = "Altersgruppenzugehörigkeitsfeststellungshäufigkeitsauszählungen"
    groups = ["18 bis 29 Jahre", "30 bis 44 Jahre", "45 bis 59 Jahre", "60 Jahre und älter"]
    return table_string(title, "Freq", [["Wert"] + [str(i + 1) for i in range(4)] + ["Summe"], ["Label"] + groups + [""],
                                        [head] + [str(5 + 3 * i) for i in range(4)] + ["38"],
                                        ["Prozent"] + ["25,0"] * 4 + ["100,0"]], [900, 2000, 450, 900])


KINDS = {
    "frequency": lambda t: frequency(t, 40),
    "crosstab": lambda t: crosstab(t, 40),
    "descriptives": lambda t: descriptives(t, 40),
    "six-studies": lambda t: comparison_over_studies(t, 6, lambda r: "Antwort %d" % r, 40),
    "six-studies-uneven": lambda t: comparison_over_studies(t, 6, uneven_label, 40),
    "twenty-studies": comparison_over_twenty_studies,
    "tall-title": tall_title_frequency,
    "long-word-title": long_word_title_table,
    "small-frequency": lambda t: frequency(t, 6),
    "nine-row-crosstab": lambda t: crosstab(t, 10),
}


def set_table(db, variable, content_layout, study="S2014"):
    content, layout = content_layout
    db.execute("UPDATE tkey_Variable SET dt_Table = ?, dt_TableLayout = ? WHERE fi_StudyNo = ? AND id_VarName = ?",
               (content, layout, study, variable))


# --------------------------------------------------------------- codebooks

TOPIC_VARIABLES = ["lrskala", "polint", "poltalk", "fam_1", "fam_2", "fam_3", "fam_4", "fam_5"]


def copy_sample(sample, folder):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    shutil.copytree(sample, folder)
    return os.path.join(folder, "Sample.trvx")


def craft_long(db):
    """Long labels and one-word titles in narrow columns, as the report
    sweep of the tests has them."""
    db.execute("UPDATE tkey_Variable SET dt_VarLabel = 'Politikinteressiertheitsselbsteinschätzungsskala', "
               "dt_EnVarLabel = 'Selfassessedpoliticalinterestednessmeasurementscale' WHERE id_VarName = 'polint'")
    db.execute("UPDATE tkey_Variable SET dt_VarLabel = 'Altersgruppenzugehörigkeitsfeststellung' WHERE id_VarName = 'befalter'")
    db.execute("UPDATE tkey_Topic SET dt_IndicatorName = 'Familienbeziehungsgeschlechterrolleneinstellungen', "
               "dt_EnIndicatorName = 'Familyrelationshipandgenderroleattitudes' WHERE id = 9")
    set_table(db, "fam_1", comparison_over_studies("S2014, fam_1: Familieneinstellungsaussagenhäufigkeitsverteilungstabelle (N=427)",
                                                   2, uneven_label, 9))
    set_table(db, "befalter", long_word_title_table("S2014, befalter: Altersgruppe (N=38)"))
    set_table(db, "lrskala", tall_title_frequency("S2014, lrskala: Links-Rechts-Selbsteinstufung (N=563)"))
    sentence = ("Weiblich, nach eigener Angabe im Interview und unabhängig vom Eintrag im Melderegister, der in "
                "einigen Fällen zum Zeitpunkt der Befragung noch abwich oder fehlt")
    word = ("Geschlechtszugehörigkeitsfeststellung" * 25)[:900]
    columns = [["", "Wert"] + [str(i) for i in range(1, 8)], ["", "Label"] + ["Antwort %d" % i for i in range(1, 8)],
               ["Geschlecht", "Männlich"] + ["%d,5" % (10 + i) for i in range(7)],
               ["", sentence] + ["%d,1" % (20 - i) for i in range(7)], ["", word] + ["0,%d" % i for i in range(7)]]
    set_table(db, "fam_3", table_string("S2014, fam_3: Familie: Aussage 3 nach Geschlecht", "Xtab", columns,
                                        [900, 2800, 900, 900, 900], "S"))


def craft_captions(db):
    """A stored table of each kind, under captions of two to six lines, for
    every variable of the topics' first study."""
    kinds = list(KINDS)
    for i, variable in enumerate(TOPIC_VARIABLES):
        kind = kinds[i % len(kinds)]
        title = "S2014, %s: %s" % (variable, words_of_length(60 + 50 * i))
        set_table(db, variable, KINDS[kind](title))


def craft_comparisons(db):
    for i, variable in enumerate(TOPIC_VARIABLES):
        set_table(db, variable, comparison_over_twenty_studies("S2014, %s: %s" % (variable, words_of_length(40 * i))))


def craft_tall_rows(db, caption_length=100):
    for variable in TOPIC_VARIABLES:
        title = "S2014, %s: %s" % (variable, words_of_length(caption_length))
        set_table(db, variable, comparison_over_studies(title, 6, tall_row_label, 40))


def craft_titles(db):
    set_table(db, "fam_1", long_word_title_table("S2014, fam_1: Altersgruppe nach Familie (N=38)"))
    set_table(db, "fam_2", tall_title_frequency("S2014, fam_2: Familie: Aussage 2 (N=427)"))
    set_table(db, "fam_3", long_word_title_table("S2014, fam_3: " + words_of_length(120)))
    set_table(db, "fam_4", tall_title_frequency("S2014, fam_4: " + words_of_length(160)))
    set_table(db, "lrskala", long_word_title_table("S2014, lrskala: Links-Rechts-Selbsteinstufung (N=38)"))


HARDER = {"long": craft_long, "captions": craft_captions, "comparisons": craft_comparisons, "tallrows": craft_tall_rows,
          "titles": craft_titles}


def craft_compared_captions(db, caption_length):
    """Every variable of the topics holds a comparison over twenty studies
    under a caption of ‹caption_length› characters."""
    for variable in TOPIC_VARIABLES:
        set_table(db, variable, comparison_over_twenty_studies(words_of_length(caption_length)))


def craft_frequency_for_fam_2(db, caption_length):
    """fam_2 holds a frequency table of 40 rows under a caption of
    ‹caption_length› characters, the other variables their tables of the
    sample."""
    set_table(db, "fam_2", KINDS["frequency"](words_of_length(caption_length)))


# The series whose variables of the topics hold their tables: one codebook
# for each caption length.
TOPIC_SERIES = {"tall-rows": craft_tall_rows, "twenty-studies-each-variable": craft_compared_captions,
                "frequency-for-fam_2": craft_frequency_for_fam_2}


def write_series(folder, sample, name, craft):
    """A series' codebooks: a copy of the sample, and one codebook for each
    caption length crafted by ‹craft›(db, length)."""
    base = os.path.join(folder, "series", name)
    copy_sample(sample, base)
    for length in CAPTION_LENGTHS:
        codebook = os.path.join(base, "Sample-%03d.trvx" % length)
        shutil.copyfile(os.path.join(base, "Sample.trvx"), codebook)
        with sqlite3.connect(codebook) as db:
            craft(db, length)


def stored_for_fam_1(make):
    """The table ‹make› makes under the caption stored for fam_1 alone (the
    other variables' tables cleared)."""
    def craft(db, length):
        db.execute("UPDATE tkey_Variable SET dt_Table = NULL, dt_TableLayout = NULL")
        set_table(db, "fam_1", make(words_of_length(length)))
    return craft


def make_codebooks(folder, sample, kinds=KINDS, topic_series=TOPIC_SERIES):
    """The sample, the harder codebooks, and the series of the table kinds
    ‹kinds› (one codebook for each kind and caption length, the table stored
    for fam_1 alone) and of ‹topic_series›."""
    os.makedirs(folder, exist_ok=True)
    copy_sample(sample, os.path.join(folder, "sample"))
    for name, craft in HARDER.items():
        with sqlite3.connect(copy_sample(sample, os.path.join(folder, name))) as db:
            craft(db)
    for kind in kinds:
        write_series(folder, sample, kind, stored_for_fam_1(KINDS[kind]))
    for name in topic_series:
        write_series(folder, sample, name, TOPIC_SERIES[name])


# --------------------------------------------------------------------- runs

def run_line(codebook, report_type, items, language, breaks, paper):
    arguments = [codebook, "--type", str(report_type)]
    if items:
        arguments += ["--items", items]
    arguments += ["--lang", language, "--page-breaks", breaks, "--paper", paper[0], "--orientation", paper[1],
                  "--margins", paper[2]]
    return "\t".join(arguments)


def regression_runs(folder):
    runs = []
    for book in ["sample"] + list(HARDER):
        codebook = os.path.join(folder, book, "Sample.trvx")
        for report_type, items in TYPES:
            for language in LANGUAGES:
                for breaks in ["on", "off"]:
                    for paper in PAPERS:
                        runs.append(run_line(codebook, report_type, items, language, breaks, paper))
    return runs


# A series' report: type, items, language, page breaks.
VARIANTS = [(2, "9", "de", "off"), (2, "9", "de", "on"), (7, "S2014,fam_1", "en", "on")]


def one_series(folder, kind, paper, variant):
    """A series' key and its runs, one a caption length."""
    key = "%s %s %s %s type %d %s breaks %s" % (kind, paper[0], paper[1], paper[2], variant[0], variant[2], variant[3])
    return key, [run_line(os.path.join(folder, "series", kind, "Sample-%03d.trvx" % length), variant[0], variant[1],
                          variant[2], variant[3], paper) for length in CAPTION_LENGTHS]


def caption_runs(folder):
    """Each series as a key and its runs, one a caption length."""
    return dict(one_series(folder, kind, paper, variant) for kind in KINDS for paper in PAPERS for variant in VARIANTS)


def tall_row_runs(folder):
    series = {}
    settings = [(("A4", "landscape", "65,65,84,84"), "off"), (("A4", "landscape", "65,65,84,84"), "on"),
                (("Letter", "portrait", "30,15,10,10"), "on"), (("Letter", "portrait", "30,15,10,10"), "off")]
    for paper, breaks in settings:
        for language in ["de", "en"]:
            key = "%s %s %s %s breaks %s" % (paper[0], paper[1], paper[2], language, breaks)
            series[key] = [run_line(os.path.join(folder, "series", "tall-rows", "Sample-%03d.trvx" % length), 2, "9",
                                    language, breaks, paper) for length in CAPTION_LENGTHS]
    return series


# -------------------------------------------------------------------- guard

# Every GUARD_STEP-th regression run (by the order of regression_runs, so
# that the share meets every codebook, type, language, paper and page-break
# setting), and the cases the share must hold whatever the step: a study's
# report whose comparisons over twenty studies cost pages to keep their
# captions with them.
GUARD_STEP = 3
GUARD_CASES = [run_line(os.path.join("comparisons", "Sample.trvx"), 0, "S2014", "en", "on",
                        ("Letter", "landscape", "67,67,84,84"))]


def guard_series():
    """The caption series of the guard: every series of the captions sweep
    (each table kind, paper setting and report of VARIANTS) and three cases
    more: node 9's report in German on A5 portrait at margins of 59,
    59, 34 and 34 mm with page breaks, every variable of its topics holding
    a comparison over twenty studies; a crosstab of nine rows in English on
    Letter landscape at the largest margins without page breaks; node 9's
    report in German on A4 portrait at the largest margins (84, 84, 65 and
    65 mm) without page breaks, fam_2 holding a frequency table of 40 rows
    beside the sample's other tables."""
    chosen = [(kind, paper, variant) for kind in KINDS for paper in PAPERS for variant in VARIANTS]
    chosen.append(("twenty-studies-each-variable", ("A5", "portrait", "59,59,34,34"), (2, "9", "de", "on")))
    chosen.append(("nine-row-crosstab", ("Letter", "landscape", "67,67,84,84"), (2, "9", "en", "off")))
    chosen.append(("frequency-for-fam_2", ("A4", "portrait", "84,84,65,65"), (2, "9", "de", "off")))
    return chosen


def guard_runs():
    """The guard's runs: (series key or None, caption length or None, run),
    the codebooks named below the guard's folder."""
    regression = regression_runs("")
    share = regression[::GUARD_STEP]
    runs = [(None, None, run) for run in share + [case for case in GUARD_CASES if case not in share]]
    for kind, paper, variant in guard_series():
        key, series = one_series("", kind, paper, variant)
        runs += [(key, length, run) for length, run in zip(CAPTION_LENGTHS, series)]
    return runs


def write_guard(folder, sample):
    kinds = {kind for kind, _, _ in guard_series()}
    make_codebooks(folder, sample, kinds=[k for k in KINDS if k in kinds], topic_series=[s for s in TOPIC_SERIES if s in kinds])
    with open(os.path.join(folder, "guard-runs.tsv"), "w") as out:
        for key, length, run in guard_runs():
            out.write("%s\t%s\t%s\n" % (key or "-", "-" if length is None else length, run))


KNOWN_HEADING = ("# Caption series known to take fewer pages under a longer caption, each a fault of the plan still to mend\n"
                 "# (the test says so and does not fail on these; a series that stops doing so leaves the list):")


def read_counts_file(path):
    """The known series and the counts of a counts file."""
    known, counts = [], {}
    if os.path.exists(path):
        with open(path) as lines:
            for line in lines:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                fields = line.split("\t", 1)
                if fields[0] == "known":
                    known.append(fields[1])
                else:
                    counts[fields[1]] = int(fields[0])
    return known, counts


def takes_fewer_pages_under_a_longer_caption(pages):
    most = 0
    for p in pages:
        if p < most:
            return True
        most = max(most, p)
    return False


def write_guard_file(measured_folder, path, add_known):
    """The counts file from the guard's measured counts (MEASURED_DIR/*.tsv,
    one run a line: pages, arguments)."""
    measured = {}
    for name in sorted(os.listdir(measured_folder)):
        if name.endswith(".tsv"):
            with open(os.path.join(measured_folder, name)) as lines:
                for line in lines:
                    pages, run = line.rstrip("\n").split("\t", 1)
                    measured[run] = int(pages)
    runs = guard_runs()
    missing = [run for _, _, run in runs if run not in measured]
    if missing:
        sys.exit("page-sweep.py: no count measured for %d runs of the guard, such as %s" % (len(missing), missing[0]))
    old_known, _ = read_counts_file(path)
    series = {}
    for key, _, run in runs:
        if key:
            series.setdefault(key, []).append(measured[run])
    falling = [key for key, pages in series.items() if takes_fewer_pages_under_a_longer_caption(pages)]
    new = [key for key in falling if key not in old_known]
    if new and not add_known:
        sys.exit("page-sweep.py: these series take fewer pages under a longer caption and are not known to "
                 "(--add-known adds them):\n  " + "\n  ".join(new))
    mended = [key for key in old_known if key not in falling]
    with open(path, "w") as out:
        out.write("# The page counts the report tests hold the page layout to (tools/report/tests/pagecounts_test.cpp,\n"
                  "# tools/report/README.md). One line a run: its pages, then its vty-report arguments without --out,\n"
                  "# separated by tabs, its codebook named below the folder `scripts/page-sweep.py guard` writes.\n"
                  "# The counts are exact: a run that takes more pages or fewer than its line says fails. Where that is\n"
                  "# meant, change this file in the same commit and say why in the commit message. Written by\n"
                  "# scripts/page-counts.sh --update.\n#\n")
        out.write(KNOWN_HEADING + "\n")
        for key in falling:
            out.write("known\t%s\n" % key)
        out.write("#\n")
        for _, _, run in runs:
            out.write("%d\t%s\n" % (measured[run], run))
    for key in mended:
        print("no longer takes fewer pages under a longer caption: " + key)
    for key in new:
        print("known to take fewer pages under a longer caption from now on: " + key)


def run_tool(tool, runs, jobs):
    """The tool's line for each run, in the order of the runs."""
    chunks = [runs[i::jobs] for i in range(jobs)]

    def one(chunk):
        done = subprocess.run([tool], input="\n".join(chunk) + "\n", capture_output=True, text=True, check=True)
        return done.stdout.splitlines()

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(one, chunks))
    lines = [None] * len(runs)
    for i, chunk in enumerate(results):
        for j, line in enumerate(chunk):
            lines[i + j * jobs] = line
    return lines


def figures(line):
    fields = line.split("\t")
    if fields[0] == "-":
        return None
    return [int(v) for v in fields[:5]]


def sweep(folder, tools, jobs, name, runs):
    results = {}
    for tool_name, tool in tools:
        lines = run_tool(tool, runs, jobs)
        with open(os.path.join(folder, "%s-%s.tsv" % (name, tool_name)), "w") as out:
            out.write("\n".join(lines) + "\n")
        results[tool_name] = [figures(line) for line in lines]
    return results


def print_totals(results, runs):
    print("%-12s %6s %8s %16s %10s %8s %10s %9s" % ("build", "runs", "pages", "caption-ends-page", "in-runs",
                                                   "alone", "short-1st", "problems"))
    for tool_name, figs in results.items():
        done = [f for f in figs if f]
        ends = sum(f[1] for f in done)
        print("%-12s %6d %8d %16d %10d %8d %10d %9d" % (tool_name, len(done), sum(f[0] for f in done), ends,
                                                        sum(1 for f in done if f[1]), sum(f[2] for f in done),
                                                        sum(f[3] for f in done), sum(f[4] for f in done)))


def print_differences(results, runs):
    names = list(results)
    for a, b in zip(names, names[1:]):
        more = [(runs[i], fa[0], fb[0]) for i, (fa, fb) in enumerate(zip(results[a], results[b])) if fa and fb and fb[0] > fa[0]]
        fewer = [(runs[i], fa[0], fb[0]) for i, (fa, fb) in enumerate(zip(results[a], results[b])) if fa and fb and fb[0] < fa[0]]
        print("%s -> %s: %d runs take more pages (%d in all), %d fewer (%d in all)"
              % (a, b, len(more), sum(y - x for _, x, y in more), len(fewer), sum(x - y for _, x, y in fewer)))
        for run, x, y in more + fewer:
            print("  %d -> %d  %s" % (x, y, run.replace("\t", " ")))


def series_sweep(folder, tools, jobs, name, series):
    keys = list(series)
    runs = [run for key in keys for run in series[key]]
    results = sweep(folder, tools, jobs, name, runs)
    print_totals(results, runs)
    for tool_name, figs in results.items():
        drops = []
        position = 0
        for key in keys:
            pages = [f[0] if f else None for f in figs[position:position + len(series[key])]]
            position += len(series[key])
            most = 0
            dropped = False
            for p in pages:
                if p is None:
                    continue
                dropped = dropped or p < most
                most = max(most, p)
            if dropped:
                drops.append("%s: %s" % (key, " ".join("%d:%s" % (length, p) for length, p in zip(CAPTION_LENGTHS, pages))))
        print("%s: %d of %d series take fewer pages under a longer caption" % (tool_name, len(drops), len(keys)))
        for drop in drops:
            print("  " + drop)
    print_differences(results, runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("sweep", choices=["codebooks", "regression", "captions", "tallrows", "guard", "guard-file"])
    parser.add_argument("folder")
    parser.add_argument("--sample", help="the sample's folder (codebooks, guard)")
    parser.add_argument("--counts", help="the counts file to write (guard-file)")
    parser.add_argument("--add-known", action="store_true",
                        help="lists series that take fewer pages under a longer caption as known (guard-file)")
    parser.add_argument("--tool", action="append", default=[], help="NAME=PATH of a vty-pagesweep")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    if args.sweep in ("codebooks", "guard"):
        if not args.sample:
            parser.error(args.sweep + " needs --sample")
        (make_codebooks if args.sweep == "codebooks" else write_guard)(args.folder, args.sample)
        return
    if args.sweep == "guard-file":
        if not args.counts:
            parser.error("guard-file needs --counts")
        write_guard_file(args.folder, args.counts, args.add_known)
        return
    tools = [tuple(t.split("=", 1)) for t in args.tool]
    if not tools:
        parser.error("name a tool with --tool NAME=PATH")
    if args.sweep == "regression":
        runs = regression_runs(args.folder)
        results = sweep(args.folder, tools, args.jobs, "regression", runs)
        print_totals(results, runs)
        print_differences(results, runs)
    elif args.sweep == "captions":
        series_sweep(args.folder, tools, args.jobs, "captions", caption_runs(args.folder))
    else:
        series_sweep(args.folder, tools, args.jobs, "tallrows", tall_row_runs(args.folder))


if __name__ == "__main__":
    sys.exit(main())
