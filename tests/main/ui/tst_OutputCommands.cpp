/*
 * Triggers the export, print and year view actions of a real main window and checks what comes
 * out: the files written, the shell's log of opened files and the message boxes. init() builds a
 * new window on copied task files before each test, and cleanup() takes everything down in
 * reverse. Save dialogs are replaced by a scripted Pickers instance that a test loads with paths,
 * while modal windows are answered by a handler registered before the action is triggered.
 */
#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "main/ui/OutputCommands.h"
#include "output/ui/PrintRangeDialog.h"
#include "output/ui/TablePrinter.h"
#include "output/ui/YearViewWindow.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Pickers.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/FindControl.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A file that cannot be opened reads as empty, so a missing export fails the comparison that
// follows.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Save dialogs answer with the next path given; font dialogs keep the font.
class ScriptedPickers final : public Pickers
{
public:
    // Answers in the order they will be used, one per save dialog; an empty list means the user
    // cancels.
    QStringList paths;
    QStringList captions;
    std::optional<QString> openFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(QWidget*, const QString& caption, const QString& path,
                                        const QString&) override
    {
        // Recorded before the cancel check, so a cancelled dialog counts as well. The folder is
        // left out, giving for example "Save as comma-delimited|tasks.txt".
        captions << caption + QLatin1Char('|') + QFileInfo(path).fileName();
        if (paths.isEmpty())
            return std::nullopt;
        return paths.takeFirst();
    }
    std::optional<QFont> font(QWidget*, const QFont& initial, const QString&) override
    {
        return initial;
    }
    std::optional<QColor> color(QWidget*, const QColor& initial) override { return initial; }
};

} // namespace

class tst_OutputCommands final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The files, formats, settings and pickers must be in place before the window is built,
    // because loadAndBuild() and the later actions work from them.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2007, 1, 1), QTime(10, 0)));
        for (const char* name : {"grid.grd", "gridNon.grd"}) {
            const QString target = m_env->homeFile(QLatin1String(name));
            QVERIFY(QFile::copy(fixture(QStringLiteral("startup/") + QLatin1String(name)), target));
            // The copy inherits the permissions of the test data, which may be read-only, and the
            // window has to be able to save.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        LocaleFormats formats;
        formats.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        LocaleFormats::setCurrent(formats);
        SettingsStore settings;
        write(settings, Opt::Days, 0);
        auto pickers = std::make_unique<ScriptedPickers>();
        // Taken before the move: Pickers owns the object from then on, and this pointer is good
        // until cleanup() replaces the instance.
        m_pickers = pickers.get();
        Pickers::setInstance(std::move(pickers));
        m_window = std::make_unique<MainWindow>(m_filter, m_options);
        QVERIFY(m_window->loadAndBuild());
        m_window->show();
    }
    void cleanup()
    {
        // The window goes first, while the pickers and the environment it was built with still
        // exist.
        m_window.reset();
        Pickers::setInstance(nullptr);
        // Undoes the PDF output of rangePrintToPdf(), even when that test stopped at a failed
        // check.
        TablePrinter::Output::setInstance(nullptr);
        m_env.reset();
    }

    void rangeExportWritesTheStore()
    {
        // Typed without an extension: the export adds ".txt" itself.
        const QString path = m_env->homeFile(QStringLiteral("out put"));
        m_pickers->paths << path;
        onModal<PrintRangeDialog>([](PrintRangeDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Export all tasks"));
            dialog->accept();
        });
        QVERIFY(m_window->actions().exportDailyCsv->isEnabled());
        m_window->actions().exportDailyCsv->trigger();
        QCOMPARE(m_pickers->captions, QStringList{"Save as comma-delimited|tasks.txt"});
        const QByteArray csv = bytesOf(path + QStringLiteral(".txt"));
        // The note holds a vertical tab after "Team stand-up" where a CR LF would break the row,
        // and the field is quoted. The literal must end right after \x0b, as following hex digits
        // would join the escape.
        QVERIFY2(csv.startsWith("Date,Time,Category,What,Done,Alarm\r\n"
                                "29/12/2006,10:00,Work,Send the report,Yes,-\r\n"
                                "01/01/2007,09:00,Work,\"Team stand-up\x0b"),
                 csv.left(200).constData());
        // One CR LF per row, the heading included, which holds because no field contains that
        // pair.
        QCOMPARE(csv.count("\r\n"), m_window->output().printTable().rowCount());
        // Unlike the HTML export, this one does not open its file.
        QVERIFY(m_env->shell().log().isEmpty());
    }

    void todoHtmlExportOpensTheFile()
    {
        const QString path = m_env->homeFile(QStringLiteral("todo.htm"));
        m_pickers->paths << path;
        m_window->actions().exportTodoHtml->trigger();
        QVERIFY(bytesOf(path).startsWith(
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n"));
        QCOMPARE(m_env->shell().log(), QStringList{QStringLiteral("open ") + path});
    }

    void cancelledSaveWritesNothing()
    {
        // No path was queued, so the save dialog returns nothing: it is asked once and no message
        // follows.
        m_window->actions().exportTodoCsv->trigger();
        QCOMPARE(m_pickers->captions.size(), 1);
        QVERIFY(m_env->boxes().texts().isEmpty());
    }

    void rangePrintToPdf()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString pdf = m_env->homeFile(QStringLiteral("print.pdf"));
        // Replaces the printer before the action runs, so the pages end up in a file that can be
        // read back.
        TablePrinter::Output::setInstance(std::make_unique<TablePrinter::PdfOutput>(pdf));
        onModal<PrintRangeDialog>([](PrintRangeDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Print all tasks"));
            QVERIFY(findControl<QPushButton>(*dialog, "btFont")->isVisible());
            dialog->accept();
        });
        m_window->actions().printRange->trigger();
        QProcess process;
        // The "-" sends the extracted text to standard output instead of a file.
        process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("All tasks including the To-do list")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Dentist")));
        QVERIFY(text.contains(QStringLiteral("To-do")));
        QCOMPARE(m_window->output().printTable().rowCount(), 2);
    }

    void yearViewPrints()
    {
        onModal<YearViewWindow>([](YearViewWindow* view) {
            QVERIFY(view->m_printButton->isVisible());
            // Closes the view again; the test goes no further than the print button being visible.
            view->reject();
        });
        m_window->actions().twelveMonthCalendar->trigger();
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Not owned; see init().
    ScriptedPickers* m_pickers = nullptr;
    FilterState m_filter;
    OptionValues m_options;
    // Declared last so that it is destroyed before the filter and options it was given.
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(tst_OutputCommands)
#include "tst_OutputCommands.moc"
