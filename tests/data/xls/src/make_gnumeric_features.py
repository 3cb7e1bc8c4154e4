#!/usr/bin/python3
# Writes gnumeric-features.xls from lo-features.xls with gnumeric's ssconvert, adding what
# LibreOffice cannot write into this format: frozen panes on "Features" (first row and column) and
# a chart sheet "Chart of scores", after the second week, showing the chart of "Features".
#   /usr/bin/python3 make_gnumeric_features.py lo-features.xls gnumeric-features.xls
# gnumeric reads LibreOffice's file into its own format; the script edits that XML and lets
# ssconvert write it as Excel 97-2003.
import gzip, os, re, subprocess, sys, tempfile

GRAPH = re.compile(r'<gnm:SheetObjectGraph .*?</gnm:SheetObjectGraph>', re.S)


def sheet_block(xml, name):
    start = xml.index('<gnm:Name>%s</gnm:Name>' % name)
    return xml.rindex('<gnm:Sheet ', 0, start), xml.index('</gnm:Sheet>', start) + len('</gnm:Sheet>')


def chart_sheet(graph):
    # A sheet of gnumeric's object kind holding nothing but the graph, which fills it.
    graph = re.sub(r'AnchorMode="[^"]*" ObjectOffset="[^"]*"', 'ObjectBound="A1:J25" ObjectOffset="0 0 0 0"',
                   graph, count=1)
    return ('<gnm:Sheet Visibility="GNM_SHEET_VISIBILITY_VISIBLE"><gnm:Name>Chart of scores</gnm:Name>'
            '<gnm:MaxCol>-1</gnm:MaxCol><gnm:MaxRow>-1</gnm:MaxRow><gnm:Zoom>1</gnm:Zoom>'
            '<gnm:Objects>%s</gnm:Objects><gnm:Cells/></gnm:Sheet>' % graph)


def main():
    source, out = (os.path.abspath(p) for p in sys.argv[1:3])
    with tempfile.TemporaryDirectory() as work:
        native = os.path.join(work, 'features.gnumeric')
        subprocess.run(['ssconvert', source, native], check=True, capture_output=True)
        xml = gzip.open(native).read().decode('utf-8')
        start, end = sheet_block(xml, 'Features')
        features = xml[start:end]
        features = features.replace('<gnm:SheetLayout TopLeft="A1"/>',
                                    '<gnm:SheetLayout TopLeft="A1"><gnm:FreezePanes FrozenTopLeft="A1" '
                                    'UnfrozenTopLeft="B2"/></gnm:SheetLayout>', 1)
        xml = xml[:start] + features + xml[end:]
        _, after_week = sheet_block(xml, '9-24-2001')
        xml = xml[:after_week] + chart_sheet(GRAPH.search(features).group(0)) + xml[after_week:]
        week_entry = '<gnm:SheetName gnm:Cols="256" gnm:Rows="65536">9-24-2001</gnm:SheetName>'
        xml = xml.replace(week_entry, week_entry + '<gnm:SheetName gnm:SheetType="object">Chart of scores'
                                                   '</gnm:SheetName>', 1)
        edited = os.path.join(work, 'edited.gnumeric')
        with gzip.open(edited, 'wb') as f:
            f.write(xml.encode('utf-8'))
        subprocess.run(['ssconvert', edited, out], check=True, capture_output=True)


if __name__ == '__main__':
    main()
