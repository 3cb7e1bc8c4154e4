#!/usr/bin/python3
# xlslo.py FILE...: what LibreOffice reads of workbooks, one listing per file, printed as JSON
# {FILE: [LINE, ...]}. One headless LibreOffice run (its own profile) converts every file to flat
# OpenDocument; the listing names what that holds, with each cell's style resolved to its
# properties so that the numbering of automatic styles does not matter:
#   sheet<TAB>NAME<TAB>display<TAB>PAGE-STYLE                   every sheet in order
#   cell<TAB>SHEET<TAB>ADDRESS<TAB>TYPE<TAB>VALUE<TAB>FORMULA<TAB>TEXT<TAB>SPAN<TAB>STYLE
#   link / note / hidden-column / frame<TAB>SHEET<TAB>...       links, notes, hidden columns, pictures, charts
#   name<TAB>SCOPE<TAB>NAME<TAB>RANGE                           named ranges, global or on a sheet
#   filter<TAB>RANGE<TAB>BUTTONS                                 database ranges (autofilters)
#   validation<TAB>NAME<TAB>CONDITION                            data validation rules
#   conditional<TAB>SHEET<TAB>RANGE<TAB>CONDITION                conditional formats
#   page<TAB>STYLE<TAB>PROPERTIES<TAB>HEADER<TAB>FOOTER          page set-up of the page styles in use
import json, os, shutil, subprocess, sys, tempfile
import xml.etree.ElementTree as ET

NS = {
    'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
    'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
    'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
    'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
    'draw': 'urn:oasis:names:tc:opendocument:xmlns:drawing:1.0',
    'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0',
    'xlink': 'http://www.w3.org/1999/xlink',
    'number': 'urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0',
    'calcext': 'urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0',
    'chart': 'urn:oasis:names:tc:opendocument:xmlns:chart:1.0',
}


def q(name):
    prefix, local = name.split(':')
    return '{%s}%s' % (NS[prefix], local)


def short(tag):
    uri, local = tag[1:].split('}')
    for prefix, u in NS.items():
        if u == uri:
            return prefix + ':' + local
    return local


def serial(element):
    # An element with its attributes and children, in a stable order.
    attributes = ','.join('%s=%s' % (short(k), v) for k, v in sorted(element.attrib.items())
                          if not k.endswith('}name'))
    inner = ''.join(serial(child) for child in element)
    text = (element.text or '').strip()
    return '%s[%s]%s{%s}' % (short(element.tag), attributes, text, inner)


GROUPS = ('table:table-row-group', 'table:table-header-rows', 'table:table-rows', 'table:table-column-group',
          'table:table-header-columns', 'table:table-columns')


def structural(table, kind):
    # The rows or columns of a sheet itself, not those of a chart's own table inside it.
    for child in table:
        if child.tag == q(kind):
            yield child
        elif short(child.tag) in GROUPS:
            yield from structural(child, kind)


def column_name(index):
    name = ''
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(65 + rest) + name
    return name


def text_of(element):
    # Paragraphs joined by line breaks; text runs with their own style are marked.
    parts = []
    for p in element.findall(q('text:p')):
        line = []
        def walk(node):
            if node.text:
                line.append(node.text)
            for child in node:
                if child.tag == q('text:span'):
                    line.append('<run:%s>' % child.get(q('text:style-name')))
                    walk(child)
                    line.append('</run>')
                elif child.tag == q('text:s'):
                    line.append(' ' * int(child.get(q('text:c'), '1')))
                elif child.tag == q('text:line-break'):
                    line.append('\n')
                else:
                    walk(child)
                if child.tail:
                    line.append(child.tail)
        walk(p)
        parts.append(''.join(line))
    return '\n'.join(parts)


