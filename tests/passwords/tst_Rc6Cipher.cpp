/*
 * Checks the RC6 block cipher and the folding of a key text into its 64-byte key buffer. Known
 * vectors and, where Crypto++ is installed, random blocks go through the cipher under raw keys,
 * while the folding is compared with a second, step-by-step version kept here. The two halves meet
 * in the last test: the reference cipher keyed with the folded bytes must give the same block as
 * the cipher built from the key text. EncryptBlock and DecryptBlock work in place, so the tests
 * hand them copies.
 */
#include "passwords/BlockCipher.h"
#include "passwords/Rc6Cipher.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <bit>

#ifdef ORVENDA_HAVE_CRYPTOPP
#include <crypto++/rc6.h>
#endif

namespace {
// The folding rule written out step by step: append the key's characters one at a time until
// the length is a multiple of K, then rotate-and-XOR each 4-byte group into the buffer.
QByteArray foldByTheRule(const QByteArray& key, int k)
{
    QByteArray text = key;
    // The index runs through the growing text, so a short key repeats as often as needed: 22
    // characters take 42 more to reach 64. An empty key has length 0, already a multiple of k, so
    // the loop is skipped and nothing is read from it.
    int next = 0;
    while (text.size() % k != 0)
        text.append(text.at(next++));
    // Zeros at the start mean that the first k bytes of the text land here unchanged, since
    // rotating zero gives zero. Mixing begins with the byte at k. k must be a multiple of 4, or a
    // group would reach past the end.
    QByteArray buffer(k, '\0');
    int offset = 0;
    for (qsizetype at = 0; at < text.size(); at += 4) {
        quint32 group = 0;
        // Read from the last byte to the first, so the first byte ends up lowest: the word is
        // little-endian whatever the machine's own order. The write-back below keeps the same
        // order.
        for (int i = 3; i >= 0; --i)
            group = (group << 8) | static_cast<uchar>(text.at(at + i));
        quint32 word = 0;
        for (int i = 3; i >= 0; --i)
            word = (word << 8) | static_cast<uchar>(buffer.at(offset + i));
        // The low five bits of the group's first character give the rotation: 'z' is 122, and 122
        // & 31 is 26. A rotation of 0 is handled apart because shifting a 32-bit value right by 32
        // is undefined.
        const int shift = static_cast<uchar>(text.at(at)) & 31;
        word = (shift ? (word << shift) | (word >> (32 - shift)) : word) ^ group;
        for (int i = 0; i < 4; ++i)
            buffer[offset + i] = static_cast<char>((word >> (8 * i)) & 0xFF);
        offset = (offset + 4) % k;
    }
    return buffer;
}

#ifdef ORVENDA_HAVE_CRYPTOPP
// Crypto++ checks for 16- to 32-byte keys; its key schedule itself takes any length.
CryptoPP::RC6::Encryption referenceCipher(const QByteArray& key)
{
    CryptoPP::RC6::Encryption cipher;
    cipher.UncheckedSetKey(reinterpret_cast<const CryptoPP::byte*>(key.constData()),
                           static_cast<unsigned>(key.size()), CryptoPP::g_nullNameValuePairs);
    return cipher;
}
#endif

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}
} // namespace

class tst_Rc6Cipher final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void publishedVectors_data();
    void publishedVectors();
    void createdWithKeyText();
    void foldKeyFollowsTheRule_data();
    void foldKeyFollowsTheRule();
    void shortKeysRepeatTo64Bytes();
    void longKeysFoldTheirLaterParts();
    void matchesCryptoPlusPlus();
};

void tst_Rc6Cipher::publishedVectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    const QByteArray zero16(16, '\0');
    const QByteArray plain = QByteArray::fromHex("02132435465768798a9bacbdcedfe0f1");
    QTest::newRow("128 zero") << QByteArray(16, '\0') << zero16
                              << QByteArray::fromHex("8fc3a53656b1f778c129df4e9848a41e");
    QTest::newRow("128") << QByteArray::fromHex("0123456789abcdef0112233445566778") << plain
                         << QByteArray::fromHex("524e192f4715c6231f51f6367ea43f18");
    QTest::newRow("192 zero") << QByteArray(24, '\0') << zero16
                              << QByteArray::fromHex("6cd61bcb190b30384e8a3f168690ae82");
    QTest::newRow("192") << QByteArray::fromHex("0123456789abcdef0112233445566778899aabbccddeeff0")
                         << plain << QByteArray::fromHex("688329d019e505041e52e92af95291d4");
    QTest::newRow("256 zero") << QByteArray(32, '\0') << zero16
                              << QByteArray::fromHex("8f5fbd0510d15fa893fa3fda6e857ec2");
    QTest::newRow("256") << QByteArray::fromHex(
                                "0123456789abcdef0112233445566778899aabbccddeeff01032547698badcfe")
                         << plain << QByteArray::fromHex("c8241816f0d7e48920ad16a1674e5d48");
}

void tst_Rc6Cipher::publishedVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    Rc6Cipher rc6("unused");
    // The key bytes must go in as they are. Folding would stretch a 16-byte key to 64 bytes, which
    // gives another key schedule and other results than the vectors.
    rc6.setRawKey(key);
    QByteArray block = plain;
    QVERIFY(rc6.EncryptBlock(reinterpret_cast<uchar*>(block.data())));
    QCOMPARE(block.toHex(), cipher.toHex());
    QVERIFY(rc6.DecryptBlock(reinterpret_cast<uchar*>(block.data())));
    QCOMPARE(block.toHex(), plain.toHex());
}

