// The uuencode encoder: the exact text of small files, a round trip through an independent decoder
// for many lengths, failures with the system's description, and output in bounded pieces.
#include "TestEnvironment.h"
#include "export/mail/MUUEncode.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

namespace {

// Any failed check here returns only from this helper, so the calling test goes on and must not
// assume the file was written.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Each byte is drawn from 0..255 using the caller's generator, so the same seed gives the same
// content.
QByteArray randomBytes(qsizetype size, QRandomGenerator& random)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Takes whatever is written and remembers only how much and the largest single write.
class CountingDevice : public QIODevice
{
public:
    // The device opens itself write-only when built, so the encoder can write to it as it is.
    CountingDevice() { open(QIODevice::WriteOnly); }
    qint64 total = 0;
    qint64 largestWrite = 0;
    QByteArray head; // the first bytes, to check where the text starts

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // The first 64 bytes are kept: after 40 are stored, a 100-byte write adds only 24. Every write
    // reports its full size, so the writer never sees a short write.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (head.size() < 64)
            head.append(data, std::min<qint64>(size, 64 - head.size()));
        total += size;
        largestWrite = std::max(largestWrite, size);
        return size;
    }
};

// The size of the block for n bytes named `name`: header, full lines of 62 characters, the last
// line, the terminator and "end".
qint64 blockSize(qint64 n, qint64 nameLength)
{
    // For 3 bytes and the 6-character "~x.doc", the sum is 10+6+1+0+(1+4+1)+2+4 = 29, the length
    // of that exact block. When n is a multiple of 45, rest is 0 and the last line is the
    // 2-character zero-length line.
    const qint64 rest = n % 45;
    return 10 + nameLength + 1 + n / 45 * 62 + (1 + (rest + 2) / 3 * 4 + 1) + 2 + 4;
}

} // namespace

class TestUUEncode : public QObject
{
    Q_OBJECT

private slots:
    void exactText_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");

