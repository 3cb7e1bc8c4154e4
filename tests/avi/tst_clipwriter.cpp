/*
 * Checks that frames written by BuildAvi come back unchanged through platform::ReadAviClip.
 * roundTrip builds three frames for each data row by calling a painter function once per pixel. It
 * encodes them with a shared test palette, decodes the bytes and compares every pixel with the
 * palette colour of the index the painter gave. everyRowOfAnRleFrameEndsInOrder checks the exact
 * RLE8 byte stream EncodeRle8 makes for a tiny frame.
 */
#include "platform/AviReader.h"
#include "tools/clips/AviWriter.h"

#include <QTest>

// The clip generator's writer read back by the player's reader, pixel for pixel: runs longer
// than one RLE count, literal stretches longer than one absolute run, odd widths.
namespace {

// Index i maps to (i, 255 - i, i / 2), so the first component alone tells every index apart and
// any index mix-up shows as a wrong colour; for example, index 10 becomes (10, 245, 5).
Palette testPalette()
{
    Palette palette;
    for (int i = 0; i < 256; ++i)
        palette.colours[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
    return palette;
}

// Returns an opaque qRgb for a palette entry; roundTrip forces the decoded pixel's alpha to opaque
// as well, so only red, green and blue decide a match.
QRgb colourOf(const Palette& palette, uint8_t index)
{
    const auto& c = palette.colours[index];
    return qRgb(c[0], c[1], c[2]);
}

using Painter = uint8_t (*)(int x, int y, int frame);

} // namespace

// Registering the function-pointer type lets QTest store a painter in a data column and QFETCH it
// back.
Q_DECLARE_METATYPE(Painter)

class ClipWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<Painter>("paint");
        QTest::newRow("one colour, rows longer than a run")
            << 600 << 3 << Painter([](int, int, int frame) { return uint8_t(7 + frame); });
        QTest::newRow("no two neighbours alike, rows longer than a literal")
            << 521 << 4 << Painter([](int x, int y, int frame) { return uint8_t((x * 7 + y + frame) % 256); });
        QTest::newRow("short runs and pairs")
            << 37 << 5 << Painter([](int x, int y, int frame) { return uint8_t((x / (1 + (y + frame) % 3)) % 5); });
        QTest::newRow("one pixel") << 1 << 1 << Painter([](int, int, int frame) { return uint8_t(200 + frame); });
        // Nine pixels: 0, 1, 2, then 9, 9, 9, then 6, 7, 8, which is two three-pixel literal
        // stretches around a run of three.
        QTest::newRow("odd literal stretches")
            << 9 << 2 << Painter([](int x, int, int) { return uint8_t(x < 3 ? x : (x < 6 ? 9 : x)); });
    }

    void roundTrip()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(Painter, paint);
        const Palette palette = testPalette();
        std::vector<Frame> frames;
        for (int n = 0; n < 3; ++n) {
            Frame frame;
            frame.width = width;
            frame.height = height;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    frame.pixels.push_back(paint(x, y, n));
            }
            frames.push_back(frame);
        }
        // 80000 microseconds per frame is checked to come back unchanged as microSecPerFrame.
        const std::vector<uint8_t> file = BuildAvi(frames, palette, 80000);
        platform::AviClip clip;
        QString error;
        QVERIFY2(platform::ReadAviClip(QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())),
                                       &clip, &error),
                 qPrintable(error));
        QCOMPARE(clip.width, width);
        QCOMPARE(clip.height, height);
        QCOMPARE(clip.microSecPerFrame, 80000u);
        QCOMPARE(clip.frames.size(), 3);
        for (int n = 0; n < 3; ++n) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const QRgb expected = colourOf(palette, paint(x, y, n));
                    // OR-ing in full alpha ignores whatever alpha the reader sets; the first wrong
                    // pixel ends the test with its frame and position.
                    if ((clip.frames.at(n).pixel(x, y) | 0xFF000000) != expected)
                        QFAIL(qPrintable(QStringLiteral("frame %1 pixel %2,%3").arg(n).arg(x).arg(y)));
                }
            }
        }
    }

    void everyRowOfAnRleFrameEndsInOrder()
    {
        // Two rows of three: the bottom row first, end of line between rows, end of bitmap last.
        Frame frame;
        frame.width = 3;
        frame.height = 2;
        frame.pixels = {1, 1, 1, 2, 3, 4};
        // Bytes 0, 3 and then 2, 3, 4 hold the three distinct bottom-row pixels as literals,
        // padded with 0 to an even length. Next comes 0, 0, then 3, 1 for three pixels of index 1,
        // then 0, 1.
        const std::vector<uint8_t> expected = {0, 3, 2, 3, 4, 0, 0, 0, 3, 1, 0, 1};
        QCOMPARE(EncodeRle8(frame), expected);
    }
};

QTEST_GUILESS_MAIN(ClipWriterTest)
#include "tst_clipwriter.moc"
