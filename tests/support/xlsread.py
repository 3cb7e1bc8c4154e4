#!/usr/bin/python3
"""Independent view of an .xls workbook through python3-xlrd, in the format xlsdump prints.

    xlsread.py FILE            sheet<TAB>NAME, then ADDRESS<TAB>TEXT per non-empty cell
    xlsread.py --formats FILE  adds <TAB>font=... fill=... wrap=... halign=... valign=... border=...
                               and colwidth<TAB>LETTER<TAB>WIDTH lines after each sheet's cells

Numbers are shown as a spreadsheet shows them in General format (42, 3.5, 1E+15). Run with
/usr/bin/python3 (Debian's modules live there). Exit status 1 with one line on stderr when xlrd
cannot read the file.
"""
import math
import sys

import xlrd

BORDER_NAMES = [
    "none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair", "mediumDashed",
    "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantedDashDot",
]
HALIGN = {0: "general", 1: "left", 2: "center", 3: "right", 4: "left", 5: "left", 6: "center", 7: "center"}
VALIGN = {0: "top", 1: "center", 2: "bottom", 3: "top", 4: "center"}
ERRORS = {0x00: "#NULL!", 0x07: "#DIV/0!", 0x0F: "#VALUE!", 0x17: "#REF!", 0x1D: "#NAME?", 0x24: "#NUM!",
          0x2A: "#N/A"}


def general_number_text(value):
    """What General format shows: up to 11 significant characters, scientific when very large/small."""
    if math.isnan(value) or math.isinf(value):
        return "#NUM!"
    if value == 0:
        return "0"
    magnitude = abs(value)
    if magnitude >= 1e11 or magnitude < 1e-9:
        mantissa, exponent = ("%.5E" % value).split("E")
        if "." in mantissa:
            mantissa = mantissa.rstrip("0").rstrip(".")
        sign = "-" if exponent.startswith("-") else "+"
        digits = exponent[1:].lstrip("0")
        digits = digits.rjust(2, "0")
        return "%sE%s%s" % (mantissa, sign, digits)
    integer_digits = int(math.floor(math.log10(magnitude))) + 1 if magnitude >= 1 else 1
    decimals = max(0, 10 - integer_digits)
    text = "%.*f" % (decimals, value)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text == "-0":
        text = "0"
    return text


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r")


def column_letters(col):
    letters = ""
    n = col + 1
    while n > 0:
        letters = chr(ord("A") + (n - 1) % 26) + letters
        n = (n - 1) // 26
    return letters


def hundredths(value):
    scaled = int(math.floor(value * 100 + 0.5))
    return "%d.%02d" % (scaled // 100, scaled % 100)


def colour(book, index):
    rgb = book.colour_map.get(index)
    if rgb is None:
        return "FFFFFF" if index == 0x41 else "000000"
    return "%02X%02X%02X" % tuple(rgb)


def cell_text(cell):
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return cell.value
    if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
        return general_number_text(cell.value)
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return "TRUE" if cell.value else "FALSE"
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return ERRORS.get(cell.value, "#N/A")
    return ""


def format_text(book, xf_index):
    xf = book.xf_list[xf_index]
    font = book.font_list[xf.font_index]
    parts = ["font=%s,%s" % (font.name, general_number_text(font.height / 20.0))]
    if font.weight >= 600:
        parts[0] += ",bold"
    if font.italic:
        parts[0] += ",italic"
    fill = "none"
    if xf.background.fill_pattern != 0:
        fill = colour(book, xf.background.pattern_colour_index)
    b = xf.border

    def style(value):
        return BORDER_NAMES[value] if 0 <= value < len(BORDER_NAMES) else "none"

    return "%s fill=%s wrap=%d halign=%s valign=%s border=%s,%s,%s,%s" % (
        parts[0], fill, 1 if xf.alignment.text_wrapped else 0, HALIGN.get(xf.alignment.hor_align, "general"),
        VALIGN.get(xf.alignment.vert_align, "bottom"), style(b.left_line_style), style(b.right_line_style),
        style(b.top_line_style), style(b.bottom_line_style))


def dump(path, with_formats):
    book = xlrd.open_workbook(path, formatting_info=True, on_demand=False)
    out = []
    for sheet in book.sheets():
        out.append("sheet\t%s" % escaped(sheet.name))
        for rx in range(sheet.nrows):
            for cx in range(sheet.row_len(rx)):
                cell = sheet.cell(rx, cx)
                text = cell_text(cell)
                if text == "":
                    continue
                line = "%s%d\t%s" % (column_letters(cx), rx + 1, escaped(text))
                if with_formats:
                    line += "\t" + format_text(book, cell.xf_index)
                out.append(line)
        if with_formats:
            for cx in sorted(sheet.colinfo_map):
                out.append("colwidth\t%s\t%s" % (column_letters(cx), hundredths(sheet.colinfo_map[cx].width / 256.0)))
    return "".join(line + "\n" for line in out)


def main(argv):
    args = argv[1:]
    with_formats = False
    if args and args[0] == "--formats":
        with_formats = True
        args = args[1:]
    if len(args) != 1:
        sys.stderr.write("usage: xlsread.py [--formats] FILE\n")
        return 2
    try:
        text = dump(args[0], with_formats)
    except Exception as error:  # xlrd raises many kinds; all mean "unreadable" here
        sys.stderr.write("xlsread.py: %s\n" % str(error).replace("\n", " "))
        return 1
    sys.stdout.buffer.write(text.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
