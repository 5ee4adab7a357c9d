/*
 * Checks the conversion between stored bytes and QString in both directions. The _data slots feed
 * rows to the tests they are named after, and the decode rows go through both TextCodec and
 * SharedTextBuilder, which must give the same text. The last test covers what a row cannot: texts
 * that outlive their builder and change without touching each other.
 */
#include "store/SharedTextBuilder.h"
#include "store/TextCodec.h"

#include <QtTest>

class tst_TextCodec final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decode_data();
    void decode();
    void writeUtf8_data();
    void writeUtf8();
    void sharedTextsAreIndependentStrings();
};

void tst_TextCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("Buy bread") << QStringLiteral("Buy bread");
    QTest::newRow("utf-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << QStringLiteral("Café €");
    QTest::newRow("utf-8 outside the basic plane")
        << QByteArray("\xf0\x9f\x8e\x89!") << QStringLiteral("🎉!");
    // 0xe9 followed by a blank is no UTF-8 sequence, so the whole input is read byte by byte: 0x80
    // becomes the euro sign and 0x96 the en dash.
    QTest::newRow("windows-1252") << QByteArray("Caf\xe9 \x80 \x96") << QStringLiteral("Café € –");
    QTest::newRow("truncated utf-8 is single-byte")
        << QByteArray("ab\xc3") << QStringLiteral("abÃ");
    QTest::newRow("overlong utf-8 is single-byte")
        << QByteArray("\xc0\xaf") << QString::fromUtf16(u"\u00c0\u00af");
}

void tst_TextCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decode(bytes), text);
    SharedTextBuilder shared(bytes.size(), 1);
    QCOMPARE(shared.decode(bytes.constData(), bytes.size()), text);
}

void tst_TextCodec::writeUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasCR");
    QTest::newRow("ascii with CR") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb") << true;
    QTest::newRow("two and three bytes")
        << QStringLiteral("é€") << QByteArray("\xc3\xa9\xe2\x82\xac") << false;
    QTest::newRow("surrogate pair")
        << QStringLiteral("🎉") << QByteArray("\xf0\x9f\x8e\x89") << false;
    QTest::newRow("lone surrogate")
        << QString(QChar(0xD800)) << QByteArray("\xef\xbf\xbd") << false;
}

void tst_TextCodec::writeUtf8()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasCR);
    // Three bytes per UTF-16 unit are enough: a single unit needs at most three, and a surrogate
    // pair takes four for its two units.
    QByteArray out(text.size() * 3, '\0');
    // Starts as the opposite of the expected flag, so writeUtf8 has to store both true and false
    // for the rows to pass.
    bool cr = !hasCR;
    char* end = TextCodec::writeUtf8(out.data(), text, &cr);
    out.truncate(end - out.constData());
    QCOMPARE(out, bytes);
    QCOMPARE(cr, hasCR);
}

void tst_TextCodec::sharedTextsAreIndependentStrings()
{
    QString first;
    QString second;
    {
        SharedTextBuilder shared(64, 4);
        first = shared.decode("first", 5);
        // With the third argument true, the tab comes back as CR and the backspace as LF, as the
        // comparison below shows.
        second = shared.decode("x\tsecond\bline", 13, true);
        QCOMPARE(shared.decode("", 0), QString());
    }
    // The texts outlive the builder, are terminated, and change independently.
    QCOMPARE(second, QStringLiteral("x\rsecond\nline"));
    QCOMPARE(first.utf16()[first.size()], u'\0');
    first.append(QStringLiteral(" and more text than the room after it"));
    QCOMPARE(second, QStringLiteral("x\rsecond\nline"));
    second.clear();
    first.append(QLatin1Char('!'));
    QCOMPARE(first, QStringLiteral("first and more text than the room after it!"));
    // Past its budget the builder still gives every text.
    SharedTextBuilder tiny(2, 1);
    QCOMPARE(tiny.decode("abcdef", 6), QStringLiteral("abcdef"));
}

QTEST_GUILESS_MAIN(tst_TextCodec)
#include "tst_TextCodec.moc"
