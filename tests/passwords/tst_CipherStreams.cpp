/*
 * Checks a pair of stream filters that encrypt on writing and decrypt on reading, over a buffer in
 * memory. encrypt() pushes plain bytes through an EncryptingStream and returns the ciphertext,
 * which the tests read back through a DecryptingStream with a cipher made from the same key. Data
 * moves in blocks of 16 bytes, so the expected sizes, the zero padding and the handling of cut
 * data all follow from that block size.
 */
#include "passwords/DecryptingStream.h"
#include "passwords/EncryptingStream.h"
#include "passwords/Rc6Cipher.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

namespace {
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// The two false arguments leave the buffer and the cipher with this function, so both are declared
// before the stream and outlive it. The inner scope matters: nothing flushes explicitly, and the
// padded last block is in the output once the stream is destroyed.
QByteArray encrypt(const QByteArray& plain, const QByteArray& key)
{
    QByteArray out;
    QBuffer file(&out);
    file.open(QIODevice::WriteOnly);
    Rc6Cipher cipher(key);
    {
        EncryptingStream stream(&file, false, false, &cipher);
        // Written in uneven pieces, as a copy loop would.
        qsizetype at = 0;
        int piece = 1;
        while (at < plain.size()) {
            const qsizetype n = std::min<qsizetype>(piece, plain.size() - at);
            if (stream.write(plain.constData() + at, n) != n)
                return {};
            at += n;
            // Gives pieces of 1, 4, 13, 40, 24, 73 and so on, between 1 and 97 bytes, so that
            // writes start and end at varying places within a block.
            piece = piece * 3 % 97 + 1;
        }
    }
    return out;
}
} // namespace

class tst_CipherStreams final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void equalBlocksGiveEqualCiphertext();
    void seekServesFromThePosition();
    void shortLastBlockEndsTheData();
    void refusedOperations();
};

void tst_CipherStreams::roundTrip_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("written");
    // The size written is the length rounded up to a multiple of 16: 17 bytes take 32, 0 bytes
    // take none, and 100000 is already 6250 whole blocks.
    for (auto [length, written] :
         {std::pair{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {100000, 100000}})
        QTest::addRow("%d bytes", length) << length << written;
}

void tst_CipherStreams::roundTrip()
{
    QFETCH(int, length);
    QFETCH(int, written);
    const QByteArray key = "twenty-two characters!";
    const QByteArray plain = randomBytes(length);
    const QByteArray encrypted = encrypt(plain, key);
    QCOMPARE(encrypted.size(), written);
    // Skipped for less than a full block: an empty pattern is found in any array, and a single
    // byte could turn up by chance.
    if (length >= 16)
        QVERIFY(!encrypted.contains(plain.left(16)));

    QBuffer file;
    file.setData(encrypted);
    file.open(QIODevice::ReadOnly);
    Rc6Cipher cipher(key);
    DecryptingStream stream(&file, false, false, &cipher);
    // The stream does not know the original length, so it reports the padded size and the reader
    // gets trailing zeros: 1 byte comes back followed by 15.
    QCOMPARE(stream.size(), written);
    const QByteArray back = stream.readAll();
    QCOMPARE(back.size(), written);
    QCOMPARE(back.left(length), plain);
    QCOMPARE(back.mid(length), QByteArray(written - length, '\0'));
}

void tst_CipherStreams::equalBlocksGiveEqualCiphertext()
{
    const QByteArray block = randomBytes(16);
    const QByteArray encrypted = encrypt(block + randomBytes(16) + block, "k");
    // The first and third blocks are equal in the plain data, and their ciphertext must be too. A
    // block is thus encrypted without regard to its neighbours or position, which is what lets
    // seek() start anywhere.
    QCOMPARE(encrypted.mid(0, 16), encrypted.mid(32, 16));
    QVERIFY(encrypted.mid(0, 16) != block);
}

void tst_CipherStreams::seekServesFromThePosition()
{
    const QByteArray plain = randomBytes(100);
    QBuffer file;
    file.setData(encrypt(plain, "key"));
    file.open(QIODevice::ReadOnly);
    Rc6Cipher cipher("key");
    DecryptingStream stream(&file, false, false, &cipher);
    // Position 37 lies 5 bytes into the third block, 16 is exactly on a boundary and 99 is the
    // last plain byte. The order also makes the stream go backwards, so a block kept from an
    // earlier read must not be served by mistake.
    for (qint64 target : {37, 0, 16, 99, 5}) {
        QVERIFY(stream.seek(target));
        QCOMPARE(stream.pos(), target);
        QCOMPARE(stream.read(1), plain.mid(target, 1));
    }
}

void tst_CipherStreams::shortLastBlockEndsTheData()
{
    const QByteArray plain = randomBytes(40);
    QBuffer file;
    // 40 plain bytes encrypt to 48; cutting that to 40 leaves two whole blocks and half of a
    // third. The half cannot be decrypted, so reading ends at 32.
    file.setData(encrypt(plain, "key").left(40));
    file.open(QIODevice::ReadOnly);
    Rc6Cipher cipher("key");
    DecryptingStream stream(&file, false, false, &cipher);
    QCOMPARE(stream.readAll(), plain.left(32));
}

void tst_CipherStreams::refusedOperations()
{
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    // Created on the heap because the first stream borrows it and the second takes ownership and
    // deletes it. It must not be used after that second scope.
    auto* cipher = new Rc6Cipher("key");
    {
        EncryptingStream encrypting(&file, false, false, cipher);
        char byte = 0;
        // The expected warning has to be announced before the call that causes it; Qt Test also
        // fails the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("read.*WriteOnly|device not open"));
        QCOMPARE(encrypting.read(&byte, 1), -1);
        QVERIFY(!encrypting.seek(0));
        QCOMPARE(encrypting.errorString(),
                 QStringLiteral("Cannot seek on this type of stream filter [TBasicStreamFilter]"));
    }
    // The stream that owns its cipher and its underlying stream frees both.
    auto* owned = new QBuffer;
    owned->open(QIODevice::ReadOnly);
    // A QPointer turns null when its object is destroyed, so it can report the buffer's fate
    // without touching freed memory.
    QPointer<QBuffer> watch(owned);
    {
        DecryptingStream decrypting(owned, true, true, cipher);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("write.*ReadOnly|device not open"));
        QCOMPARE(decrypting.write("x", 1), -1);
    }
    QVERIFY(watch.isNull());
}

QTEST_GUILESS_MAIN(tst_CipherStreams)
#include "tst_CipherStreams.moc"
