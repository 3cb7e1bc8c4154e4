#!/usr/bin/python3
"""Independent reader of uuencode blocks, for the tests of the encoder and the mail sender.

usage: uudecode.py [--crlf] ENCODED EXPECTED [ENCODED EXPECTED ...]

ENCODED is a file holding uuencode blocks (a bare block, or a whole mail message); EXPECTED is
the file the one block in it should decode to. Lines end in LF, or in CR LF with --crlf; any other
line end is an error. For each pair one line is printed:

    <blocks found> <mode> <name> <same|differs> <pads:spaces|pads:other> <layout:ok|layout:bad>

Data lines are decoded by binascii.a2b_uu, each cut to the characters its length character
covers (a2b_uu refuses the bits that padding leaves behind). The padding bytes of the last group
are decoded by hand and reported. The layout is ok when every data line has exactly
1 + 4 * ceil(n / 3) characters, only the last one is shorter than 45 bytes, and the data ends with
a zero-length line (two when the length is a multiple of 45) and then "end".
"""
import binascii
import sys


def value(ch):
    return (ch - 32) & 63


def lines_of(data, crlf):
    end = b"\r\n" if crlf else b"\n"
    if not data.endswith(end):
        raise SystemExit("the text does not end with a line end")
    lines = data[: -len(end)].split(end)
    for line in lines:
        if b"\r" in line or b"\n" in line:
            raise SystemExit("a line end other than the expected one")
    return lines


def decode_block(lines, start):
    """Decodes the block whose header is lines[start]; returns (bytes, pads_spaces, layout_ok, next)."""
    out = bytearray()
    pads_spaces = True
    layout_ok = True
    i = start + 1
    short_seen = False
    while i < len(lines):
        line = lines[i]
        n = value(line[0]) if line else 0
        if n == 0:
            break
        if short_seen or n > 45:
            layout_ok = False
        if n < 45:
            short_seen = True
        groups = (n + 2) // 3
        if len(line) != 1 + 4 * groups:
            layout_ok = False
        covered = 1 + (4 * n + 2) // 3
        out += binascii.a2b_uu(line[:covered])
        if n % 3:
            last = [value(c) for c in line[1 + 4 * (groups - 1): 1 + 4 * groups]]
            group = bytes([
                (last[0] << 2 | last[1] >> 4) & 255,
                (last[1] << 4 | last[2] >> 2) & 255,
                (last[2] << 6 | last[3]) & 255,
            ])
            if any(b != 32 for b in group[n % 3:]):
                pads_spaces = False
        i += 1
    zero_lines = 0
    while i < len(lines) and lines[i] in (b"`", b" "):
        zero_lines += 1
        i += 1
    # One zero-length line ends the data; a length that is a multiple of 45 has one more before it.
    if zero_lines != (2 if len(out) % 45 == 0 else 1) or i >= len(lines) or lines[i] != b"end":
        layout_ok = False
    return bytes(out), pads_spaces, layout_ok, i + 1


def main(argv):
    crlf = False
    if argv and argv[0] == "--crlf":
        crlf = True
        argv = argv[1:]
    if not argv or len(argv) % 2:
        raise SystemExit(__doc__)
    for encoded_path, expected_path in zip(argv[0::2], argv[1::2]):
        with open(encoded_path, "rb") as f:
            lines = lines_of(f.read(), crlf)
        with open(expected_path, "rb") as f:
            expected = f.read()
        blocks = []
        i = 0
        while i < len(lines):
            if lines[i].startswith(b"begin "):
                header = lines[i].split(b" ", 2)
                data, pads, layout, i = decode_block(lines, i)
                blocks.append((header, data, pads, layout))
            else:
                i += 1
        if not blocks:
            print("0 - - differs pads:other layout:bad")
            continue
        header, data, pads, layout = blocks[0]
        print(len(blocks), header[1].decode(), header[2].decode("utf-8", "replace"),
              "same" if data == expected else "differs",
              "pads:spaces" if pads else "pads:other",
              "layout:ok" if layout else "layout:bad")


if __name__ == "__main__":
    main(sys.argv[1:])
