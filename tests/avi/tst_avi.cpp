/*
 * Tests the AVI reader and the animation control, using fixtures built byte by byte and the clips
 * shipped with the program. The decoding tests check every pixel of 8-bit, 24-bit and RLE8 frames,
 * with bottom-up and top-down rows and RLE frames drawn over the previous one. The failure tests
 * feed damaged, truncated and randomly altered data, and they require either frames and no error,
 * or an error and no frames. The control tests open shipped clips and check playing, looping,
 * pausing while hidden, and the state after a failed open or a reset.
 */
#include "AviFixture.h"
#include "TestEnvironment.h"
#include "platform/AnimationControl.h"
#include "platform/AviReader.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace platform;

namespace {

const QList<QRgb> kFourColours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

QList<QRgb> greyRamp()
{
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette << qRgb(i, i, i);
    return palette;
}

// Rows of a picture as colours, top row first.
QList<QList<QRgb>> pixels(const QImage& image)
{
    QList<QList<QRgb>> rows;
    for (int y = 0; y < image.height(); ++y) {
        QList<QRgb> row;
        for (int x = 0; x < image.width(); ++x)
            row << (image.pixel(x, y) | 0xFF000000);
        rows << row;
    }
    return rows;
}

AviFixture eightBit()
{
    AviFixture clip;
    clip.width = 3;
    clip.height = 2;
    clip.palette = kFourColours;
    // Stored bottom-up, rows padded to 4 bytes.
    clip.frames << bytes({0, 1, 2, 0x7F, 3, 0, 1, 0x7F});
    return clip;
}

// Compression 1 with four palette colours; the default 4 x 3 picture is the size the fixed RLE
// frames below are drawn for.
AviFixture rle8(const QList<QByteArray>& frames, int width = 4, int height = 3)
{
    AviFixture clip;
    clip.width = width;
    clip.height = height;
    clip.compression = 1;
    clip.palette = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    clip.frames = frames;
    return clip;
}

// Short names for the expected-picture tables.
const QRgb K = qRgb(0, 0, 0);
const QRgb R = qRgb(255, 0, 0);
const QRgb G = qRgb(0, 255, 0);
const QRgb B = qRgb(0, 0, 255);
const QRgb W = qRgb(255, 255, 255);

// Frame 1: a run, an absolute run with its pad byte, single pixels, end of line, and an end of
// bitmap that leaves two pixels of the top row undrawn. Frame 2: a move without drawing, then
// two pixels. Frame 3: a run longer than the row, a move far outside the picture and a run
// there, with no end-of-bitmap code.
const QByteArray kRleFrame1 = bytes({4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 1, 3, 0, 0, 2, 2, 0, 1});
const QByteArray kRleFrame2 = bytes({0, 2, 1, 1, 2, 1, 0, 1});
const QByteArray kRleFrame3 = bytes({10, 3, 0, 2, 255, 255, 5, 2});

QString shippedClip(const QString& name)
{
    return TestEnvironment::builtProgramFolder() + QLatin1Char('/') + name;
}

} // namespace

class AviTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesUncompressedEightBitBottomUp()
    {
        AviClip clip;
        QString error;
        QVERIFY2(ReadAviClip(eightBit().build(), &clip, &error), qPrintable(error));
        QCOMPARE(clip.width, 3);
        QCOMPARE(clip.height, 2);
        QCOMPARE(clip.microSecPerFrame, 50000u);
        QCOMPARE(clip.frames.size(), 1);
        // The first stored row, 0 1 2, is the bottom one, red, green, blue; the second, 3 0 1, is
        // the top one, white, red, green.
        const QList<QList<QRgb>> expected = {{W, R, G}, {R, G, B}};
        QCOMPARE(pixels(clip.frames.at(0)), expected);
    }

    void decodesTopDownRows()
    {
        AviFixture fixture = eightBit();
        // The same bytes with a negative height, so the first stored row is now the top.
        fixture.height = -2;
        AviClip clip;
        QString error;
        QVERIFY2(ReadAviClip(fixture.build(), &clip, &error), qPrintable(error));
        const QList<QList<QRgb>> expected = {{R, G, B}, {W, R, G}};
        QCOMPARE(pixels(clip.frames.at(0)), expected);
    }

    void decodesTwentyFourBitWithRowPadding()
    {
        AviFixture fixture;
        fixture.width = 2;
        fixture.height = 2;
        fixture.bitCount = 24;
        // Blue, green, red per pixel; each row 6 bytes plus 2 of padding.
        fixture.frames << bytes({30, 20, 10, 60, 50, 40, 0xEE, 0xEE, 90, 80, 70, 120, 110, 100, 0xEE, 0xEE});
        AviClip clip;
        QString error;
        QVERIFY2(ReadAviClip(fixture.build(), &clip, &error), qPrintable(error));
        // Bytes come as blue, green, red, so 30 20 10 is qRgb(10, 20, 30), and that first stored
        // row is the bottom of the picture.
        const QList<QList<QRgb>> expected = {{qRgb(70, 80, 90), qRgb(100, 110, 120)},
                                             {qRgb(10, 20, 30), qRgb(40, 50, 60)}};
        QCOMPARE(pixels(clip.frames.at(0)), expected);
    }

    void decodesRle8EscapesOnTopOfThePreviousFrame()
    {
        AviClip clip;
        QString error;
        QVERIFY2(ReadAviClip(rle8({kRleFrame1, kRleFrame2, kRleFrame3}).build(), &clip, &error), qPrintable(error));
        QCOMPARE(clip.frames.size(), 3);
        // Each frame starts from the previous one's pixels: frame 2 changes only two pixels of the
        // middle row, and frame 3 changes only the bottom row.
        const QList<QList<QRgb>> first = {{G, G, K, K}, {G, B, G, B}, {R, R, R, R}};
        const QList<QList<QRgb>> second = {{G, G, K, K}, {G, R, R, B}, {R, R, R, R}};
        const QList<QList<QRgb>> third = {{G, G, K, K}, {G, R, R, B}, {B, B, B, B}};
        QCOMPARE(pixels(clip.frames.at(0)), first);
        QCOMPARE(pixels(clip.frames.at(1)), second);
        QCOMPARE(pixels(clip.frames.at(2)), third);
    }

    void decodesTheDocumentedRle8Example()
    {
        // The worked example of the bitmap format's description, in a 32 x 3 picture whose
        // palette entry n is the grey n.
        AviFixture fixture = rle8({bytes({0x03, 0x04, 0x05, 0x06, 0x00, 0x03, 0x45, 0x56, 0x67, 0x00, 0x02, 0x78,
                                          0x00, 0x02, 0x05, 0x01, 0x02, 0x78, 0x00, 0x00, 0x09, 0x1E, 0x00, 0x01})},
                                  32, 3);
        fixture.palette = greyRamp();
        AviClip clip;
        QString error;
        QVERIFY2(ReadAviClip(fixture.build(), &clip, &error), qPrintable(error));
        const QImage frame = clip.frames.at(0);
        // Rows are counted as stored, bottom-up, so stored row 0 is image row 2; with the grey
        // ramp, the red channel equals the palette index.
        auto grey = [&](int x, int storedRow) { return qRed(frame.pixel(x, 2 - storedRow)); };
        const QList<int> bottom = {4, 4, 4, 6, 6, 6, 6, 6, 0x45, 0x56, 0x67, 0x78, 0x78, 0};
        for (int x = 0; x < bottom.size(); ++x)
            QCOMPARE(grey(x, 0), bottom.at(x));
        QCOMPARE(grey(17, 1), 0);
        QCOMPARE(grey(18, 1), 0x78);
        QCOMPARE(grey(19, 1), 0x78);
        QCOMPARE(grey(20, 1), 0);
        for (int x = 0; x < 9; ++x)
            QCOMPARE(grey(x, 2), 0x1E);
        QCOMPARE(grey(9, 2), 0);
    }

    void readsClipsWithoutIndex()
    {
        AviFixture fixture = eightBit();
        // Frames must be found in the movi list even when no idx1 chunk exists.
        fixture.withIndex = false;
        AviClip clip;
        QString error;
        QVERIFY2(ReadAviClip(fixture.build(), &clip, &error), qPrintable(error));
        QCOMPARE(clip.frames.size(), 1);
    }

    void refusesDamagedClips_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << QByteArray() << QStringLiteral("not an AVI clip");
        QTest::newRow("other RIFF") << riffChunk("RIFF", "WAVEfmt ") << QStringLiteral("not an AVI clip");
        QByteArray oversized = eightBit().build();
        // Bytes 4-7 hold the RIFF chunk's size, here set far beyond the data that follows.
        oversized.replace(4, 4, le32(0x7FFFFFF0));
        QTest::newRow("RIFF size beyond the file") << oversized << QStringLiteral("truncated");
        QByteArray badChunk = eightBit().build();
        // The avih chunk's size: RIFF(12) + LIST hdrl header(12) + 'avih' id.
        badChunk.replace(28, 4, le32(0xFFFFFFFF));
        QTest::newRow("chunk size beyond its list") << badChunk << QStringLiteral("runs past the end");

        AviFixture sixteen = eightBit();
        sixteen.bitCount = 16;
        QTest::newRow("16 bits per pixel") << sixteen.build() << QStringLiteral("not supported");
        AviFixture rle4 = eightBit();
        rle4.compression = 2;
        QTest::newRow("RLE4") << rle4.build() << QStringLiteral("not supported");
        AviFixture rle24 = eightBit();
        rle24.bitCount = 24;
        rle24.compression = 1;
        QTest::newRow("24-bit RLE") << rle24.build() << QStringLiteral("not supported");
        AviFixture noWidth = eightBit();
        // A zero width and, below it, an oversized width must both be refused with a message about
        // the frame size.
        noWidth.width = 0;
        QTest::newRow("zero width") << noWidth.build() << QStringLiteral("frame size");
        AviFixture huge = eightBit();
        huge.width = 100000;
        QTest::newRow("huge width") << huge.build() << QStringLiteral("frame size");
        AviFixture topDownRle = rle8({kRleFrame1});
        // A negative height with RLE8 must be refused with a message naming bottom-up rows.
        topDownRle.height = -3;
        QTest::newRow("top-down RLE") << topDownRle.build() << QStringLiteral("bottom-up");
        AviFixture bigPalette = eightBit();
        // 300 entries are more than an 8-bit pixel can index.
        while (bigPalette.palette.size() < 300)
            bigPalette.palette << W;
        QTest::newRow("300 colours") << bigPalette.build() << QStringLiteral("colour table");
        AviFixture sound = eightBit();
        sound.streamType = "auds";
        QTest::newRow("sound only") << sound.build() << QStringLiteral("sound");
        AviFixture twoVideos = eightBit();
        twoVideos.streams = 2;
        QTest::newRow("two video streams") << twoVideos.build() << QStringLiteral("more than one video stream");
        AviFixture empty = eightBit();
        empty.frames.clear();
        QTest::newRow("no frames") << empty.build() << QStringLiteral("no frames");
        AviFixture shortFrame = eightBit();
        // Five bytes where the 3 x 2 frame needs eight, padding included.
        shortFrame.frames = {bytes({0, 1, 2, 0, 3})};
        QTest::newRow("short frame") << shortFrame.build() << QStringLiteral("frame 1");
        // An absolute run of 5 pixels with only two bytes after it.
        QTest::newRow("RLE run cut off") << rle8({bytes({0, 5, 1, 2})}).build() << QStringLiteral("run of 5");
        // Frame 1 is complete, and frame 2 ends inside a move escape, so the message must name
        // frame 2.
        QTest::newRow("RLE move cut off") << rle8({kRleFrame1, bytes({0, 2, 1})}).build()
                                          << QStringLiteral("frame 2");
        // 4096 x 4096 is 16,777,216 pixels per frame, with three frames in all.
        AviFixture tooMany = rle8({kRleFrame1, kRleFrame1, kRleFrame1}, 4096, 4096);
        QTest::newRow("too many pixels") << tooMany.build() << QStringLiteral("too large");
    }

    void refusesDamagedClips()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        AviClip clip;
        QString error;
        QVERIFY(!ReadAviClip(data, &clip, &error));
        QVERIFY2(error.contains(expected), qPrintable(error));
        // A failed read must leave no frames behind.
        QVERIFY(clip.frames.isEmpty());
    }

    void refusesEveryTruncation()
    {
        for (const QByteArray& whole : {eightBit().build(), rle8({kRleFrame1, kRleFrame2}).build()}) {
            // Every proper prefix, from empty up to one byte short, must fail with a message.
            for (int length = 0; length < whole.size(); ++length) {
                AviClip clip;
                QString error;
                QVERIFY2(!ReadAviClip(whole.left(length), &clip, &error), qPrintable(QString::number(length)));
                QVERIFY(!error.isEmpty());
            }
        }
    }

    void survivesDamagedBytes()
    {
        // Each byte of a valid clip in turn set to 0xFF, and random garbage after a valid RIFF
        // header: the reader either reads frames or says why not.
        const QByteArray whole = rle8({kRleFrame1, kRleFrame2, kRleFrame3}).build();
        QList<QByteArray> damaged;
        for (int at = 0; at < whole.size(); ++at) {
            QByteArray copy = whole;
            copy[at] = char(0xFF);
            damaged << copy;
        }
        // A fixed seed keeps the garbage the same on every run.
        QRandomGenerator random(20010917);
        for (int n = 0; n < 200; ++n) {
            QByteArray garbage(int(random.bounded(16, 600)), Qt::Uninitialized);
            for (char& byte : garbage)
                byte = char(random.bounded(256));
            damaged << riffChunk("RIFF", "AVI " + garbage);
        }
        for (const QByteArray& data : damaged) {
            AviClip clip;
            QString error;
            const bool read = ReadAviClip(data, &clip, &error);
            // Success must come with frames and no error, and failure with an error and no frames;
            // a crash or hang fails the whole run.
            QVERIFY(read ? !clip.frames.isEmpty() && error.isEmpty() : !error.isEmpty() && clip.frames.isEmpty());
        }
    }

    void reportsAMissingFile()
    {
        TestEnvironment env;
        AviClip clip;
        QString error;
        // The error must name the file.
        QVERIFY(!ReadAviFile(env.path(QStringLiteral("missing.avi")), &clip, &error));
        QVERIFY(error.contains(QStringLiteral("missing.avi")));
    }

    void refusesAFileTooLargeForAClip()
    {
        TestEnvironment env;
        QFile huge(env.path(QStringLiteral("huge.avi")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.write(eightBit().build()) > 0);
        // Sparse: the size is there without the disk space.
        QVERIFY(huge.resize(qint64(65) << 20));
        huge.close();
        AviClip clip;
        QString error;
        // The file is 65 MiB, 65 << 20 bytes, of which only the fixture's bytes are written.
        QVERIFY(!ReadAviFile(huge.fileName(), &clip, &error));
        QVERIFY2(error.contains(QStringLiteral("too large")), qPrintable(error));
    }

    void decodesTheShippedClips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mail") << QStringLiteral("mail.avi");
        QTest::newRow("build") << QStringLiteral("build.avi");
        QTest::newRow("copy") << QStringLiteral("copy.avi");
    }

    void decodesTheShippedClips()
    {
        QFETCH(QString, name);
        AviClip clip;
        QString error;
        // shippedClip looks in the built program's folder, so these tests need the clips to be
        // there.
        QVERIFY2(ReadAviFile(shippedClip(name), &clip, &error), qPrintable(error));
        QVERIFY(clip.frames.size() > 1);
        QVERIFY(clip.microSecPerFrame > 0);
        // The progress windows' animation area is 4095 x 735 twips: 273 x 49 pixels at 96 dpi.
        QVERIFY(clip.width <= 273 && clip.height <= 49);
        // It moves: the middle frame differs from the first.
        QVERIFY(clip.frames.first() != clip.frames.at(clip.frames.size() / 2));
    }

    void controlPlaysAClipInALoop()
    {
        AnimationControl control;
        control.SetAutoPlay(true);
        QVERIFY2(control.Open(shippedClip(QStringLiteral("copy.avi"))), qPrintable(control.LastError()));
        QVERIFY(control.IsPlaying());
        QCOMPARE(control.Interval(), 100);
        const int frames = control.FrameCount();
        // Waits up to 20 seconds until more frames have been shown than the clip holds, which can
        // only happen after a wrap past the last frame.
        QTRY_VERIFY_WITH_TIMEOUT(control.FramesAdvanced() > frames, 20000);
        // Past the last frame it started again from the first.
        QVERIFY(control.CurrentFrame() < frames);
        QVERIFY(!control.CurrentImage().isNull());
    }

    void controlWithoutAutoPlayWaitsForPlay()
    {
        AnimationControl control;
        // Without SetAutoPlay, Open loads the clip and stays on frame 0 without starting.
        QVERIFY(control.Open(shippedClip(QStringLiteral("mail.avi"))));
        QVERIFY(!control.IsPlaying());
        QCOMPARE(control.CurrentFrame(), 0);
        control.Play();
        QVERIFY(control.IsPlaying());
        control.Stop();
        QVERIFY(!control.IsPlaying());
    }

    void controlPausesWhileHidden()
    {
        AnimationControl control;
        control.SetAutoPlay(true);
        control.show();
        QVERIFY(control.Open(shippedClip(QStringLiteral("build.avi"))));
        QVERIFY(control.IsPlaying());
        control.hide();
        // Hiding pauses a playing control, and showing it again resumes playback.
        QVERIFY(!control.IsPlaying());
        control.show();
        QVERIFY(control.IsPlaying());
        // A control stopped on purpose stays stopped when it shows again.
        control.hide();
        control.Stop();
        control.show();
        QVERIFY(!control.IsPlaying());
    }

    void controlStaysEmptyWhenTheClipCannotBeRead()
    {
        TestEnvironment env;
        AnimationControl control;
        control.SetAutoPlay(true);
        // The name of a shipped clip, but under the test environment's folder instead of the
        // program's, where the test requires the open to fail.
        QVERIFY(!OpenAviClip(&control, env.path(QStringLiteral("build.avi"))));
        QVERIFY(!control.IsOpen());
        QVERIFY(!control.IsPlaying());
        QVERIFY(control.CurrentImage().isNull());
        QVERIFY(control.LastError().contains(QStringLiteral("build.avi")));
        control.resize(100, 40);
        // An empty control can still be painted into a picture.
        QVERIFY(!control.grab().isNull());
    }

    void resetClosesTheClipAndTurnsAutoPlayOn()
    {
        AnimationControl control;
        control.SetAutoPlay(true);
        QVERIFY(OpenAviClip(&control, shippedClip(QStringLiteral("build.avi"))));
        ResetAnimation(&control);
        // After the reset the control is closed and idle, yet the next OpenAviClip starts playing
        // because autoplay is on.
        QVERIFY(!control.IsOpen());
        QVERIFY(!control.IsPlaying());
        QVERIFY(control.AutoPlay());
        QVERIFY(OpenAviClip(&control, shippedClip(QStringLiteral("build.avi"))));
        QVERIFY(control.IsPlaying());
    }
};

QTEST_MAIN(AviTest)
#include "tst_avi.moc"
