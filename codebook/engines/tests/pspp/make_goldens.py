#!/usr/bin/env python3
"""Writes the fixture data sets and the reference outputs of GNU PSPP for them.

Run once where the Debian package pspp is installed:  python3 make_goldens.py
For every fixture it writes <name>.sps, PSPP's CSV output <name>.pspp.csv
(run with --algorithm=compatible) and <name>.golden: "key<TAB>value" lines
that the engine tests compare with, so that the tests never need PSPP.
"""
import csv
import io
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def write_csv(name, header, rows):
    with open(os.path.join(HERE, name), 'w') as f:
        f.write(header + '\n')
        for r in rows:
            f.write(','.join('' if x is None else str(x) for x in r) + '\n')


def make_data():
    random.seed(7)
    v = [1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 5, 5, 9, 9, None, None, 2.5, 7, 7, 7, 1, 3]
    write_csv('freq_unweighted.csv', 'v,w', [(x, 1) for x in v])
    ws = [2, 1, 3, 1, 2, 1, 1, 4, 1, 2, 3, 1, 1, 2, 2, 1, 1, 3, 1, 1, 2, 1]
    write_csv('freq_weighted.csv', 'v,w', list(zip(v, ws)))
    d = [round(random.gauss(50, 12), 2) for _ in range(30)] + [95, 91, None, 12.5, 12.5, 12.5]
    write_csv('desc_unweighted.csv', 'v,w', [(x, 1) for x in d])
    dw = [random.randint(1, 4) for _ in d]
    write_csv('desc_weighted.csv', 'v,w', list(zip(d, dw)))
    xr = []
    for i in range(60):
        r = random.choice([1, 2, 3, 3, 9, None])
        c = random.choice([1, 2, 2, 3, None if i % 13 == 0 else 1])
        xr.append((r, c, random.randint(1, 3)))
    write_csv('xtab_weighted.csv', 'r,c,w', xr)
    write_csv('xtab_unweighted.csv', 'r,c,w', [(a, b, 1) for a, b, _ in xr])
    write_csv('xtab_include.csv', 'r,c,w', [x for x in xr if x[0] is not None and x[1] is not None])
    rng = random.Random(3)
    grouped = []
    for i in range(45):
        g = rng.choice([1, 2, 3])
        v = round(rng.gauss(10 * g, 3), 1) if i % 11 else None
        grouped.append((v, rng.randint(1, 3), g))
    write_csv('desc_grouped.csv', 'v,w,g', grouped)


# name -> (data file, missing values of v / r, syntax of the procedure)
FIXTURES = {
    'freq_unweighted': ('freq_unweighted.csv', 'v (9)', 'freq'),
    'freq_weighted': ('freq_weighted.csv', 'v (9)', 'freq'),
    'desc_unweighted': ('desc_unweighted.csv', 'v (90 THRU 99)', 'freq'),
    'desc_weighted': ('desc_weighted.csv', 'v (90 THRU 99)', 'freq'),
    'xtab_unweighted': ('xtab_unweighted.csv', 'r (9)', 'xtab'),
    'xtab_weighted': ('xtab_weighted.csv', 'r (9)', 'xtab'),
    'desc_grouped': ('desc_grouped.csv', 'v (0 THRU 5)', 'split'),
    'xtab_include': ('xtab_include.csv', 'r (9)', 'xtab-include'),
}


def syntax(data, missing, kind):
    if kind == 'split':
        variables = 'v F16.6 w F8.0 g F8.0'
        proc = ('SORT CASES BY g.\nSPLIT FILE SEPARATE BY g.\n'
                'FREQUENCIES /VARIABLES=v /FORMAT=NOTABLE /STATISTICS=ALL /PERCENTILES=25 50 75.')
    elif kind.startswith('xtab'):
        variables = 'r F8.0 c F8.0 w F8.0'
        proc = 'CROSSTABS /TABLES=r BY c /CELLS=COUNT ROW COLUMN TOTAL /COUNT=CELL ROUND'
        proc += ' /MISSING=INCLUDE.' if kind == 'xtab-include' else '.'
    else:
        variables = 'v F16.6 w F8.0'
        proc = ('FREQUENCIES /VARIABLES=v /FORMAT=AVALUE /STATISTICS=ALL /PERCENTILES=25 50 75.\n'
                'DESCRIPTIVES /VARIABLES=v /STATISTICS=MEAN STDDEV VARIANCE MIN MAX RANGE SUM SKEWNESS KURTOSIS.')
    return (f"GET DATA /TYPE=TXT /FILE='{data}' /ARRANGEMENT=DELIMITED /DELCASE=LINE /FIRSTCASE=2 "
            f"/DELIMITERS=',' /VARIABLES={variables}.\n"
            "SET FORMAT=F16.6.\n"
            f"MISSING VALUES {missing}.\n"
            "WEIGHT BY w.\n"
            f"{proc}\n")