        // Every expected block has the header with mode 664 and the bare name, the data lines each
        // led by a length character, a "`" line and "end".
        QTest::newRow("three bytes") << "~x.doc" << QByteArray("abc")
                                     << QByteArray("begin 664 ~x.doc\n#86)C\n`\nend\n");
        // The padding bytes are spaces: a zero-padding encoder ends this line in "0``".
        QTest::newRow("one byte, space padding") << "a.doc" << QByteArray("a")
                                                 << QByteArray("begin 664 a.doc\n!82`@\n`\nend\n");
        // With no data, the zero-length data line and the terminator are both "`", so two such
        // lines appear.
        QTest::newRow("empty file") << "empty" << QByteArray() << QByteArray("begin 664 empty\n`\n`\nend\n");
        // A multiple of 45 gets a zero-length data line before the terminator.
        QTest::newRow("exactly 45 bytes") << "f45" << QByteArray("abc").repeated(15)
                                          << "begin 664 f45\nM" + QByteArray("86)C").repeated(15) +
                                                 "\n`\n`\nend\n";
        // One full "M" line of 45 bytes comes first. The 46th byte gets a line of length one,
        // padded out to a group of four characters.
        QTest::newRow("46 bytes") << "f46" << QByteArray("abc").repeated(15) + 'a'
                                  << "begin 664 f46\nM" + QByteArray("86)C").repeated(15) + "\n!82`@\n`\nend\n";
        // Zero values are written as grave accents, never as spaces.
        QTest::newRow("zero bytes") << "z" << QByteArray(3, '\0') << QByteArray("begin 664 z\n#````\n`\nend\n");
        QTest::newRow("high bytes") << "h" << QByteArray("\xff\xfe\xfd") << QByteArray("begin 664 h\n#__[]\n`\nend\n");
        // A name with a backslash (a legal file-name character here) keeps what follows it.
        QTest::newRow("backslash in the name") << "C:\\Plandeck\\~9-17-2001.doc" << QByteArray("abc")
                                               << QByteArray("begin 664 ~9-17-2001.doc\n#86)C\n`\nend\n");
    }

    void exactText()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        writeFile(path, content);
        // The whole block from the path-only overload is compared as one byte array, so any stray
        // or missing newline fails.
        QCOMPARE(MUUEncode::UUEncodeFile(path), expected);
    }

    // A relative name with no directory part is given. The working directory is restored before
    // comparing, so a failed comparison does not leave the process in the temporary folder.
    void pathWithoutSeparatorIsTheName()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("~x.doc")), "abc");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QByteArray block = MUUEncode::UUEncodeFile(QStringLiteral("~x.doc"));
        QDir::setCurrent(previous);
        QCOMPARE(block, QByteArray("begin 664 ~x.doc\n#86)C\n`\nend\n"));
    }

    void roundTripThroughIndependentDecoder()
    {
        // The seed is printed so that a failing run can be repeated with the same random content.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("random seed %u", seed);
        QRandomGenerator random(seed);
        QList<qsizetype> lengths;
        // Lengths 0 to 100 cover every remainder modulo 45 and modulo 3. The extra lengths sit on
        // either side of multiples of 45.
        for (qsizetype n = 0; n <= 100; ++n)
            lengths << n;
        lengths << 134 << 135 << 136 << 4095 << 45 * 1024 - 1 << 45 * 1024 << 45 * 1024 + 1 << 45 * 2048 + 14
                << 200003;

        QTemporaryDir dir;
        // One decoder process checks all files. Its arguments are the script and then pairs of
        // encoded file and original.
        QStringList arguments{TestEnvironment::supportPath(QStringLiteral("uudecode.py"))};
        for (qsizetype n : lengths) {
            const QString original = dir.filePath(QStringLiteral("~file-%1.doc").arg(n));
            writeFile(original, randomBytes(n, random));
            const QString encoded = original + QStringLiteral(".uu");
            writeFile(encoded, MUUEncode::UUEncodeFile(original));
            arguments << encoded << original;
        }

        QProcess decoder;
        decoder.start(TestEnvironment::systemPython(), arguments);
        QVERIFY(decoder.waitForFinished(60000));
        QVERIFY2(decoder.exitCode() == 0, decoder.readAllStandardError().constData());
        // Trimming drops the final newline, so the split gives exactly one report per pair, in
        // argument order.
        const QList<QByteArray> results = decoder.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(results.size(), lengths.size());
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            // The report must match exactly, including the mode 664 and the bare file name.
            const QByteArray expected = "1 664 ~file-" + QByteArray::number(lengths[i]) +
                                        ".doc same pads:spaces layout:ok";
            QCOMPARE(results[i], expected);
        }
    }

    void unreadableFileFailsWithTheSystemDescription_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "~missing.doc" << ENOENT;
        // The folder row fails because the path names the directory made in the test body.
        QTest::newRow("a folder") << "folder" << EISDIR;
    }

    void unreadableFileFailsWithTheSystemDescription()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        QTemporaryDir dir;
        // The folder is made for every row. The "missing" row uses a name that is never created.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString path = dir.filePath(name);
        try {
            MUUEncode::UUEncodeFile(path);
            QFAIL("no failure");
        } catch (const MUUEncode::FileError& failure) {
            // The description must start with the path and ": ", and must contain the system text
            // for the expected error, compared ignoring case.
            QVERIFY2(failure.description().startsWith(path + QStringLiteral(": ")), qPrintable(failure.description()));
            QVERIFY2(failure.description().contains(QString::fromLocal8Bit(std::strerror(error)), Qt::CaseInsensitive),
                     qPrintable(failure.description()));
        }
    }

    void refusedWriteFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("~x.doc"));
        writeFile(path, "abc");
        // The source file is opened read-only and used as the output device, so writing the block
        // to it must fail.
        QFile readOnly(dir.filePath(QStringLiteral("~x.doc")));
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        QVERIFY_THROWS_EXCEPTION(MUUEncode::FileError, MUUEncode::UUEncodeFile(path, readOnly));
    }

    // A large file is encoded in bounded pieces, so the encoder never holds the file or its text.
    void largeFileStreamsInBoundedPieces()
    {
        QTemporaryDir dir;
        // The size is 10 MiB plus 7, which is 45 × 233017 + 2, so the last data line holds 2
        // bytes.
        const qint64 size = 10 * 1024 * 1024 + 7;
        const QString path = dir.filePath(QStringLiteral("~large.doc"));
        QRandomGenerator random(7);
        writeFile(path, randomBytes(size, random));

        CountingDevice sink;
        MUUEncode::UUEncodeFile(path, sink);
        // The 10 is the length of "~large.doc".
        QCOMPARE(sink.total, blockSize(size, 10));
        QVERIFY(sink.head.startsWith("begin 664 ~large.doc\nM"));
        // Each single write is at most 64 KiB.
        QVERIFY2(sink.largestWrite <= 64 * 1024, QByteArray::number(sink.largestWrite).constData());
        // The path-only overload must produce the same number of bytes as the streamed version.
        QCOMPARE(MUUEncode::UUEncodeFile(path).size(), sink.total);
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestUUEncode)
#include "tst_uuencode.moc"
