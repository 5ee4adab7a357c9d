// The notes panel and the date heading stay readable under the desktop's own dark theme: the
// GTK platform theme with Adwaita:dark, what a GNOME user with a dark theme gets. Runs on an X
// server with that theme (see tests/CMakeLists.txt); skips where the theme is not there.
#include "main/ui/MainWindow.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/TestEnvironment.h"
#include "tasks/ui/NotesEdit.h"
#include "widgets/Contrast.h"
#include "widgets/ShadowLabel.h"

#include <QFile>
#include <QTableView>
#include <QTextCursor>
#include <QtTest>

#include <algorithm>

namespace {
// The contrast of the letters as they are painted, as a reader meets it: the contrast with
// the background that the strongest quarter of the letters' pixels reach (the edges of letters
// come out fainter than their colour, so a colour just at the limit reads below it).
double paintedContrast(QWidget* widget, const QRect& area, const QColor& background)
{
    const QImage image = widget->grab(area).toImage();
    QList<double> letters;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const double r = Contrast::ratio(QColor(image.pixel(x, y)), background); r > 1.1)
                letters.append(r);
    if (letters.isEmpty())
        return 1.0;
    std::sort(letters.begin(), letters.end());
    return letters.at(static_cast<qsizetype>(letters.size() * 0.75));
}
} // namespace

class tst_DarkDesktopTheme final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void notesAndHeadingReadable_data();
    void notesAndHeadingReadable();
};

void tst_DarkDesktopTheme::initTestCase()
{
    const QPalette palette = QApplication::palette();
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (theme.isEmpty() || Contrast::textOn(palette.color(QPalette::Window)) != Qt::white)
        QSKIP("needs a dark platform theme (QT_QPA_PLATFORMTHEME=gtk3, GTK_THEME=Adwaita:dark)");
    qInfo() << "window" << palette.color(QPalette::Window).name() << "base"
            << palette.color(QPalette::Base).name() << "text"
            << palette.color(QPalette::Text).name() << "button"
            << palette.color(QPalette::Button).name();
}

void tst_DarkDesktopTheme::notesAndHeadingReadable_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("done");
    QTest::newRow("task not done, on light yellow") << "Team stand-up" << false;
    QTest::newRow("task done, on the button face") << "Lunch with Anna" << true;
}

void tst_DarkDesktopTheme::notesAndHeadingReadable()
{
    QFETCH(QString, what);
    QFETCH(bool, done);
    TestEnvironment env(QDateTime(QDate(2007, 1, 1), QTime(10, 0)));
    {
        SettingsStore settings;
        write(settings, Opt::Days, 0);
    }
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        const QString path = env.homeFile(QLatin1String(name));
        QVERIFY(QFile::copy(fixture(QStringLiteral("startup/") + QLatin1String(name)), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* grid = window.findChild<QTableView*>(QStringLiteral("gridDay"));
    grid->setFocus();
    const QModelIndexList found = grid->model()->match(grid->model()->index(0, 2), Qt::DisplayRole,
                                                       what, 1, Qt::MatchStartsWith);
    QVERIFY(!found.isEmpty());
    grid->selectRow(found.first().row());
    QCoreApplication::processEvents();

    // The first line of the notes, without the text cursor (the list has the focus).
    auto* memo = window.findChild<NotesEdit*>(QStringLiteral("memWhat"));
    QVERIFY(memo->isVisible());
    QVERIFY(!memo->hasFocus());
    const QColor memoBase = memo->palette().color(QPalette::Base);
    QCOMPARE(memoBase == QColor(248, 252, 201), !done);
    const QRect line = memo->cursorRect(QTextCursor(memo->document()));
    const double notes = paintedContrast(
        memo->viewport(), QRect(0, line.top(), memo->viewport()->width(), line.height()), memoBase);
    auto* heading = window.findChild<ShadowLabel*>(QStringLiteral("lblDate"));
    const double date = paintedContrast(heading, heading->rect(),
                                        heading->palette().color(heading->backgroundRole()));
    qInfo() << "notes" << notes << "on" << memoBase.name() << "heading" << date;
    QVERIFY2(notes >= Contrast::MinimumRatio, qPrintable(QString::number(notes)));
    QVERIFY2(date >= Contrast::MinimumRatio, qPrintable(QString::number(date)));
}

QTEST_MAIN(tst_DarkDesktopTheme)
#include "tst_DarkDesktopTheme.moc"
