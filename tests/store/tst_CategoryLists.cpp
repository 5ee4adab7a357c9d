/*
 * Exercises the category list in its three places: the list file, the file of ticked categories
 * and the FilterState in memory. Lists are written to a temporary home folder, loaded or changed
 * through CategoryLists, and then compared as bytes on disk or as a short text of names and ticks.
 * An absent ticked file and an empty one mean opposite things, all ticked and none ticked, and
 * several tests depend on keeping them apart. The folder is found through an environment variable,
 * so init() has to set it before any path is asked for.
 */
#include "store/CategoryFile.h"
#include "store/CategoryLists.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Categories = QList<FilterState::Category>;

// Returns a marker text for a file that cannot be opened, so that a missing file does not compare
// equal to an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed QVERIFY leaves only this helper, not the calling test. The bytes reach the disk when
// the QFile is closed by its destructor on return.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Writes a tick as "+" and its absence as "-", so order, spelling and ticks are compared in one
// text such as "Work- Home+". No categories give an empty text.
QString describe(const Categories& categories)
{
    QStringList out;
    for (const FilterState::Category& c : categories)
        out.append(c.text + (c.ticked ? QStringLiteral("+") : QStringLiteral("-")));
    return out.join(QLatin1Char(' '));
}

} // namespace

class tst_CategoryLists final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test row, giving each an empty folder. The variable redirects
    // CategoryFile::listPath() and tickedPath() there.
    void init();
    void cleanup();

    void inUseMessage_data();
    void inUseMessage();

    void fromBytes_data();
    void fromBytes();
    void fileRoundTrip();
    void lfOnlyFixture();
    void missingFile();
    void failedWriteThrows();

    void rebuild();
    void editorHelpers();

    void loadUpFilterLists_data();
    void loadUpFilterLists();
    void updateFilterList();
    void editorCategoryTickedForTheRunOnly_data();
    void editorCategoryTickedForTheRunOnly();

private:
    // Owned for one test row at a time; resetting it deletes the folder with its files.
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_CategoryLists::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("ORVENDA_HOME", m_home->path().toUtf8());
}

void tst_CategoryLists::cleanup()
{
    // The variable is cleared before the folder goes, so it never names a folder that has been
    // deleted.
    qunsetenv("ORVENDA_HOME");
    m_home.reset();
}

// The message is empty when nothing is in use. Otherwise the used categories come first, and a
// second part follows only if some selected ones are free. Singular or plural is chosen for each
// part by its own count: Home used, Art and Work free gives "category" and then "categories".
void tst_CategoryLists::inUseMessage_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<QString>("message");

    QTest::newRow("none in use") << QStringList{"Home", "Work"} << QStringList{} << QString();
    QTest::newRow("one in use") << QStringList{"Work"} << QStringList{"Work"}
                                << "The following category: \"Work\" is in use and cannot be "
                                   "deleted. ";
    QTest::newRow("several in use")
        << QStringList{"Home", "Shop", "Work"} << QStringList{"Home", "Shop", "Work"}
        << "The following categories: \"Home, Shop, Work\" are in use and cannot be deleted. ";
    QTest::newRow("one in use, one free")
        << QStringList{"Home", "Work"} << QStringList{"Work"}
        << "The following category: \"Work\" is in use and cannot be deleted. \r\r"
           "The following category may be deleted: \"Home\". Try reselecting.";
    QTest::newRow("one in use, several free")
        << QStringList{"Art", "Home", "Work"} << QStringList{"Home"}
        << "The following category: \"Home\" is in use and cannot be deleted. \r\r"
           "The following categories may be deleted: \"Art, Work\". Try reselecting.";
    QTest::newRow("several in use, one free")
        << QStringList{"Art", "Home", "Work"} << QStringList{"Art", "Work"}
        << "The following categories: \"Art, Work\" are in use and cannot be deleted. \r\r"
           "The following category may be deleted: \"Home\". Try reselecting.";
}

void tst_CategoryLists::inUseMessage()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, used);
    QFETCH(QString, message);
    QStringList asked;
    const QString text =
        CategoryLists::CategoriesInUseMessage(selected, [&](const QString& category) {
            // Records the calls, so the comparison at the end shows that each selected category is
            // asked about once and in the order of selection, even after one has been found in
            // use.
            asked.append(category);
            return used.contains(category);
        });
    QCOMPARE(text, message);
    QCOMPARE(asked, selected);
}

