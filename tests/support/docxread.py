#!/usr/bin/python3
"""Prints, as JSON, what word-processor documents hold, read from the .docx files another program
wrote: the page, the paragraphs before the first table with their runs' fonts, and every table with
its cells' text, width, shading, vertical alignment, borders and fonts.

usage: docxread.py FILE.docx...   (JSON object keyed by the file's base name)
"""
import json
import os
import sys
import zipfile
import xml.etree.ElementTree as ET

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def attr(element, name):
    return None if element is None else element.get(W + name)


def on_off(element):
    """A w:b style switch: present and not false means on."""
    if element is None:
        return False
    return attr(element, "val") not in ("false", "0", "off")


def run_info(run):
    props = run.find(W + "rPr")
    fonts = props.find(W + "rFonts") if props is not None else None
    size = props.find(W + "sz") if props is not None else None
    text = "".join(t.text or "" for t in run.iter(W + "t"))
    return {
        "text": text,
        "font": attr(fonts, "ascii"),
        "size": int(attr(size, "val")) / 2 if size is not None else None,
        "bold": on_off(props.find(W + "b")) if props is not None else False,
    }


def paragraph_info(paragraph):
    props = paragraph.find(W + "pPr")
    jc = props.find(W + "jc") if props is not None else None
    runs = [run_info(r) for r in paragraph.findall(W + "r")]
    runs = [r for r in runs if r["text"]]
    # Writers use either the strict names (start, end) or the older ones (left, right).
    alignment = {"left": "start", "right": "end"}.get(attr(jc, "val"), attr(jc, "val") or "start")
    return {"text": "".join(r["text"] for r in runs), "jc": alignment, "runs": runs}


# Each side under its strict name and its older one.
SIDES = {"top": ("top",), "start": ("start", "left"), "bottom": ("bottom",), "end": ("end", "right")}


def border_info(borders, side):
    if borders is None:
        return None
    element = next((e for e in (borders.find(W + name) for name in SIDES[side]) if e is not None), None)
    if element is None:
        return None
    return {"val": attr(element, "val"), "sz": int(attr(element, "sz") or 0)}


def cell_info(cell):
    props = cell.find(W + "tcPr")
    borders = props.find(W + "tcBorders")
    paragraphs = [paragraph_info(p) for p in cell.findall(W + "p")]
    return {
        "text": "\n".join(p["text"] for p in paragraphs),
        "width": int(attr(props.find(W + "tcW"), "w")),
        "fill": attr(props.find(W + "shd"), "fill"),
        "valign": attr(props.find(W + "vAlign"), "val") or "top",
        "borders": {side: border_info(borders, side) for side in ("top", "start", "bottom", "end")},
        "runs": [r for p in paragraphs for r in p["runs"]],
    }


def document_info(path):
    with zipfile.ZipFile(path) as archive:
        root = ET.fromstring(archive.read("word/document.xml"))
    body = root.find(W + "body")
    before = []
    tables = []
    for child in body:
        if child.tag == W + "p" and not tables:
            before.append(paragraph_info(child))
        elif child.tag == W + "tbl":
            rows = [[cell_info(c) for c in row.findall(W + "tc")] for row in child.findall(W + "tr")]
            tables.append({"rows": len(rows), "cols": len(rows[0]) if rows else 0, "cells": rows})
    section = body.find(W + "sectPr")
    size = section.find(W + "pgSz")
    margins = section.find(W + "pgMar")
    return {
        "page": {
            "orient": attr(size, "orient") or "portrait",
            "width": int(attr(size, "w")),
            "height": int(attr(size, "h")),
            "left": int(attr(margins, "left")),
            "right": int(attr(margins, "right")),
        },
        "paragraphs": before,
        "tables": tables,
    }


def main():
    result = {}
    for path in sys.argv[1:]:
        result[os.path.splitext(os.path.basename(path))[0]] = document_info(path)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
