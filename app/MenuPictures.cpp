/*
 * Draws the program's small pictures with QPainter. A static table maps each name to a drawing
 * routine on a 16 by 16 canvas. Names lists the table's keys, and Picture scales a painter over a
 * transparent square pixmap and runs the routine for that name. The helpers page, textLines and
 * badge draw shapes that several routines share. Coordinates ending in .5 put 1-unit lines on
 * pixel centres at size 16.
 */
#include "app/MenuPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace MenuPictures {
namespace {

// Every picture is drawn on a 16 x 16 canvas; Picture() scales the painter to the wanted size.
using Drawing = std::function<void(QPainter&)>;

const QColor kOutline(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(36, 94, 184);
const QColor kGreen(30, 130, 60);
const QColor kYellow(240, 196, 64);
const QColor kRed(200, 30, 30);

// Outlines a sheet inside r with its top-right corner cut off by fold units, then draws the two
// edges of the folded flap.
void page(QPainter& p, const QRectF& r)
{
    QPainterPath sheet;
    // For example, QRectF(3.5, 1.5, 9, 13) has its right edge at 12.5, so the cut runs from (9.5,
    // 1.5) to (12.5, 4.5).
    const qreal fold = 3;
    sheet.moveTo(r.left(), r.top());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws count horizontal strokes two units apart, starting at top. For example, top 5.5 with count
// 4 gives lines at 5.5, 7.5, 9.5 and 11.5.
void textLines(QPainter& p, qreal left, qreal right, qreal top, int count, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + 2 * i), QPointF(right, top + 2 * i));
}

// Draws a filled circle with a bold glyph centred in it. The 11-pixel font size is in canvas
// units, so the painter's scale enlarges it with the circle.
void badge(QPainter& p, const QString& glyph)
{
    p.setPen(QPen(kBlue.darker(130), 1));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // The painter's current font is copied, so only boldness and size change.
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, glyph);
}

// The table is built on first use and shared by every later call. std::map keeps the keys sorted,
// and Names returns them in that order.
const std::map<QString, Drawing>& drawings()
{
    static const std::map<QString, Drawing> table = {
        {QStringLiteral("new"),
         [](QPainter& p) {
             page(p, QRectF(3.5, 1.5, 9, 13));
             // The cross is drawn after the page, so it lies over the sheet's lower-right edge.
             p.setPen(QPen(kYellow.darker(120), 1.5));
             p.drawLine(QPointF(12, 9), QPointF(15, 12));
             p.drawLine(QPointF(15, 9), QPointF(12, 12));
         }},
        {QStringLiteral("open"),
         [](QPainter& p) {
             p.setPen(QPen(kOutline, 1));
             p.setBrush(kYellow.darker(115));
             p.drawRect(QRectF(1.5, 3.5, 11, 10));
             p.setBrush(kYellow);
             // The front is a parallelogram drawn over the back rectangle. Its top is shifted
             // right against its bottom.
             const QPointF front[] = {{1.5, 13.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}};
             p.drawPolygon(front, 4);
         }},
        {QStringLiteral("save"),
         [](QPainter& p) {
             p.setPen(QPen(kOutline, 1));
             p.setBrush(kBlue);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 1.5, 7, 5));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(4.5, 9.5, 7, 5));
         }},
        {QStringLiteral("email"),
         [](QPainter& p) {
             p.setPen(QPen(kOutline, 1));
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 3.5, 13, 9));
             p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
             p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
         }},
        {QStringLiteral("excel"),
         [](QPainter& p) {
             p.setPen(QPen(kGreen, 1));
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             // The band spans 2 to 14, so the 1.5 to 14.5 outline stays visible around it.
             p.fillRect(QRectF(2, 2, 12, 3), kGreen);
             // This gives vertical rules at x 5.5, 9.5 and 13.5. The next loop gives horizontal
             // rules at y 8.5 and 11.5, since 14.5 fails the test.
             for (qreal x = 5.5; x < 14; x += 4)
                 p.drawLine(QPointF(x, 1.5), QPointF(x, 14.5));
             for (qreal y = 8.5; y < 14; y += 3)
                 p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
         }},
        {QStringLiteral("word"),
         [](QPainter& p) {
             page(p, QRectF(2.5, 1.5, 11, 13));
             textLines(p, 4.5, 11.5, 5.5, 4, kBlue);
         }},
        {QStringLiteral("delete"),
         [](QPainter& p) {
             p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
             p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
         }},
        {QStringLiteral("cut"),
         [](QPainter& p) {
             p.setPen(QPen(kOutline, 1.2));
             p.drawLine(QPointF(5, 1.5), QPointF(10, 10));
             p.drawLine(QPointF(11, 1.5), QPointF(6, 10));
             p.setPen(QPen(kRed, 1.5));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(2, 10, 4, 4));
             p.drawEllipse(QRectF(10, 10, 4, 4));
         }},
        {QStringLiteral("copy"),
         [](QPainter& p) {
             page(p, QRectF(1.5, 1.5, 8, 10));
             // The second page is drawn after the first, so it covers the first page's lower
             // right.
             page(p, QRectF(6.5, 4.5, 8, 10));
             textLines(p, 8, 12, 8.5, 3, kOutline);
         }},
        {QStringLiteral("paste"),
         [](QPainter& p) {
             p.setPen(QPen(kOutline, 1));
             p.setBrush(QColor(170, 120, 60));
             p.drawRect(QRectF(1.5, 2.5, 10, 12));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(4.5, 1.5, 4, 2));
             page(p, QRectF(6.5, 5.5, 8, 9));
         }},
        {QStringLiteral("help"), [](QPainter& p) { badge(p, QStringLiteral("?")); }},
        {QStringLiteral("about"), [](QPainter& p) { badge(p, QStringLiteral("i")); }},
        {QStringLiteral("submit"),
         [](QPainter& p) {
             p.setPen(QPen(kOutline, 1));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(1.5, 11.5, 13, 3));
             p.setBrush(kGreen);
             // The tip is at the top and the shoulders are at y 7. The shaft runs from x 6 to 10
             // and ends at 10.5, just above the tray at 11.5.
             const QPointF arrow[] = {{8, 1.5}, {13.5, 7}, {10, 7}, {10, 10.5}, {6, 10.5}, {6, 7}, {2.5, 7}};
             p.drawPolygon(arrow, 7);
         }},
    };
    return table;
}

} // namespace

QStringList Names()
{
    QStringList names;
    for (const auto& entry : drawings())
        names << entry.first;
    return names;
}

QPixmap Picture(const QString& name, int size)
{
    const auto found = drawings().find(name);
    // An unknown name or a size of zero or less returns a null pixmap.
    if (found == drawings().end() || size <= 0)
        return QPixmap();
    QPixmap picture(size, size);
    // A new QPixmap's content is undefined, so the fill is needed to keep the area outside the
    // shapes transparent.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, size 24 scales by 1.5, so the 13-unit square of "save" covers 19.5 pixels.
    painter.scale(size / 16.0, size / 16.0);
    found->second(painter);
    return picture;
}

} // namespace MenuPictures
