// Who may read the files the atomic writes make: files that hold secrets and everything in
// the program folder are the user's alone; other files get the umask's mode.
#include "platform/AtomicFile.h"
#include "support/ScopedTestFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Gives the permission bits together with the set-ID and sticky bits, or -1 if the path cannot be
// examined, so a missing file never matches an expected mode.
int modeOf(const QString& path)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The umask of the test, so that the mode of a shared file is known.
class ScopedUmask final
{
public:
    // umask sets the new mask and returns the old one in a single call. The mask belongs to the
    // whole process, so the destructor must put it back for the tests that follow.
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

enum class Writer
{
    Whole,
    OwnerOnly,
    InPieces,
    Staged
};

// Sends the same bytes through one of the four ways of writing, so that one test body can cover
// them all. True means the file is in place under its final name.
bool writeWith(Writer writer, const QString& path, const QByteArray& bytes)
{
    switch (writer) {
    case Writer::Whole:
        return WriteFileAtomically(path, bytes);
    case Writer::OwnerOnly:
        return WriteFileAtomicallyOwnerOnly(path, bytes);
    case Writer::InPieces:
        // The sink gets everything as one piece, and its result is handed back so that a failed
        // write is reported.
        return WriteFileAtomicallyInPieces(
            path, [&bytes](const FileChunkSink& sink) { return sink(bytes); });
    // The staged way has two steps: the constructor writes the bytes and commit puts them in
    // place, so commit is tried only if the writing worked.
    case Writer::Staged: {
        StagedFile file(path, bytes);
        return file.written() && file.commit();
    }
    }
    return false;
}
} // namespace

// Lets the enum travel through the test data table, which stores its values as QVariant.
Q_DECLARE_METATYPE(Writer)

class tst_AtomicFile final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modeOfWrittenFiles_data();
    void modeOfWrittenFiles();
    void stagedFileLeavesOldFileUntilCommit();
    void userOnlyFolders();
};

// The modes are octal. With the umask 022 an ordinary file gets 0666 less 022, which is 0644. The
// 0600 rows are private because of their folder or because of the writer used.
void tst_AtomicFile::modeOfWrittenFiles_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("program folder") << Writer::Whole << true << "grid.grd" << 0600;
    QTest::newRow("below the program folder, in pieces")
        << Writer::InPieces << true << "sub/gridNon.grd" << 0600;
    QTest::newRow("elsewhere") << Writer::Whole << false << "export.htm" << 0644;
    QTest::newRow("elsewhere, in pieces") << Writer::InPieces << false << "export.csv" << 0644;
    QTest::newRow("secret, elsewhere") << Writer::OwnerOnly << false << "gridPass.grd" << 0600;
    QTest::newRow("archive file, elsewhere") << Writer::Staged << false << "name.AR6" << 0600;
}

void tst_AtomicFile::modeOfWrittenFiles()
{
    QFETCH(Writer, writer);
    QFETCH(bool, inProgramFolder);
    QFETCH(QString, name);
    QFETCH(int, mode);
    const ScopedUmask mask(022);
    ScopedTestFolders folders;
    QTemporaryDir elsewhere;
    const QString base = inProgramFolder ? folders.homePath() : elsewhere.path();
    const QString path = base + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Makes sure the row really tests the folder it claims to, since the expected mode depends on
    // it.
    QCOMPARE(IsInProgramFolder(path), inProgramFolder);

    QVERIFY(writeWith(writer, path, "first"));
    QCOMPARE(modeOf(path), mode);
    // A file an older version left readable by everyone becomes the user's at its next write.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther));
    QVERIFY(writeWith(writer, path, "second"));
    // Rows with a shared mode are left out: the permissions set above are 0644 already, so a
    // comparison would show nothing.
    if (mode == 0600)
        QCOMPARE(modeOf(path), 0600);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
             QStringList{QFileInfo(path).fileName()});
}

// The staged bytes stay apart from the real file until commit. An object destroyed without a
// commit leaves the old contents and no extra file in the listing.
void tst_AtomicFile::stagedFileLeavesOldFileUntilCommit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Backup1.arb"));
    QVERIFY(WriteFileAtomically(path, "old"));
    {
        StagedFile staged(path, "new");
        QVERIFY(staged.written());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Backup1.arb")});

    // The folder "missing" does not exist, so the bytes cannot be written, and commit must then
    // report failure too.
    StagedFile unwritable(dir.filePath(QStringLiteral("missing/Backup1.arb")), "x");
    QVERIFY(!unwritable.written());
    QVERIFY(!unwritable.commit());
}

void tst_AtomicFile::userOnlyFolders()
{
    const ScopedUmask mask(022);
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("existing"));
    QVERIFY(QDir().mkdir(existing));
    // Noted before the call, to show later that a folder which was already there keeps its mode.
    const int existingMode = modeOf(existing);
    const QString deep = existing + QStringLiteral("/orvenda/data");
    // Two levels are missing here, and both must become 0700. Under the umask 022 a plain mkdir
    // would leave them open to others.
    QVERIFY(MakeUserOnlyFolder(deep));
    QCOMPARE(modeOf(existing + QStringLiteral("/orvenda")), 0700);
    QCOMPARE(modeOf(deep), 0700);
    QCOMPARE(modeOf(existing), existingMode);
    // A folder that exists already counts as success, so the call can be repeated.
    QVERIFY(MakeUserOnlyFolder(deep));

    QVERIFY(WriteFileAtomically(dir.filePath(QStringLiteral("file")), "x"));
    // A plain file stands where a parent folder is needed, so nothing can be made below it.
    QVERIFY(!MakeUserOnlyFolder(dir.filePath(QStringLiteral("file/below"))));
}

QTEST_GUILESS_MAIN(tst_AtomicFile)
#include "tst_AtomicFile.moc"