class Styles:
    def __init__(self, root):
        self.styles, self.data = {}, {}
        for holder in (root.find(q('office:styles')), root.find(q('office:automatic-styles'))):
            if holder is None:
                continue
            for element in holder:
                name = element.get(q('style:name'))
                if element.tag == q('style:style'):
                    self.styles[(element.get(q('style:family')), name)] = element
                elif element.tag.startswith('{%s}' % NS['number']):
                    self.data[name] = element

    def describe(self, family, name):
        # The properties a style gives, its parents' and its number format included.
        out = []
        while name:
            element = self.styles.get((family, name))
            if element is None:
                break
            for child in element:
                if child.tag != q('style:map'):
                    out.append(serial(child))
            data = element.get(q('style:data-style-name'))
            if data in self.data:
                out.append(serial(self.data[data]))
            name = element.get(q('style:parent-style-name'))
        return '|'.join(out)

    def run_styles(self, text):
        # Replaces the names of text run styles by what they set.
        for (family, name), element in self.styles.items():
            if family == 'text':
                text = text.replace('<run:%s>' % name, '<run:%s>' % self.describe('text', name))
        return text


def listing(path):
    root = ET.parse(path).getroot()
    styles = Styles(root)
    body = root.find(q('office:body')).find(q('office:spreadsheet'))
    lines, pages = [], set()
    for table in body.findall(q('table:table')):
        sheet = table.get(q('table:name'))
        table_style = styles.styles.get(('table', table.get(q('table:style-name'))))
        display, page = 'true', ''
        if table_style is not None:
            properties = table_style.find(q('style:table-properties'))
            if properties is not None:
                display = properties.get(q('table:display'), 'true')
            page = table_style.get(q('style:master-page-name'), '')
        pages.add(page or 'Default')
        lines.append('sheet\t%s\t%s\t%s' % (sheet, display, page))
        col = 0
        column_styles = []
        for column in structural(table, 'table:table-column'):
            repeat = int(column.get(q('table:number-columns-repeated'), '1'))
            if column.get(q('table:visibility')) == 'collapse':
                for i in range(col, min(col + repeat, 256)):
                    lines.append('hidden-column\t%s\t%s' % (sheet, column_name(i)))
            column_styles += [column.get(q('table:default-cell-style-name'))] * min(repeat, 1024)
            col += repeat
        for expressions in table.findall(q('table:named-expressions')):
            for named in expressions:
                lines.append('name\t%s\t%s\t%s' % (sheet, named.get(q('table:name')),
                                                  named.get(q('table:cell-range-address')) or
                                                  named.get(q('table:expression'))))
        for shapes in table.findall(q('table:shapes')):
            for frame in shapes:
                lines.append('frame\t%s\t%s' % (sheet, frame_kind(frame)))
        for formats in table.iter(q('calcext:conditional-formats')):
            for fmt in formats:
                for condition in fmt:
                    lines.append('conditional\t%s\t%s\t%s %s' % (sheet, fmt.get(q('calcext:target-range-address')),
                                                                  condition.get(q('calcext:value')),
                                                                  styles.describe('table-cell', condition.get(q('calcext:apply-style-name')))))
        row = 0
        for row_element in structural(table, 'table:table-row'):
            rows = int(row_element.get(q('table:number-rows-repeated'), '1'))
            col = 0
            for cell in row_element:
                if cell.tag not in (q('table:table-cell'), q('table:covered-table-cell')):
                    continue
                repeat = int(cell.get(q('table:number-columns-repeated'), '1'))
                if rows == 1 and repeat == 1:
                    describe_cell(lines, styles, sheet, row, col, cell, column_styles)
                col += repeat
            row += rows
    for expressions in body.findall(q('table:named-expressions')):
        for named in expressions:
            lines.append('name\tworkbook\t%s\t%s' % (named.get(q('table:name')),
                                                    named.get(q('table:cell-range-address')) or
                                                    named.get(q('table:expression'))))
    for ranges in body.findall(q('table:database-ranges')):
        for db in ranges:
            lines.append('filter\t%s\t%s' % (db.get(q('table:target-range-address')),
                                             db.get(q('table:display-filter-buttons'), 'false')))
    for validations in body.findall(q('table:content-validations')):
        for rule in validations:
            lines.append('validation\t%s\t%s' % (rule.get(q('table:name')), rule.get(q('table:condition'))))
    masters = root.find(q('office:master-styles'))
    for master in (masters if masters is not None else []):
        name = master.get(q('style:name'))
        if name not in pages:
            continue
        layout = styles_page_layout(root, master.get(q('style:page-layout-name')))
        header = master.find(q('style:header'))
        footer = master.find(q('style:footer'))
        lines.append('page\t%s\t%s\t%s\t%s' % (name, layout, region_text(header), region_text(footer)))
    return [line.replace('\n', '\\n') for line in lines]


