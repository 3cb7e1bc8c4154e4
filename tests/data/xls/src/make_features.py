#!/usr/bin/python3
# Writes lo-features.xls: a workbook holding what teachers and other programs put into a lesson
# workbook, saved by LibreOffice as Excel 97-2003. Run with Debian's python3 (python3-uno):
#   /usr/bin/python3 make_features.py OUTPUT.xls
# It starts its own headless LibreOffice on a pipe and stops it at the end.
import os, subprocess, sys, tempfile, time, zlib, struct
import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.awt import Rectangle, Size, Point
from com.sun.star.table import CellRangeAddress, CellAddress


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def png(path):
    # A 4x4 red picture, written without any imaging library.
    raw = b''.join(b'\x00' + b'\xff\x00\x00' * 4 for _ in range(4))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
    for _ in range(100):
        try:
            return resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
        except Exception:
            time.sleep(0.2)
    raise SystemExit('LibreOffice did not start')


def week_sheet(doc, sheet):
    # A week as Plandeck lays it out, filled in LibreOffice: a time, a long number and a formula in
    # lesson cells, a merged range and a note below the block.
    cells = {'A1': 'Teacher:', 'B1': 'Ann Smith', 'A5': '', 'B5': 'Math\n9:00', 'C5': 'Science\n11:00',
             'A6': 'Mon', 'A7': 'Tues', 'B6': 'Fractions', 'B7': 'Decimals\npage 4'}
    for address, text in cells.items():
        sheet.getCellRangeByName(address).setString(text)
    sheet.getCellRangeByName('C6').setValue(0.4375)
    sheet.getCellRangeByName('C6').NumberFormat = format_key(doc, 'HH:MM')
    sheet.getCellRangeByName('C7').setValue(123456789012.0)
    sheet.getCellRangeByName('B8').setFormula('=1+1')
    sheet.getCellRangeByName('A12:C12').merge(True)
    sheet.getCellRangeByName('A12').setString('merged below the week')
    sheet.Annotations.insertNew(CellAddress(sheet.RangeAddress.Sheet, 4, 13), 'note below the week')


def second_week(sheet):
    # A week between the features and the sheets after it: deleting it moves those sheets.
    sheet.getCellRangeByName('A1').setString('Teacher:')
    sheet.getCellRangeByName('B6').setString('Review')
    sheet.getCellRangeByName('C6').setValue(3)


def sheet_references(doc, sheets):
    # Formulas and names that refer to sheets by position in the file: a formula on "Features" that
    # reads later sheets (one of them the second week), a formula on the last sheet that reads an
    # earlier one, and a name "local" defined once on "Hidden" and once on "Notes of mine", each
    # used on its own sheet.
    features, hidden, notes = sheets.getByIndex(1), sheets.getByIndex(3), sheets.getByIndex(4)
    hidden.getCellRangeByName('B1').setValue(21)
    notes.getCellRangeByName('B1').setValue(5)
    features.getCellRangeByName('C13').setFormula('=$Hidden.B1*2')
    features.getCellRangeByName('C14').setFormula("=$'Notes of mine'.B1+1")
    features.getCellRangeByName('C15').setFormula("=$'9-24-2001'.C6*2")
    notes.getCellRangeByName('B2').setFormula('=$Features.B2+100')
    hidden.NamedRanges.addNewByName('local', '$Hidden.$B$1', CellAddress(3, 0, 0), 0)
    notes.NamedRanges.addNewByName('local', "$'Notes of mine'.$B$1", CellAddress(4, 0, 0), 0)
    hidden.getCellRangeByName('B2').setFormula('=local*2')
    notes.getCellRangeByName('B3').setFormula('=local+1')


def format_key(doc, code):
    key = doc.NumberFormats.queryKey(code, doc.CharLocale, False)
    return key if key >= 0 else doc.NumberFormats.addNew(code, doc.CharLocale)


