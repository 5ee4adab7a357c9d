// The list key locked under a passphrase: only that passphrase opens it, a changed lock opens
// with none, and every lock of the same key is a new text.
#include "passwords/ListKeyLock.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QtTest>

namespace {
// Keeps the many key derivations here quick; only the last test makes a lock at the default count.
constexpr int FewIterations = 1000;
// 22 characters long, which the "no tag" row below relies on when it cuts the sealed bytes at 22.
const QString Key = QStringLiteral("Ab3dEf6hIj9lMn2pQr5tUv");
} // namespace

class tst_ListKeyLock final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyThePassphraseOpensIt_data();
    void onlyThePassphraseOpensIt();
    void everyLockIsNew();
    void changedLocksOpenWithNothing_data();
    void changedLocksOpenWithNothing();
    void theDefaultCostIsPaidOnEveryTry();
};

void tst_ListKeyLock::onlyThePassphraseOpensIt_data()
{
    QTest::addColumn<QString>("passphrase");
    QTest::newRow("lower case") << "correct horse";
    QTest::newRow("accents and signs") << "Müller–été $1,2";
    QTest::newRow("one letter") << "x";
}

void tst_ListKeyLock::onlyThePassphraseOpensIt()
{
    QFETCH(QString, passphrase);
    const QString lock = ListKeyLock::make(Key, passphrase, FewIterations);
    QVERIFY(ListKeyLock::isWellFormed(lock));
    QVERIFY(!lock.contains(Key));
    QCOMPARE(ListKeyLock::open(lock, passphrase), std::optional<QString>(Key));
    QCOMPARE(ListKeyLock::open(lock, passphrase + QLatin1Char(' ')), std::nullopt);
    // "x" is tried as "X!": the added sign keeps the text different even where upper-casing
    // changes nothing.
    QCOMPARE(ListKeyLock::open(lock, passphrase.toUpper() + QLatin1Char('!')), std::nullopt);
    QCOMPARE(ListKeyLock::open(lock, QString()), std::nullopt);
}

void tst_ListKeyLock::everyLockIsNew()
{
    const QString first = ListKeyLock::make(Key, QStringLiteral("same"), FewIterations);
    const QString second = ListKeyLock::make(Key, QStringLiteral("same"), FewIterations);
    // Key, passphrase and count are the same in both calls, so only what make draws afresh can set
    // the two texts apart.
    QVERIFY(first != second);
    // Not even the locked bytes repeat: the salt makes a new pad.
    QVERIFY(first.section(u'$', 3) != second.section(u'$', 3));
    // A key of 40 characters is refused with an empty lock, not cut to fit.
    QCOMPARE(ListKeyLock::make(QString(40, u'k'), QStringLiteral("same"), FewIterations),
             QString());
}

void tst_ListKeyLock::changedLocksOpenWithNothing_data()
{
    // A lock has four fields split by '$': scheme, iterations, salt, then the base64 of the locked
    // key followed by its tag. The rows but the last share this one lock, so each differs from a
    // good one in just the field it names.
    const QString lock = ListKeyLock::make(Key, QStringLiteral("pass"), FewIterations);
    const QStringList fields = lock.split(u'$');
    // Works on a copy of the fields, so one row's change never reaches the next.
    const auto with = [&fields](int index, const QString& text) {
        QStringList changed = fields;
        changed[index] = text;
        return changed.join(u'$');
    };
    QByteArray sealed = QByteArray::fromBase64(fields.at(3).toLatin1());
    QByteArray flipped = sealed;
    // The first byte belongs to the locked key and the last byte to the tag, so the two flips
    // damage different parts while the length stays right.
    flipped[0] = char(flipped.at(0) ^ 1);
    QByteArray tagFlipped = sealed;
    tagFlipped[tagFlipped.size() - 1] = char(tagFlipped.back() ^ 1);

    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("other scheme") << with(0, QStringLiteral("pbkdf2-sha1")) << false;
    // 999 is still an acceptable count, so the form check passes and the refusal has to come from
    // open.
    QTest::newRow("fewer iterations") << with(1, QString::number(FewIterations - 1)) << true;
    QTest::newRow("hostile iteration count") << with(1, QStringLiteral("2000000000")) << false;
    QTest::newRow("other salt") << with(2, QString::fromLatin1(QByteArray(16, 's').toBase64()))
                                << true;
    QTest::newRow("short salt") << with(2, QStringLiteral("c2FsdA==")) << false;
    QTest::newRow("locked key changed") << with(3, QString::fromLatin1(flipped.toBase64())) << true;
    QTest::newRow("tag changed") << with(3, QString::fromLatin1(tagFlipped.toBase64())) << true;
    // 22 bytes are the whole locked key of the 22-character Key, with nothing left for the tag.
    QTest::newRow("no tag") << with(3, QString::fromLatin1(sealed.left(22).toBase64())) << false;
    QTest::newRow("not base64") << with(3, QStringLiteral("***")) << false;
    QTest::newRow("field missing") << fields.mid(0, 3).join(u'$') << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_ListKeyLock::changedLocksOpenWithNothing()
{
    QFETCH(QString, lock);
    QFETCH(bool, wellFormed);
    QCOMPARE(ListKeyLock::isWellFormed(lock), wellFormed);
    // The passphrase is the right one, so a refusal can only come from the changed lock.
    QCOMPARE(ListKeyLock::open(lock, QStringLiteral("pass")), std::nullopt);
}

void tst_ListKeyLock::theDefaultCostIsPaidOnEveryTry()
{
    // Without a third argument make takes its default count. This program must not lower it with
    // setNewLockIterations, or the comparison with Iterations below fails.
    const QString lock = ListKeyLock::make(Key, QStringLiteral("pass"));
    QCOMPARE(lock.section(u'$', 1, 1), QString::number(ListKeyLock::Iterations));
    QCOMPARE(ListKeyLock::open(lock, QStringLiteral("pass")), std::optional<QString>(Key));
    QCOMPARE(ListKeyLock::open(lock, QStringLiteral("wrong")), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_ListKeyLock)
#include "tst_ListKeyLock.moc"
