#!/usr/bin/python3
"""Writes long-texts.csv: 400 distinct texts of 40 to 400 characters, some with Greek letters (stored
as UTF-16) and line breaks, so that a workbook's shared string table runs over several CONTINUE
records and strings are split inside their characters."""
import csv
import sys

out = csv.writer(open(sys.argv[1] if len(sys.argv) > 1 else "long-texts.csv", "w", newline="", encoding="utf-8"))
for row in range(100):
    cells = []
    for col in range(4):
        i = row * 4 + col
        piece = ("Ωμέγα %d " % i) if i % 3 == 0 else ("line %d\n" % i)
        cells.append(piece * (1 + (i * 7) % 41))
    out.writerow(cells)
