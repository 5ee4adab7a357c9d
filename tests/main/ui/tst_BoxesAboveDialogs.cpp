// Every message box stands above the dialog that raised it, belongs to it (so the desktop
// keeps it on top and hands it the keyboard), stays on top with a dialog that stays on top,
// and leaves that dialog open and usable when it closes. The desktop's own boxes are used
// here, not the recorder.
#include "alarms/DailyAlarms.h"
#include "alarms/ui/DailyAlarmsDialog.h"
#include "alarms/ui/SoundFileDialog.h"
#include "importing/ui/OutlookImportDialog.h"
#include "output/WebCalendar.h"
#include "output/ui/WebCalendarDialog.h"
#include "platform/ui/DesktopMessageBoxes.h"
#include "settings/OptionValues.h"
#include "settings/ui/OptionsDialog.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/TaskStore.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {
// What a box looked like while it was up.
struct SeenBox
{
    QString text;
    // Kept for comparing addresses only: the dialog may be gone by the time a test looks at the
    // record.
    QWidget* owner = nullptr;
    // Copied as text while the owner is alive, so it can still be checked after that dialog has
    // been destroyed.
    QString ownerClass;
    // The tie between the native windows, which the window system acts on; the widget parent in
    // owner is a separate matter.
    QWindow* transientParent = nullptr;
    bool staysOnTop = false;
    bool modal = false;
};

// Watches for message boxes while a test runs, notes each and answers it with Return, as a
// user at the keyboard would.
class BoxWatcher final : public QObject
{
public:
    BoxWatcher()
    {
        // A modal box runs its own event loop, in which this timer keeps firing. That is how the
        // box gets answered while the code that raised it is still waiting.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Other modal dialogs fail the cast and are passed over. A box still visible at the
            // next tick is already in m_answered, so it is neither recorded nor answered twice.
            if (!box || !box->isVisible() || m_answered.contains(box))
                return;
            m_answered.append(box);
            SeenBox seen;
            seen.text = box->text();
            seen.owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            if (seen.owner)
                seen.ownerClass = QString::fromLatin1(seen.owner->metaObject()->className());
            // A widget has no window handle until its native window has been created.
            seen.transientParent =
                box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            seen.staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            seen.modal = box->isModal();
            boxes.append(seen);
            // Comes last, because Return presses the default button and closes the box, and
            // everything noted above must be read while it is up.
            QTest::keyClick(box, Qt::Key_Return);
        });
        m_timer.start();
    }
    QList<SeenBox> boxes;

private:
    QTimer m_timer;
    // QPointer turns null when a box is deleted, so a later box that happens to get the same
    // address is not taken for one already answered.
    QList<QPointer<QMessageBox>> m_answered;
};
} // namespace

class tst_BoxesAboveDialogs final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void soundFileErrorKeepsTheChooserAndTheOptionsUsable();
    void soundFileErrorOverTheDailyAlarms();
    void dialogsOwnTheirBoxes_data();
    void dialogsOwnTheirBoxes();

private:
    // Runs the step once the dialog's exec() is under way, then closes the dialog if the step
    // left it open.
    static void whenModal(QDialog& dialog, const std::function<void()>& step);
    static void checkOwnedBy(const SeenBox& box, QWidget* dialog);

    std::optional<TestEnvironment> m_env;
};

void tst_BoxesAboveDialogs::init()
{
    m_env.emplace(QDateTime(QDate(2007, 1, 2), QTime(10, 0)));
    // Set after the environment is built, so that the desktop's boxes are the ones in force when
    // the test starts.
    MessageBoxes::setInstance(std::make_unique<DesktopMessageBoxes>());
}

void tst_BoxesAboveDialogs::cleanup()
{
    MessageBoxes::setInstance(nullptr);
    m_env.reset();
}

