// Secret memory: its pages are left out of core dumps and forked children, its bytes are
// wiped when replaced, shortened or cleared; a process that holds secrets makes no core dump.
#include "platform/SecretMemory.h"

#include <QFile>
#include <QtTest>

#include <sys/resource.h>

namespace {
// The "VmFlags" of the mapping that holds the address, from /proc/self/smaps.
QByteArray flagsOfMappingAt(const void* address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    // The address is compared as a number, because smaps gives each mapping as a range of hex
    // numbers.
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype blank = line.indexOf(' ');
        // A mapping starts with a line such as "7f00-7f10 rw-p", with a dash before its first
        // blank. Lines such as "Size: 4 kB" have none and fall through.
        if (dash > 0 && blank > dash && !line.startsWith("VmFlags")) {
            bool okStart = false;
            bool okEnd = false;
            const quintptr start = line.left(dash).toULongLong(&okStart, 16);
            const quintptr end = line.mid(dash + 1, blank - dash - 1).toULongLong(&okEnd, 16);
            if (okStart && okEnd) {
                // This holds for the attribute lines that follow, until the next range line. The
                // end is exclusive: in 7f00-7f10 the address 7f10 already belongs to the next
                // mapping.
                inside = start <= at && at < end;
                continue;
            }
        }
        // An empty result means that smaps could not be read or no mapping with flags holds the
        // address.
        if (inside && line.startsWith("VmFlags:"))
            return line.mid(8).trimmed();
    }
    return {};
}

bool allZero(const char* data, qsizetype size)
{
    return std::all_of(data, data + size, [](char c) { return c == '\0'; });
}
} // namespace

class tst_SecretMemory final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bufferIsLeftOutOfCoreDumps();
    void bufferIsWipedWhenDone();
    void growingKeepsTheBytes();
    void sharedTextIsLeftToItsOtherHolders();
    void coreDumpsCanBeForbidden();
};

void tst_SecretMemory::bufferIsLeftOutOfCoreDumps()
{
    SecretBuffer buffer(QByteArrayView("the password"));
    // Split at the blanks, so that a flag is compared as a whole word.
    const QList<QByteArray> flags = flagsOfMappingAt(buffer.data()).split(' ');
    // "dd": do not dump; "wf": wiped in a forked child.
    QVERIFY2(flags.contains("dd"), flagsOfMappingAt(buffer.data()).constData());
#ifdef MADV_WIPEONFORK
    QVERIFY2(flags.contains("wf"), flagsOfMappingAt(buffer.data()).constData());
#endif
    // Ordinary memory is dumped: the test can tell them apart.
    QByteArray ordinary(1 << 20, 'x');
    QVERIFY(!flagsOfMappingAt(ordinary.constData()).split(' ').contains("dd"));
}

void tst_SecretMemory::bufferIsWipedWhenDone()
{
    SecretBuffer buffer(QByteArrayView("correct horse battery staple"));
    const char* data = buffer.data();
    // The old size, 28, is kept because the checks below must reach the bytes that are no longer
    // part of the buffer.
    const qsizetype size = buffer.size();
    buffer.resize(7);
    QCOMPARE(buffer.view(), QByteArrayView("correct"));
    QVERIFY(allZero(data + 7, size - 7));
    buffer.assign(QByteArrayView("pw"));
    // The shorter text must go into the same pages, otherwise the reads through the old pointer
    // below would look at the wrong memory.
    QCOMPARE(buffer.data(), data);
    // Covers both the rest of "correct" and the tail wiped before: 26 bytes from offset 2.
    QVERIFY(allZero(data + 2, size - 2));
    buffer.clear();
    QVERIFY(buffer.isEmpty());
    // The pages stay until the buffer goes: what they held is gone.
    QVERIFY(allZero(data, size));

    QByteArray bytes("a key");
    bytes.detach();
    SecretMemory::wipe(bytes);
    QVERIFY(bytes.isEmpty());
    char raw[] = "raw secret";
    // sizeof counts the closing null too, so 11 bytes are wiped and checked.
    SecretMemory::wipe(raw, sizeof raw);
    QVERIFY(allZero(raw, sizeof raw));
}

void tst_SecretMemory::growingKeepsTheBytes()
{
    SecretBuffer buffer;
    QByteArray expected;
    // The pieces "0," to "2999," add up to 13890 bytes, more than three pages of 4 KiB, so the
    // buffer has to grow past its first page on the way.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray piece = QByteArray::number(i) + ',';
        buffer.append(piece);
        expected += piece;
    }
    QCOMPARE(buffer.rawBytes(), expected);
    // Looks at the last byte, which lies in the part added by growing.
    QVERIFY(flagsOfMappingAt(buffer.data() + buffer.size() - 1).split(' ').contains("dd"));
    SecretBuffer moved(std::move(buffer));
    QVERIFY(buffer.isEmpty());
    QCOMPARE(moved.rawBytes(), expected);
}

void tst_SecretMemory::sharedTextIsLeftToItsOtherHolders()
{
    QString text = QStringLiteral("shared secret");
    // A literal's text is static data. Detaching puts it on the heap, so that the copy below
    // shares a block that could really be overwritten.
    text.detach();
    const QString other = text;
    SecretMemory::wipe(text);
    QVERIFY(text.isEmpty());
    QCOMPARE(other, QStringLiteral("shared secret"));
}

void tst_SecretMemory::coreDumpsCanBeForbidden()
{
    QVERIFY(SecretMemory::coreDumpsAllowed());
    // The limit belongs to the whole process and is not put back here. Qt Test runs the slots in
    // their declared order, and this one stands last.
    QVERIFY(SecretMemory::forbidCoreDumps());
    QVERIFY(!SecretMemory::coreDumpsAllowed());
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_CORE, &limit), 0);
    QCOMPARE(limit.rlim_cur, rlim_t(0));
}

QTEST_GUILESS_MAIN(tst_SecretMemory)
#include "tst_SecretMemory.moc"
