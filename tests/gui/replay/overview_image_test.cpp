// Overview pictures as the game ships them (BMP) and as map makers add them
// (TGA), read into images the replay draws.

#include "gui/replay/OverviewImage.h"

#include "gui/QtText.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvalin;

namespace {

// A 2x2 picture: red, green on top; blue, white below.
const QRgb kPixels[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)},
                            {qRgb(0, 0, 255), qRgb(255, 255, 255)}};

// Qt's own BMP writer makes the reference file, so the BMP row tests reading only.
QByteArray Bmp() {
    QImage image(2, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixel(x, y, kPixels[y][x]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A true-colour TGA without the format's later footer (which Qt's own reader
// needs), rows from the top (descriptor bit 5) or from the bottom as most
// tools write them; run-length encoded as one packet per pixel.
QByteArray Tga(int bitsPerPixel, bool fromTop, int alpha = 255, bool runLength = false) {
    // The 18-byte header starts zeroed: no image ID, no colour map and an origin of 0, 0.
    QByteArray bytes(18, '\0');
    // Type 2 is uncompressed true-colour, type 10 its run-length encoded form.
    bytes[2] = runLength ? 10 : 2;
    // Width and height are little-endian 16-bit fields; setting the low byte is enough for a size
    // of 2.
    bytes[12] = 2; // width
    bytes[14] = 2; // height
    bytes[16] = char(bitsPerPixel);
    // Bit 5 puts the first stored row at the top; the low four bits declare 8 alpha bits, set only
    // for 32-bit pixels.
    bytes[17] = char((fromTop ? 0x20 : 0) | (bitsPerPixel == 32 ? 8 : 0));
    for (int row = 0; row < 2; ++row) {
        // Rows go out in file order, so read from the bottom the first row written is picture row
        // 1 (blue, white).
        const int y = fromTop ? row : 1 - row;
        for (int x = 0; x < 2; ++x) {
            const QRgb pixel = kPixels[y][x];
            if (runLength)
                bytes.append(char(0x80));
            // Each pixel is stored blue, green, red, then alpha for 32 bits.
            bytes.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel)));
            if (bitsPerPixel == 32)
                bytes.append(char(alpha));
        }
    }
    return bytes;
}

} // namespace

class OverviewImageTest : public QObject {
    Q_OBJECT
private slots:
    void readsThePicturesOverviewsComeIn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("bmp") << "de_x.bmp" << Bmp();
        QTest::newRow("tga from the top") << "de_x.tga" << Tga(24, true);
        QTest::newRow("tga from the bottom") << "de_x.tga" << Tga(24, false);
        QTest::newRow("tga with alpha") << "de_x.tga" << Tga(32, false);
        QTest::newRow("run-length tga") << "de_x.tga" << Tga(24, false, 255, true);
        // An alpha of zero in every pixel must not hide the picture: the check expects the opaque
        // colours and an RGB32 image.
        QTest::newRow("tga of zero alpha") << "de_x.tga" << Tga(32, true, 0);
        // The extension is matched without regard to case.
        QTest::newRow("upper-case name") << "DE_X.TGA" << Tga(24, true);
    }
    void readsThePicturesOverviewsComeIn() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const auto loaded = LoadOverviewImage(PathFromQString(file.fileName()));
        // On success the image is set and Problem is empty; the problem text is printed only when
        // loading failed.
        QVERIFY2(!loaded.Image.isNull(), qPrintable(loaded.Problem));
        QVERIFY(loaded.Problem.isEmpty());
        QCOMPARE(loaded.Image.size(), QSize(2, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                QCOMPARE(loaded.Image.pixel(x, y), kPixels[y][x]);
        // A picture with no visible alpha comes out as RGB32 whatever its source format.
        QCOMPARE(loaded.Image.format(), QImage::Format_RGB32);
    }

    void keepsAVisibleAlpha() {
        QTemporaryDir dir;
        QFile file(dir.filePath("de_glass.tga"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Tga(32, true, 128));
        file.close();
        const auto loaded = LoadOverviewImage(PathFromQString(file.fileName()));
        // A partial alpha keeps an alpha channel, so the image is premultiplied ARGB32 rather than
        // RGB32.
        QCOMPARE(loaded.Image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(qAlpha(loaded.Image.pixel(1, 1)), 128);
    }

    void saysWhyAPictureCannotBeRead_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // This row writes no file, so the loader is given a path that does not exist.
        QTest::newRow("missing") << "gone.bmp" << QByteArray();
        QTest::newRow("not a picture") << "de_x.bmp" << QByteArray("global { ZOOM 1 }");
        // The first 40 bytes stop inside the headers, before any pixel data.
        QTest::newRow("cut short") << "de_x.bmp" << Bmp().left(40);
        // A zero-byte file with a TGA name.
        QTest::newRow("empty tga") << "de_x.tga" << QByteArray("");
        // 25 bytes is the 18-byte header plus seven of the twelve pixel bytes a 24-bit 2x2 picture
        // needs.
        QTest::newRow("tga cut short") << "de_x.tga" << Tga(24, true).left(25);
    }
    void saysWhyAPictureCannotBeRead() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        if (name != "gone.bmp") {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const auto loaded = LoadOverviewImage(PathFromQString(dir.filePath(name)));
        QVERIFY(loaded.Image.isNull());
        // Each failure message names the full path it tried, then the reason after ": ".
        QVERIFY2(loaded.Problem.startsWith("Cannot read the overview image " + dir.filePath(name) +
                                           ": "),
                 qPrintable(loaded.Problem));
    }
};

QTEST_MAIN(OverviewImageTest)
#include "overview_image_test.moc"