void tst_Rc6Cipher::createdWithKeyText()
{
    Rc6Cipher rc6("key");
    QCOMPARE(rc6.cipherName(), QStringLiteral("RC6"));
    QCOMPARE(rc6.blockSize(), 16);
    QCOMPARE(rc6.keyBufferSize(), 64);
    QCOMPARE(rc6.workBufferSize(), 2048);
    QCOMPARE(rc6.keyText(), QByteArray("key"));
}

void tst_Rc6Cipher::foldKeyFollowsTheRule_data()
{
    QTest::addColumn<int>("length");
    // The edges of the padding: nothing to repeat, one character repeated 64 times, an uneven
    // repeat, an exact fit, and 255, which takes one more character and then goes over the buffer
    // four times.
    for (int length : {0, 1, 22, 64, 255})
        QTest::addRow("%d characters", length) << length;
}

void tst_Rc6Cipher::foldKeyFollowsTheRule()
{
    QFETCH(int, length);
    const QByteArray key = randomBytes(length);
    const QByteArray folded = BlockCipher::FoldKey(key, 64);
    QCOMPARE(folded.toHex(), foldByTheRule(key, 64).toHex());
    QCOMPARE(Rc6Cipher(key).keyBuffer(), folded);
}

void tst_Rc6Cipher::shortKeysRepeatTo64Bytes()
{
    const QByteArray key = "abcdefghijKLMNOPQRST12";
    QCOMPARE(key.size(), 22);
    // Three copies make 66 characters, of which the last two are cut off.
    const QByteArray repeated = (key + key + key).left(64);
    QCOMPARE(BlockCipher::FoldKey(key, 64), repeated);
    Rc6Cipher first(key);
    Rc6Cipher second(repeated);
    QByteArray a(16, 'x');
    QByteArray b(16, 'x');
    first.EncryptBlock(reinterpret_cast<uchar*>(a.data()));
    second.EncryptBlock(reinterpret_cast<uchar*>(b.data()));
    QCOMPARE(a, b);
    // Rules out a cipher that leaves the block alone, for which the comparison above would hold as
    // well.
    QVERIFY(a != QByteArray(16, 'x'));
    QCOMPARE(BlockCipher::FoldKey(QByteArray(), 64), QByteArray(64, '\0'));
}

void tst_Rc6Cipher::longKeysFoldTheirLaterParts()
{
    // With 65 characters the text is padded to 128, so the buffer is gone over exactly twice and
    // the 65th character opens the second pass.
    const QByteArray head = randomBytes(64);
    const QByteArray key = head + "z";
    const QByteArray folded = BlockCipher::FoldKey(key, 64);
    QVERIFY(folded != head);
    // The first word took the second part's group ("z" + the key's first three bytes).
    const QByteArray second = QByteArray("z") + head.left(3);
    const quint32 group = qFromLittleEndian<quint32>(second.constData());
    const quint32 word = std::rotl(qFromLittleEndian<quint32>(head.constData()), 'z' & 31);
    QCOMPARE(qFromLittleEndian<quint32>(folded.constData()), word ^ group);
}

void tst_Rc6Cipher::matchesCryptoPlusPlus()
{
#ifndef ORVENDA_HAVE_CRYPTOPP
    QSKIP("Crypto++ is not installed");
#else
    for (int round = 0; round < 200; ++round) {
        // Half of the rounds use the length of the folded buffer, the others 1 to 255 bytes (the
        // upper bound is excluded), so lengths that do not fill whole words are covered too.
        const int keyLength = round < 100 ? 64 : QRandomGenerator::global()->bounded(1, 256);
        const QByteArray key = randomBytes(keyLength);
        const QByteArray plain = randomBytes(16);
        Rc6Cipher ours("unused");
        ours.setRawKey(key);
        const CryptoPP::RC6::Encryption reference = referenceCipher(key);
        QByteArray expected(16, '\0');
        reference.ProcessBlock(reinterpret_cast<const CryptoPP::byte*>(plain.constData()),
                               reinterpret_cast<CryptoPP::byte*>(expected.data()));
        QByteArray block = plain;
        ours.EncryptBlock(reinterpret_cast<uchar*>(block.data()));
        QCOMPARE(block.toHex(), expected.toHex());
        ours.DecryptBlock(reinterpret_cast<uchar*>(block.data()));
        QCOMPARE(block, plain);
    }
    // The organiser's own keying: the key text folded to 64 bytes.
    const QByteArray keyText = randomBytes(22);
    // Built from the text, so the constructor does the folding itself; the reference gets the
    // bytes folded by hand.
    Rc6Cipher ours(keyText);
    const QByteArray folded = BlockCipher::FoldKey(keyText, 64);
    const CryptoPP::RC6::Encryption reference = referenceCipher(folded);
    const QByteArray plain = randomBytes(16);
    QByteArray expected(16, '\0');
    reference.ProcessBlock(reinterpret_cast<const CryptoPP::byte*>(plain.constData()),
                           reinterpret_cast<CryptoPP::byte*>(expected.data()));
    QByteArray block = plain;
    ours.EncryptBlock(reinterpret_cast<uchar*>(block.data()));
    QCOMPARE(block.toHex(), expected.toHex());
#endif
}

QTEST_GUILESS_MAIN(tst_Rc6Cipher)
#include "tst_Rc6Cipher.moc"