def region_text(region):
    if region is None or region.get(q('style:display')) == 'false':
        return ''
    if region.find(q('text:p')) is not None:
        return text_of(region)
    return '/'.join(text_of(part) for part in region)


def styles_page_layout(root, name):
    automatic = root.find(q('office:automatic-styles'))
    for layout in (automatic if automatic is not None else []):
        if layout.tag == q('style:page-layout') and layout.get(q('style:name')) == name:
            properties = layout.find(q('style:page-layout-properties'))
            if properties is not None:
                return 'orientation=%s' % properties.get(q('style:print-orientation'), '')
    return ''


def frame_kind(frame):
    if frame.find(q('draw:image')) is not None and frame.find(q('draw:object')) is None:
        return 'picture'
    obj = frame.find(q('draw:object'))
    if obj is not None:
        chart = obj.find('.//' + q('chart:chart'))
        if chart is not None:
            return 'chart %s %s' % (chart.get(q('chart:class')), obj.get(q('draw:notify-on-update-of-ranges'), ''))
        return 'object'
    return short(frame.tag)


def describe_cell(lines, styles, sheet, row, col, cell, column_styles):
    address = '%s%d' % (column_name(col), row + 1)
    for annotation in cell.findall(q('office:annotation')):
        lines.append('note\t%s\t%s\t%s' % (sheet, address, text_of(annotation)))
        cell.remove(annotation)
    for link in cell.iter(q('text:a')):
        lines.append('link\t%s\t%s\t%s' % (sheet, address, link.get(q('xlink:href'))))
    kind = cell.get(q('office:value-type'), '')
    formula = cell.get(q('table:formula'), '')
    text = styles.run_styles(text_of(cell))
    if not kind and not formula and not text:
        return
    value = ''
    for attribute in ('office:value', 'office:date-value', 'office:time-value', 'office:boolean-value',
                      'office:string-value'):
        if cell.get(q(attribute)) is not None:
            value = cell.get(q(attribute))
    span = '%sx%s' % (cell.get(q('table:number-columns-spanned'), '1'), cell.get(q('table:number-rows-spanned'), '1'))
    matrix = cell.get(q('table:number-matrix-columns-spanned'))
    if matrix:
        span += ' matrix %sx%s' % (matrix, cell.get(q('table:number-matrix-rows-spanned')))
    validation = cell.get(q('table:content-validation-name'))
    if validation:
        span += ' validation ' + validation
    style = cell.get(q('table:style-name')) or (column_styles[col] if col < len(column_styles) else None)
    lines.append('cell\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s' % (sheet, address, kind, value, formula, text, span,
                                                           styles.describe('table-cell', style)))


def main(paths):
    work = tempfile.mkdtemp()
    try:
        inputs = []
        for i, path in enumerate(paths):
            copy = os.path.join(work, 'in%d.xls' % i)
            shutil.copyfile(path, copy)
            inputs.append(copy)
        out = os.path.join(work, 'out')
        subprocess.run(['soffice', '-env:UserInstallation=file://' + work + '/profile', '--headless',
                        '--convert-to', 'fods', '--outdir', out] + inputs,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        result = {}
        for i, path in enumerate(paths):
            converted = os.path.join(out, 'in%d.fods' % i)
            result[path] = listing(converted) if os.path.exists(converted) else ['error\tnot converted']
        json.dump(result, sys.stdout, indent=0)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main(sys.argv[1:])