def features_sheet(doc, sheet, picture_url):
    c = sheet.getCellRangeByName
    c('A1').setValue(37160.0); c('A1').NumberFormat = format_key(doc, 'M/D/YYYY')
    c('A2').setValue(0.25); c('A2').NumberFormat = format_key(doc, '0%')
    c('A3').setValue(12.5); c('A3').NumberFormat = format_key(doc, '[$$-409]#,##0.00')
    c('B1').setValue(2); c('B2').setValue(3)
    c('C1').setFormula('=AVERAGE(B1:B2)')
    for row in range(1, 7):                      # one formula filled down: shared in the file
        c('D%d' % row).setFormula('=$B$1*ROW()')
    c('E1:E2').setArrayFormula('B1:B2*10')       # an array formula
    c('F1').setFormula('=CONCATENATE("ab";"cd")')  # a text result
    c('F2').setFormula('=TRUE()')
    c('F3').setFormula('=1/0')
    c('G1:H2').merge(True); c('G1').setString('merged')
    sheet.Annotations.insertNew(CellAddress(sheet.RangeAddress.Sheet, 0, 9), 'a note')
    # A hyperlink as a text field.
    cell = c('A9')
    field = doc.createInstance('com.sun.star.text.TextField.URL')
    field.URL = 'https://example.org/plans'
    field.Representation = 'plans'
    cell.Text.insertTextContent(cell.Text.createTextCursor(), field, False)
    # Rich text: one bold word, one underlined, one rotated cell.
    rich = c('A10')
    rich.setString('plain bold under')
    cursor = rich.Text.createTextCursor()
    cursor.gotoStart(False); cursor.goRight(6, False); cursor.goRight(4, True); cursor.CharWeight = 150
    cursor.gotoStart(False); cursor.goRight(11, False); cursor.goRight(5, True); cursor.CharUnderline = 1
    c('B10').setString('rotated'); c('B10').RotateAngle = 9000
    c('C10').setString('underlined'); c('C10').CharUnderline = 1
    # Hidden column, validation, conditional format, autofilter, defined name.
    sheet.Columns.getByIndex(10).IsVisible = False
    val = c('A12').Validation
    val.Type = uno.Enum('com.sun.star.sheet.ValidationType', 'WHOLE')
    val.setOperator(uno.Enum('com.sun.star.sheet.ConditionOperator', 'BETWEEN'))
    val.setFormula1('1'); val.setFormula2('10')
    c('A12').Validation = val
    c('A12').setValue(5)
    cond = c('B1:B2').ConditionalFormat
    cond.addNew((prop('Operator', uno.Enum('com.sun.star.sheet.ConditionOperator', 'GREATER')),
                 prop('Formula1', '2'), prop('StyleName', 'Accent')))
    c('B1:B2').ConditionalFormat = cond
    for i, (name, n) in enumerate([('class', 'n'), ('a', 1), ('b', 2), ('c', 3)]):
        c('A%d' % (15 + i)).setString(name) if i == 0 else c('A%d' % (15 + i)).setValue(n)
        c('B%d' % (15 + i)).setString('count') if i == 0 else c('B%d' % (15 + i)).setValue(n * 2)
    # The sheet's own (unnamed) database range is what LibreOffice writes as an autofilter.
    unnamed = doc.getPropertyValue('UnnamedDatabaseRanges')
    unnamed.setByTable(c('A15:B18').RangeAddress)
    unnamed.getByTable(sheet.RangeAddress.Sheet).AutoFilter = True
    doc.NamedRanges.addNewByName('scores', '$Features.$B$1:$B$2', CellAddress(0, 0, 0), 0)
    # Picture and an embedded chart.
    draw = sheet.DrawPage
    image = doc.createInstance('com.sun.star.drawing.GraphicObjectShape')
    graphic_provider = CTX.ServiceManager.createInstanceWithContext('com.sun.star.graphic.GraphicProvider', CTX)
    image.Graphic = graphic_provider.queryGraphic((prop('URL', picture_url),))
    draw.add(image)
    image.Position = Point(12000, 1000)
    image.Size = Size(1500, 1500)
    rect = Rectangle(12000, 4000, 8000, 5000)
    sheet.Charts.addNewByName('scorechart', rect, (CellRangeAddress(sheet.RangeAddress.Sheet, 0, 14, 1, 17),), True, True)
    # Page set-up of the sheet's page style: landscape, header and footer.
    style = doc.StyleFamilies.getByName('PageStyles').getByName(sheet.PageStyle)
    style.IsLandscape = True
    w, h = style.Width, style.Height
    style.Width, style.Height = max(w, h), min(w, h)
    style.HeaderIsOn = True
    header = style.RightPageHeaderContent
    header.CenterText.setString('Lesson plans')
    style.RightPageHeaderContent = header
    footer = style.RightPageFooterContent
    footer.LeftText.setString('Room 12')
    style.RightPageFooterContent = footer


def main():
    global CTX
    out = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp()
    pipe = 'plandeckfixture%d' % os.getpid()
    office = subprocess.Popen(['soffice', '--headless', '--invisible', '--norestore', '--nologo',
                               '-env:UserInstallation=file://' + work + '/profile',
                               '--accept=pipe,name=%s;urp;' % pipe])
    try:
        CTX = connect(pipe)
        desktop = CTX.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', CTX)
        doc = desktop.loadComponentFromURL('private:factory/scalc', '_blank', 0, (prop('Hidden', True),))
        sheets = doc.Sheets
        sheets.getByIndex(0).Name = '9-17-2001'
        sheets.insertNewByName('Features', 1)
        sheets.insertNewByName('9-24-2001', 2)
        sheets.insertNewByName('Hidden', 3)
        sheets.insertNewByName('Notes of mine', 4)
        week_sheet(doc, sheets.getByIndex(0))
        second_week(sheets.getByIndex(2))
        picture = os.path.join(work, 'red.png')
        png(picture)
        features_sheet(doc, sheets.getByIndex(1), uno.systemPathToFileUrl(picture))
        hidden = sheets.getByIndex(3)
        hidden.getCellRangeByName('A1').setString('hidden data')
        hidden.IsVisible = False
        notes = sheets.getByIndex(4)
        notes.getCellRangeByName('A1').setString('a sheet named by another program')
        sheet_references(doc, sheets)
        doc.getCurrentController().setActiveSheet(sheets.getByIndex(0))
        doc.storeToURL(uno.systemPathToFileUrl(out), (prop('FilterName', 'MS Excel 97'),))
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass
        office.wait(timeout=30)
    finally:
        if office.poll() is None:
            office.kill()
            office.wait()


if __name__ == '__main__':
    main()