def tables(text):
    """Splits PSPP's CSV output into {title: rows}."""
    out, title, rows = {}, None, []
    for line in text.splitlines():
        if line.startswith('Table: '):
            if title:
                out.setdefault(title, rows)
            title, rows = line[7:], []
        elif line.strip() == '':
            if title:
                out.setdefault(title, rows)
            title, rows = None, []
        elif title:
            rows.append(next(csv.reader(io.StringIO(line))))
    if title:
        out.setdefault(title, rows)
    return out


def num(s):
    s = s.strip().rstrip('%')
    if s in ('', '.'):
        return None
    return float(s)


def table_list(text):
    """PSPP's CSV output as a list of (title, rows), in order."""
    out, title, rows = [], None, []
    for line in text.splitlines() + ['']:
        if line.startswith('Table: '):
            title, rows = line[7:], []
        elif line.strip() == '':
            if title:
                out.append((title, rows))
            title, rows = None, []
        elif title:
            rows.append(next(csv.reader(io.StringIO(line))))
    return out


def extract_stats(stats, lines, prefix=''):
    prev = ''
    for row in stats[1:]:
        key = row[0] or prev
        prev = key
        label = key if key != 'Percentiles' else 'P' + row[1]
        if key == 'N':
            label = 'N.' + row[1]
        if num(row[2]) is not None:
            lines.append((f'{prefix}stat.{label}', row[2]))


def extract_split(text, lines):
    group = None
    for title, rows in table_list(text):
        if title == 'Split Values':
            group = rows[1][1]
        elif title == 'Statistics':
            extract_stats(rows, lines, f'group.{group}.')


def extract_freq(t, lines):
    stats = t['Statistics']
    prev = ''
    for row in stats[1:]:
        key = row[0] or prev
        prev = key
        label = key if key != 'Percentiles' else 'P' + row[1]
        if key == 'N':
            label = 'N.' + row[1]
        value = num(row[2])
        if value is not None:
            lines.append((f'stat.{label}', row[2]))
    section = ''
    for row in t['v'][1:]:
        section = row[0] or section
        if section == 'Total':
            lines.append(('total.count', row[2]))
            continue
        value = row[1].strip()
        code = 'SYSMIS' if value == '.' else repr(float(value))
        lines.append((f'value.{code}.count', row[2]))
        lines.append((f'value.{code}.percent', row[3].rstrip('%')))
        if row[4]:
            lines.append((f'value.{code}.valid', row[4].rstrip('%')))
            lines.append((f'value.{code}.cumulative', row[5].rstrip('%')))


def extract_xtab(t, lines):
    table = t['r × c']
    columns = [c.strip() for c in table[1][3:]]
    row_code = None
    for row in table[2:]:
        if row[0].startswith('Footnote'):
            continue
        if row[0] == 'Total':
            row_code = 'total'
        elif row[1]:
            row_code = repr(float(row[1].split('[')[0]))
        kind = {'Count': 'count', 'Row %': 'row', 'Column %': 'column', 'Total %': 'total'}[row[2]]
        for col, cell in zip(columns + ['total'], row[3:]):
            code = 'total' if col in ('', 'total') else repr(float(col))
            lines.append((f'cell.{row_code}.{code}.{kind}', cell.rstrip('%')))


def main():
    if '--keep-data' not in sys.argv:
        make_data()
    for name, (data, missing, kind) in FIXTURES.items():
        sps = os.path.join(HERE, name + '.sps')
        with open(sps, 'w') as f:
            f.write(syntax(data, missing, kind))
        out = os.path.join(HERE, name + '.pspp.csv')
        subprocess.run(['pspp', '--algorithm=compatible', '-O', 'format=csv', '-o', out, name + '.sps'],
                       cwd=HERE, capture_output=True, text=True, check=True)
        with open(out) as f:
            text = f.read()
        lines = []
        if kind == 'split':
            extract_split(text, lines)
        else:
            (extract_xtab if kind.startswith('xtab') else extract_freq)(tables(text), lines)
        with open(os.path.join(HERE, name + '.golden'), 'w') as f:
            for k, v in lines:
                f.write(f'{k}\t{v}\n')


if __name__ == '__main__':
    main()