// CR LF, a single CR and a single LF all end a line. Lines without characters are dropped, but a
// line of two blanks is a category and stays.
void tst_CategoryLists::fromBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("CR LF") << QByteArray("Work\r\nHome\r\n") << QStringList{"Work", "Home"};
    QTest::newRow("no final line end") << QByteArray("Work\r\nHome") << QStringList{"Work", "Home"};
    QTest::newRow("CR only") << QByteArray("Work\rHome\r") << QStringList{"Work", "Home"};
    QTest::newRow("empty lines skipped, blanks kept")
        << QByteArray("\r\nWork\r\n\r\n  \r\n\n") << QStringList{"Work", "  "};
    // The byte E9 followed by a line end is not valid UTF-8, so it is read as Windows-1252 and
    // gives "é". The next row has the same letter as the UTF-8 pair C3 A9.
    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9\r\n") << QStringList{"Café"};
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9\r\n") << QStringList{"Café"};
}

void tst_CategoryLists::fromBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(CategoryFile::fromBytes(bytes), lines);
}

void tst_CategoryLists::fileRoundTrip()
{
    const QStringList lines{"Work", "Café", "  ", "Home & Garden"};
    // Writing uses UTF-8 and ends every line with CR LF, the last one included.
    CategoryFile::write(CategoryFile::listPath(), lines);
    QCOMPARE(CategoryFile::listPath(), m_home->filePath("category.xxx"));
    QCOMPARE(fileBytes(CategoryFile::listPath()),
             QByteArray("Work\r\nCaf\xc3\xa9\r\n  \r\nHome & Garden\r\n"));
    QCOMPARE(CategoryFile::read(CategoryFile::listPath()), std::optional<QStringList>(lines));

    // An empty list still creates a file, of zero bytes, and reading it gives an empty list
    // instead of no value. For the ticked file this is how "nothing ticked" is stored.
    CategoryFile::write(CategoryFile::tickedPath(), {});
    QCOMPARE(fileBytes(m_home->filePath("category.yyy")), QByteArray());
    QCOMPARE(CategoryFile::read(CategoryFile::tickedPath()),
             std::optional<QStringList>(QStringList{}));
}

void tst_CategoryLists::lfOnlyFixture()
{
    const QString path = QStringLiteral(ORVENDA_TEST_DATA "/categories/lf_only.xxx");
    const QStringList expected{"Work", "Home", "Café", "  ", "Errands"};
    QCOMPARE(CategoryFile::readOrEmpty(path), expected);

    QStringList combo{"Old"};
    // FillCombo replaces the earlier items and sorts the new ones, while readOrEmpty() above keeps
    // the order of the file. The blank category sorts first.
    CategoryLists::FillCombo(combo, path);
    QCOMPARE(combo, (QStringList{"  ", "Café", "Errands", "Home", "Work"}));
}

void tst_CategoryLists::missingFile()
{
    const QString path = m_home->filePath("category.xxx");
    // read() reports a missing file as no value, whereas readOrEmpty() gives the same result for
    // missing and empty.
    QVERIFY(!CategoryFile::read(path).has_value());
    QVERIFY(CategoryFile::readOrEmpty(path).isEmpty());

    QStringList combo{"Kept"};
    CategoryLists::FillCombo(combo, path);
    // A combo keeps its items when the file yields no lines. That holds for a missing file and
    // also for the one written next, which has nothing but a line end.
    QCOMPARE(combo, QStringList{"Kept"});
    writeBytes(path, "\r\n");
    CategoryLists::FillCombo(combo, path);
    QCOMPARE(combo, QStringList{"Kept"});
}

void tst_CategoryLists::failedWriteThrows()
{
    // The folder "none" does not exist and is not created by write(), so opening the file fails.
    const QString missingFolder = m_home->filePath("none/category.xxx");
    try {
        CategoryFile::write(missingFolder, {"Work"});
        QFAIL("no FileError");
    } catch (const FileError& error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot Create ") + missingFolder);
    }
}

