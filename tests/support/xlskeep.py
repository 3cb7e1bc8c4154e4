#!/usr/bin/python3
# xlskeep.py FILE: what python3-xlrd (formatting_info) sees of the features of a workbook, one line
# each, and a digest of every sheet's records, so that tests can tell what a save kept:
#   name<TAB>NAME<TAB>SCOPE<TAB>TARGET                      defined names: sheet or workbook, what they refer to
#   sheet<TAB>NAME<TAB>visibility=N                          every sheet in order (charts too)
#   cell<TAB>SHEET<TAB>ADDRESS<TAB>TYPE<TAB>VALUE<TAB>FORMAT<TAB>FONT       every non-empty cell
#   merged / hidden-column / frozen / note / link / runs<TAB>SHEET<TAB>...
#   records<TAB>SHEET<TAB>COUNTS<TAB>DIGEST                  record kinds counted, md5 of all records
# Record digests take INDEX offsets relative to the sheet's start, so a sheet copied unchanged to
# another place of the file keeps its digest.
import hashlib, struct, sys
import xlrd
from xlrd import compdoc

KINDS = {0x0006: 'FORMULA', 0x04BC: 'SHRFMLA', 0x0221: 'ARRAY', 0x00E5: 'MERGEDCELLS', 0x001C: 'NOTE',
         0x01B8: 'HLINK', 0x00EC: 'MSODRAWING', 0x005D: 'OBJ', 0x01B0: 'CONDFMT', 0x01B1: 'CF',
         0x01B2: 'DVAL', 0x01BE: 'DV', 0x009D: 'AUTOFILTERINFO', 0x009E: 'AUTOFILTER', 0x0014: 'HEADER',
         0x0015: 'FOOTER', 0x00A1: 'SETUP', 0x0041: 'PANE', 0x0809: 'BOF', 0x01B6: 'TXO'}


def records(stream, start, stop=None):
    # A substream ends at the EOF that closes its BOF, or where the next one begins: gnumeric's
    # chart sheets have one EOF for two BOFs.
    pos, depth = start, 0
    while pos + 4 <= (stop or len(stream)):
        rid, size = struct.unpack_from('<HH', stream, pos)
        yield pos, rid, stream[pos + 4:pos + 4 + size]
        pos += 4 + size
        if rid == 0x0809:
            depth += 1
        elif rid == 0x000A:
            depth -= 1
            if depth == 0:
                return


def sheet_digests(path):
    data = open(path, 'rb').read()
    doc = compdoc.CompDoc(data, logfile=open('/dev/null', 'w'))
    stream = doc.get_named_stream('Workbook') or doc.get_named_stream('WORKBOOK')
    out = []
    starts = sorted(struct.unpack_from('<I', body, 0)[0] for _, rid, body in records(stream, 0) if rid == 0x0085)
    for _, rid, body in records(stream, 0):
        if rid == 0x0085:
            offset, = struct.unpack_from('<I', body, 0)
            stop = next((s for s in starts if s > offset), None)
            count, flags = body[6], body[7]
            name = body[8:8 + count * 2].decode('utf-16-le') if flags & 1 else body[8:8 + count].decode('latin-1')
            digest, counts = hashlib.md5(), {}
            for _, sid, sbody in records(stream, offset, stop):
                if sid == 0x020B and len(sbody) >= 16:
                    fields = list(struct.unpack_from('<%dI' % ((len(sbody) - 12) // 4), sbody, 12))
                    sbody = sbody[:12] + struct.pack('<%dI' % len(fields), *[f - offset if f else 0 for f in fields])
                digest.update(struct.pack('<HH', sid, len(sbody)) + sbody)
                if sid in KINDS:
                    counts[KINDS[sid]] = counts.get(KINDS[sid], 0) + 1
            out.append('records\t%s\t%s\t%s' % (name, ','.join('%s=%d' % kv for kv in sorted(counts.items())),
                                                digest.hexdigest()))
    return out


def font_of(book, xf):
    font = book.font_list[xf.font_index]
    return 'bold=%d,underline=%d,italic=%d,rotation=%d' % (font.bold, font.underline_type, font.italic,
                                                          xf.alignment.rotation)


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    lines = []
    names = book.sheet_names()
    for name in book.name_obj_list:
        scope = names[name.scope] if 0 <= name.scope < len(names) else 'workbook'
        target = name.result.text if name.evaluated and name.result is not None else ''
        lines.append('name\t%s\t%s\t%s' % (name.name, scope, target))
    for sheet in book.sheets():
        lines.append('sheet\t%s\tvisibility=%d' % (sheet.name, sheet.visibility))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                lines.append('cell\t%s\t%s\t%d\t%r\t%s\t%s' % (sheet.name, xlrd.cellname(r, c), cell.ctype,
                                                             cell.value, fmt, font_of(book, xf)))
        for merged in sorted(sheet.merged_cells):
            lines.append('merged\t%s\t%r' % (sheet.name, merged))
        for col, info in sorted(sheet.colinfo_map.items()):
            if info.hidden:
                lines.append('hidden-column\t%s\t%d' % (sheet.name, col))
        lines.append('frozen\t%s\t%d\t%d\t%d' % (sheet.name, sheet.panes_are_frozen, sheet.horz_split_pos,
                                                  sheet.vert_split_pos))
        for (r, c), note in sorted(sheet.cell_note_map.items()):
            lines.append('note\t%s\t%s\t%s' % (sheet.name, xlrd.cellname(r, c), note.text))
        for link in sheet.hyperlink_list:
            lines.append('link\t%s\t%s\t%s' % (sheet.name, xlrd.cellname(link.frowx, link.fcolx), link.url_or_path))
        for (r, c), runs in sorted(sheet.rich_text_runlist_map.items()):
            lines.append('runs\t%s\t%s\t%r' % (sheet.name, xlrd.cellname(r, c), runs))
    lines += sheet_digests(path)
    sys.stdout.write(''.join(line.replace('\n', '\\n') + '\n' for line in lines))


if __name__ == '__main__':
    main(sys.argv[1])
