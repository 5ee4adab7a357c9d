/*
 * Checks that ChunkWriter passes text and bytes on to a sink in bounded pieces without changing
 * them. Each test supplies a lambda as the sink, appends data, and calls finish() before judging
 * the result, since data may still be waiting in the writer. The sink's return value tells the
 * writer whether to go on.
 */
#include "output/ChunkWriter.h"

#include <QtTest>

class ChunkWriterTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void utf8AsQtWritesIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("plain text, 1 < 2\r\n");
        QTest::newRow("latin") << QStringLiteral("Caf\u00e9 \u00fc\u00df");
        QTest::newRow("bmp") << QStringLiteral("\u20ac \u4e2d\u6587 \uffff");
        QTest::newRow("pair") << QString::fromUtf8("smile \xf0\x9f\x98\x80 end");
        QTest::newRow("lone high") << QString(QChar(0xD83D)) + QStringLiteral("x");
        QTest::newRow("lone low") << QStringLiteral("a") + QString(QChar(0xDE00));
        QTest::newRow("high at end") << QStringLiteral("a") + QString(QChar(0xD83D));
        // The first high surrogate stands alone, while the second forms a valid pair with the low
        // one. The writer must not drop or join the wrong units.
        QTest::newRow("two highs")
            << QString(QChar(0xD83D)) + QString(QChar(0xD83D)) + QString(QChar(0xDE00));
    }
    void utf8AsQtWritesIt()
    {
        QFETCH(QString, text);
        QByteArray written;
        const FileChunkSink sink = [&](QByteArrayView chunk) {
            written.append(chunk);
            return true;
        };
        ChunkWriter out(sink);
        out.appendUtf8(text);
        QVERIFY(out.finish());
        // Qt's own conversion is the measure, so unpaired surrogates must be replaced just as
        // toUtf8 does it.
        QCOMPARE(written, text.toUtf8());
    }

    // A text many chunks long arrives whole, in pieces no longer than the chunk, except a
    // single piece that is longer by itself.
    void piecesKeepEveryByte()
    {
        QList<QByteArray> pieces;
        const FileChunkSink sink = [&](QByteArrayView chunk) {
            // The view owns no bytes, so each piece is copied before the sink returns.
            pieces.append(chunk.toByteArray());
            return true;
        };
        ChunkWriter out(sink, 64);
        QByteArray expected;
        for (int i = 0; i < 100; ++i) {
            out.append("<td>");
            out.appendUtf8(QStringLiteral("caf\u00e9 %1").arg(i));
            expected += "<td>" + QStringLiteral("caf\u00e9 %1").arg(i).toUtf8();
        }
        const QByteArray big(500, 'x');
        out.append(big);
        expected += big;
        out.append("end");
        expected += "end";
        QVERIFY(out.finish());
        // The loop alone writes 1190 bytes, at least 19 pieces of 64.
        QVERIFY(pieces.size() > 10);
        QCOMPARE(pieces.join(), expected);
        for (const QByteArray& piece : pieces)
            QVERIFY(piece.size() <= 64 || piece == big);
    }

    void failedPieceStopsTheRest()
    {
        int calls = 0;
        // Accepts the first piece and refuses the second.
        const FileChunkSink sink = [&](QByteArrayView) { return ++calls < 2; };
        ChunkWriter out(sink, 64);
        for (int i = 0; i < 10 && !out.failed(); ++i)
            out.append(QByteArray(40, 'x'));
        QVERIFY(out.failed());
        // Once a piece has failed, later data must not reach the sink, so calls stays at 2 even
        // though 200 bytes exceed the chunk size.
        out.append(QByteArray(200, 'y'));
        QVERIFY(!out.finish());
        QCOMPARE(calls, 2);
    }
};

QTEST_GUILESS_MAIN(ChunkWriterTest)
#include "tst_ChunkWriter.moc"