void tst_BoxesAboveDialogs::whenModal(QDialog& dialog, const std::function<void()>& step)
{
    // Posted before the caller enters exec(), so it runs in the event loop of that exec(). The
    // step is captured by copy, since the std::function made from the caller's lambda is gone when
    // whenModal() returns; the dialog is captured by reference and must outlive its exec().
    QTimer::singleShot(0, &dialog, [&dialog, step] {
        QVERIFY(QApplication::activeModalWidget() == &dialog);
        step();
        // Without this, the caller's exec() would never return after a step that leaves the dialog
        // open.
        if (dialog.isVisible())
            dialog.reject();
    });
}

void tst_BoxesAboveDialogs::checkOwnedBy(const SeenBox& box, QWidget* dialog)
{
    QCOMPARE(box.owner, dialog);
    QVERIFY(box.modal);
    // Reads the dialog's native window, so the dialog must still exist when this is called.
    QCOMPARE(box.transientParent, dialog->windowHandle());
    // The flags must be equal, not both set: a box over an ordinary dialog must not stay on top
    // either.
    QCOMPARE(box.staysOnTop, dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void tst_BoxesAboveDialogs::soundFileErrorKeepsTheChooserAndTheOptionsUsable()
{
    BoxWatcher watcher;
    OptionValues values;
    OptionsDialog options(values);
    // Neither Accepted (1) nor Rejected (0), so the later check also shows that the chooser's
    // exec() came back.
    int chooserResult = -1;
    bool chooserOpenAfterBox = false;
    bool optionsTakeInputAfter = false;
    whenModal(options, [&] {
        SoundFileDialog chooser(&options);
        chooser.setFileName(m_env->homeFile(QStringLiteral("missing.wav")));
        // Posted ahead of chooser.exec() below, so the click happens once the chooser is up. Three
        // loops are then nested: the options dialog, the chooser and the box.
        QTimer::singleShot(0, &chooser, [&] {
            chooser.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
            // Once the box was answered, the chooser is still the dialog in use.
            QTimer::singleShot(20, &chooser, [&] {
                chooserOpenAfterBox =
                    chooser.isVisible() && QApplication::activeModalWidget() == &chooser;
                chooser.reject();
            });
        });
        chooserResult = chooser.exec();
        // Back in the options dialog, which takes clicks again.
        auto* box = options.findChild<QCheckBox*>(QStringLiteral("cbShadow"));
        const bool before = box->isChecked();
        // Clicks near the left edge, on the check mark. The default position is the middle of the
        // widget, which in a wide check box can lie beyond the label, where a click does nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        optionsTakeInputAfter =
            QApplication::activeModalWidget() == &options && box->isChecked() != before;
    });
    options.exec();
    // Exactly one box: the error must not be raised a second time when the chooser is rejected.
    QCOMPARE(watcher.boxes.size(), 1);
    QVERIFY(watcher.boxes.at(0).text.contains(QStringLiteral("does not exist")));
    QVERIFY(chooserOpenAfterBox);
    QCOMPARE(chooserResult, int(QDialog::Rejected));
    QVERIFY(optionsTakeInputAfter);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_BoxesAboveDialogs::soundFileErrorOverTheDailyAlarms()
{
    // Both dialogs stay on top: the box must stay above the chooser, not fall behind it.
    BoxWatcher watcher;
    DailyAlarms table;
    DailyAlarmsDialog daily(table);
    // Remembers the chooser already handled, as the timer below ticks every 5 ms while it stays
    // open.
    QPointer<SoundFileDialog> shownChooser;
    // Here the daily alarms dialog opens the chooser itself, so the test has no pointer to it and
    // the timer below has to find it as the active modal widget.
    whenModal(daily, [&] { daily.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); });
    QTimer spot;
    spot.setInterval(5);
    connect(&spot, &QTimer::timeout, &daily, [&] {
        auto* chooser = qobject_cast<SoundFileDialog*>(QApplication::activeModalWidget());
        if (!chooser || chooser == shownChooser)
            return;
        shownChooser = chooser;
        chooser->findChild<QLineEdit*>(QStringLiteral("Edit1"))
            ->setText(m_env->homeFile(QStringLiteral("missing.mp3")));
        // Posted, so the timer's handler has returned before the click that raises the box. If the
        // chooser is deleted first, the call is dropped.
        QTimer::singleShot(0, chooser, [chooser] {
            chooser->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
            QVERIFY(chooser->isVisible());
            // Ends the chooser, which lets the click on BitBtn1 return; whenModal() then closes
            // the daily alarms dialog.
            chooser->reject();
        });
    });
    spot.start();
    daily.exec();
    spot.stop();
    QCOMPARE(watcher.boxes.size(), 1);
    // Shows that the dialog underneath does stay on top, without which the same check on the box
    // would say little.
    QVERIFY(daily.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(watcher.boxes.at(0).staysOnTop);
    QVERIFY(watcher.boxes.at(0).modal);
    QCOMPARE(watcher.boxes.at(0).ownerClass, QStringLiteral("SoundFileDialog"));
}

void tst_BoxesAboveDialogs::dialogsOwnTheirBoxes_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("daily alarms, enabled row without a text") << "DailyAlarmsDialog";
    QTest::newRow("sound file chooser") << "SoundFileDialog";
    QTest::newRow("web calendar without a file name") << "WebCalendarDialog";
    QTest::newRow("Outlook import with nothing ticked") << "OutlookImportDialog";
}

void tst_BoxesAboveDialogs::dialogsOwnTheirBoxes()
{
    QFETCH(QString, dialog);
    BoxWatcher watcher;
    // These are declared before the window because some of the dialogs are constructed from them;
    // locals are destroyed in reverse order, so the dialog goes first.
    FilterState filter;
    TaskStore tasks(filter);
    GridTable store(6, 1);
    WebCalendar calendar(store, filter, {}, QDate(2007, 1, 2));
    DailyAlarms table;
    std::unique_ptr<QDialog> window;
    // Set together with the window in each branch: what to do in that dialog to make it complain.
    std::function<void()> raise;
    if (dialog == QLatin1String("DailyAlarmsDialog")) {
        window = std::make_unique<DailyAlarmsDialog>(table);
        raise = [&window] {
            window->findChild<QCheckBox*>(QStringLiteral("cb1OK"))->setChecked(true);
            window->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
        };
    } else if (dialog == QLatin1String("SoundFileDialog")) {
        window = std::make_unique<SoundFileDialog>();
        raise = [this, &window] {
            window->findChild<QLineEdit*>(QStringLiteral("Edit1"))
                ->setText(m_env->homeFile(QStringLiteral("missing.wav")));
            window->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
        };
    } else if (dialog == QLatin1String("WebCalendarDialog")) {
        window = std::make_unique<WebCalendarDialog>(calendar, QDate(2007, 1, 2), false);
        raise = [&window] {
            // The file name is cleared after the choice of period and just before publishing, so
            // it is empty at the click.
            window->findChild<QRadioButton*>(QStringLiteral("rbMonth"))->setChecked(true);
            window->findChild<QLineEdit*>(QStringLiteral("edFile"))->clear();
            window->findChild<QPushButton*>(QStringLiteral("btPublish"))->click();
        };
    } else {
        window = std::make_unique<OutlookImportDialog>(tasks, 1);
        raise = [&window] {
            // With both boxes unticked there is nothing to import, which is what the start button
            // has to object to.
            window->findChild<QCheckBox*>(QStringLiteral("cbTasks"))->setChecked(false);
            window->findChild<QCheckBox*>(QStringLiteral("cbTodo"))->setChecked(false);
            window->findChild<QPushButton*>(QStringLiteral("btStart"))->click();
        };
    }
    bool openAfter = false;
    whenModal(*window, [&] {
        raise();
        // Read as soon as raise() returns. A box still open would be the active modal widget
        // itself, so this holds only if the box has closed and its dialog is in use again.
        openAfter = window->isVisible() && QApplication::activeModalWidget() == window.get();
    });
    window->exec();
    QCOMPARE(watcher.boxes.size(), 1);
    // The dialog has been closed but not destroyed, so its native window can still be compared
    // with the one noted for the box.
    checkOwnedBy(watcher.boxes.at(0), window.get());
    QVERIFY(openAfter);
}

QTEST_MAIN(tst_BoxesAboveDialogs)
#include "tst_BoxesAboveDialogs.moc"