void tst_CategoryLists::rebuild()
{
    // Row 0 is the header, so the eight appended tasks take rows 1 to 8.
    GridTable store(StoreColumn::Count, 1);
    for (const char* category : {"Work", "", " ", "home", "Garden", "work", "Garden", "Home"}) {
        const int row = store.appendRow();
        store.setCell(StoreColumn::Category, row, QString::fromUtf8(category));
    }
    // Empty and blank texts are skipped, and case is ignored both against the known list and among
    // the tasks. "home" and "Home" match the known "Home", "work" repeats "Work", the second
    // "Garden" repeats the first; "Work" and "Garden" remain in order of appearance.
    const QStringList added = CategoryLists::RebuildAdditions(store, {"Home"});
    QCOMPARE(added, (QStringList{"Work", "Garden"}));
    QCOMPARE(CategoryLists::RebuildMessage(added),
             QStringLiteral("The following categories were added: \" Work, Garden\"."));
    // A table with just its header row adds nothing, so the header is not taken for a task.
    QCOMPARE(CategoryLists::RebuildAdditions(GridTable(StoreColumn::Count, 1), {}), QStringList{});
    QCOMPARE(CategoryLists::RebuildMessage({}),
             QStringLiteral("No existing categories were added."));
}

void tst_CategoryLists::editorHelpers()
{
    const QString path = CategoryFile::listPath();
    QStringList items{"Work"};

    // An entry that is there already in another case, or is empty, returns false and leaves the
    // disk untouched; the list file does not even exist afterwards.
    QVERIFY(!CategoryLists::UpdateComboBox(items, QStringLiteral("WORK"), path));
    QVERIFY(!CategoryLists::UpdateComboBox(items, QString(), path));
    QVERIFY(!QFile::exists(path));

    QVERIFY(CategoryLists::UpdateComboBox(items, QStringLiteral("Home"), path));
    QVERIFY(CategoryLists::UpdateComboBox(items, QStringLiteral("  "), path));
    QCOMPARE(items, (QStringList{"Work", "Home", "  "}));
    // The whole combo is written, not just the new entry: "Work" was only in memory until now and
    // still appears first.
    QCOMPARE(fileBytes(path), QByteArray("Work\r\nHome\r\n  \r\n"));

    FilterState filter;
    filter.setCategories({{QStringLiteral("Work"), false}});
    // The filter refuses blank texts and bare line ends, although the combo above accepted two
    // blanks.
    QVERIFY(!CategoryLists::AddNewCategoryToSelectedFile(filter, QStringLiteral("  ")));
    QVERIFY(!CategoryLists::AddNewCategoryToSelectedFile(filter, QStringLiteral("\r\n")));
    QVERIFY(!CategoryLists::AddNewCategoryToSelectedFile(filter, QStringLiteral("work")));
    QVERIFY(CategoryLists::AddNewCategoryToSelectedFile(filter, QStringLiteral("Home")));
    // A new category is appended and ticked at once, but in memory only. No ticked file is
    // created, which the check after this one confirms.
    QCOMPARE(describe(filter.categories()), QStringLiteral("Work- Home+"));
    QVERIFY(!QFile::exists(CategoryFile::tickedPath()));
}

void tst_CategoryLists::loadUpFilterLists_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("ticked");
    QTest::addColumn<QString>("categories");

    // Stands for "do not create the file", because an empty QByteArray already means a file with
    // no content.
    const QByteArray none("<none>");
    QTest::newRow("no files") << none << none << QString();
    QTest::newRow("no ticked file: all ticked")
        << QByteArray("Work\r\nHome\r\n") << none << "Work+ Home+";
    // "home" ticks "Home" regardless of case and the listed spelling is kept. "Gone" is ticked but
    // not listed, so it does not appear.
    QTest::newRow("ticked file, case ignored") << QByteArray("Work\r\nHome\r\nShop\r\n")
                                               << QByteArray("home\nGone\n") << "Work- Home+ Shop-";
    QTest::newRow("empty ticked file: none ticked")
        << QByteArray("Work\r\nHome\r\n") << QByteArray() << "Work- Home-";
    QTest::newRow("ticked file without list") << none << QByteArray("Work\r\n") << QString();
}

