// Texts of demos shown as typed: UTF-8 when valid, else Windows-1252.

#include "gui/QtText.h"

#include <QTest>

using namespace orvalin;

class QtTextTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs raw bytes with the text expected from them; the choice between UTF-8 and
    // Windows-1252 is made for the whole input, so a single invalid sequence sends every byte down
    // the Windows-1252 path.
    void decodesUtf8ElseWindows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Player") << QString("Player");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("utf-8") << QByteArray("J\xC3\xB6rg \xE2\x98\x85") << QString::fromUtf8("Jörg ★");
        QTest::newRow("latin letters") << QByteArray("J\xF6rg") << QString::fromUtf8("Jörg");
        QTest::newRow("cp1252 specials") << QByteArray("\x80 \x99 \x9C") << QString::fromUtf8("€ ™ œ");
        // A byte that Windows-1252 leaves undefined becomes the code point of the same value
        // rather than a replacement mark.
        QTest::newRow("cp1252 hole") << QByteArray("a\x81z") << QString::fromUtf16(u"a\u0081z");
        // An incomplete sequence at the very end makes the input invalid UTF-8, so its lead byte
        // is read as a Windows-1252 letter.
        QTest::newRow("cut utf-8") << QByteArray("ab\xC3") << QString::fromUtf8("abÃ");
        QTest::newRow("cp1252 quotes") << QByteArray("\x93hi\x94") << QString::fromUtf8("“hi”");
        // An encoded surrogate is rejected as UTF-8, so its three bytes are read one at a time as
        // Windows-1252.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf8("í\u00A0€");
    }
    void decodesUtf8ElseWindows1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The view covers exactly the array's size, so the empty row passes a zero-length view.
        QCOMPARE(ToQString(std::string_view(bytes.constData(), size_t(bytes.size()))), text);
    }
};

QTEST_MAIN(QtTextTest)
#include "qt_text_test.moc"