void tst_CategoryLists::loadUpFilterLists()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, ticked);
    QFETCH(QString, categories);
    if (list != "<none>")
        writeBytes(CategoryFile::listPath(), list);
    if (ticked != "<none>")
        writeBytes(CategoryFile::tickedPath(), ticked);

    FilterState filter;
    // Loading replaces the categories completely, so "Stale" must vanish even when there are no
    // files. The done setting belongs to the same object but has to stay as it was.
    filter.setCategories({{QStringLiteral("Stale"), false}});
    filter.setDone(false);
    CategoryLists::LoadUpFilterLists(filter);
    QCOMPARE(describe(filter.categories()), categories);
    QVERIFY(!filter.done());
}

void tst_CategoryLists::updateFilterList()
{
    FilterState filter;
    filter.setCategories({{QStringLiteral("Home"), true},
                          {QStringLiteral("Old"), true},
                          {QStringLiteral("Work"), false},
                          {QStringLiteral("Zoo"), false}});

    // The last argument names what was deleted. "OLD" removes "Old" regardless of case and
    // "Missing" has no effect. "home" is known already, so "Home" keeps its spelling, place and
    // tick; "Art" is new and goes to the end, ticked. Both files are then written from the result.
    CategoryLists::UpdateFilterList(filter, {"Art", "home", "Work", "Zoo"}, {"OLD", "Missing"});

    QCOMPARE(describe(filter.categories()), QStringLiteral("Home+ Work- Zoo- Art+"));
    QCOMPARE(fileBytes(CategoryFile::tickedPath()), QByteArray("Home\r\nArt\r\n"));
    QCOMPARE(fileBytes(CategoryFile::listPath()), QByteArray("Home\r\nWork\r\nZoo\r\nArt\r\n"));

    // A deleted text that is listed again (deleted, then added back) stays, ticked.
    CategoryLists::UpdateFilterList(filter, {"Work"}, {"work"});
    QCOMPARE(describe(filter.categories()), QStringLiteral("Home+ Zoo- Art+ Work+"));
}

// The new category is not written to the ticked file. If that file exists, a restart finds no tick
// for "Garden"; if it does not, everything listed is ticked, "Garden" too.
void tst_CategoryLists::editorCategoryTickedForTheRunOnly_data()
{
    QTest::addColumn<bool>("tickedFileExists");
    QTest::addColumn<bool>("tickedAfterRestart");
    QTest::newRow("ticked file exists") << true << false;
    QTest::newRow("no ticked file") << false << true;
}

void tst_CategoryLists::editorCategoryTickedForTheRunOnly()
{
    QFETCH(bool, tickedFileExists);
    QFETCH(bool, tickedAfterRestart);
    writeBytes(CategoryFile::listPath(), "Home\r\nWork\r\n");
    if (tickedFileExists)
        writeBytes(CategoryFile::tickedPath(), "Home\r\n");
    // Taken before the editor steps. Without a ticked file this is the marker for a missing file,
    // so the later comparison also shows that none was created.
    const QByteArray tickedBefore = fileBytes(CategoryFile::tickedPath());

    FilterState filter;
    CategoryLists::LoadUpFilterLists(filter);
    QStringList combo;
    CategoryLists::FillCombo(combo, CategoryFile::listPath());

    // The editor's OK with a new category.
    const QString category = QStringLiteral("Garden");
    QVERIFY(CategoryLists::AddNewCategoryToSelectedFile(filter, category));
    // This call puts "Garden" into the list file. Without it the restarted filter would not know
    // the category at all.
    QVERIFY(CategoryLists::UpdateComboBox(combo, category, CategoryFile::listPath()));
    QVERIFY(filter.categories().constLast().ticked);
    QVERIFY(filter.PassesFilter(QStringLiteral("No"), category));
    QCOMPARE(fileBytes(CategoryFile::tickedPath()), tickedBefore);

    // A second, fresh filter read from the same files plays the part of the next program start.
    FilterState restarted;
    CategoryLists::LoadUpFilterLists(restarted);
    const int index = restarted.indexOf(category);
    // Ends the test if the category was not found, so at() below is not called with a negative
    // index.
    QVERIFY(index >= 0);
    QCOMPARE(restarted.categories().at(index).ticked, tickedAfterRestart);
    QCOMPARE(restarted.PassesFilter(QStringLiteral("No"), category), tickedAfterRestart);
}

QTEST_GUILESS_MAIN(tst_CategoryLists)
#include "tst_CategoryLists.moc"
