/*
 * Drives the options dialog as a user would, by clicking its controls, and checks the effect on
 * the held values, the store, the autostart entry, the sounds and the signals sent. A click
 * changes the held values at once, while the store is written only on OK, so several tests compare
 * both. The dialog reads its controls from the values each time it is shown, and some tests hide
 * and show it again for that reason. Modal dialogs opened by a click need their handler registered
 * beforehand, because the click does not return until they are closed.
 */
#include "alarms/AlarmSound.h"
#include "platform/Autostart.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/Sound.h"
#include "settings/OptionValues.h"
#include "settings/ui/OptionsDialog.h"
#include "store/CategoryFile.h"
#include "support/FindControl.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"
#include "widgets/ColorComboBox.h"
#include "widgets/ColorPanel.h"
#include "widgets/MonthCalendar.h"
#include "widgets/ShadowLabel.h"
#include "widgets/TaskColorDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs the action on the modal dialog of that type as soon as its event loop runs; a dialog
// that a failed check left open is closed so that the test ends.
bool allEnabled(const QList<QWidget*>& widgets, bool enabled)
{
    // An empty list passes for either state, so a test that relies on this also checks the number
    // of controls. isEnabled() is false as well when a parent widget is disabled.
    for (const QWidget* widget : widgets)
        if (widget->isEnabled() != enabled)
            return false;
    return true;
}

} // namespace

// The fixture owns everything the dialog depends on, and each test creates its own dialog as a
// local object, so the dialog is gone before cleanup() runs.
class tst_OptionsDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void freshStoreControls();
    void alarmsOffGreysAlarmControls();
    void systemSoundGreysSoundFileControls();
    void cancelKeepsListFontForTheRun();
    void okSavesAndCreatesAutostart();
    void testButtonCycle_data();
    void testButtonCycle();
    void colourPanels_data();
    void colourPanels();
    void categoriesRefilledOnShow();

private:
    std::unique_ptr<OptionsDialog> makeDialog();

    // Declared in order of dependence: the sound player holds on to the values, and the values are
    // read inside the environment.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<OptionValues> m_values;
    std::unique_ptr<AlarmSound> m_alarmSound;
};

void tst_OptionsDialog::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    // The default alarm sound of the install, in a folder of the test's own.
    ProgramFolder::setSharedFolder(m_env->homeFile(QStringLiteral("share")));
    m_values = std::make_unique<OptionValues>();
    m_values->ReadSettings();
    m_alarmSound = std::make_unique<AlarmSound>(*m_values);
}

void tst_OptionsDialog::cleanup()
{
    // Reverse order of creation, so that the sound player never outlives the values it was given
    // by reference.
    m_alarmSound.reset();
    m_values.reset();
    m_env.reset();
    ProgramFolder::setSharedFolder({});
}

std::unique_ptr<OptionsDialog> tst_OptionsDialog::makeDialog()
{
    auto dialog = std::make_unique<OptionsDialog>(*m_values);
    // The dialog does not play sounds itself but calls this function. It captures the fixture and
    // uses m_alarmSound, so the dialog must be destroyed before cleanup().
    dialog->setAlarmSoundPlayer([this](const QString& file, bool play, bool repeat) {
        m_alarmSound->playAlarmSound(file, play, repeat);
    });
    // Showing fills the controls from the values, so values that a test wants to see in the dialog
    // must be set before this call.
    dialog->show();
    return dialog;
}

void tst_OptionsDialog::freshStoreControls()
{
    auto dialog = makeDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Program Options"));
    QCOMPARE(findControl<QTabWidget>(*dialog, "pages")->currentIndex(), 0);
    QCOMPARE(findControl<QTabWidget>(*dialog, "pages")->tabText(0),
             QStringLiteral("Screen Appearance"));
    // Checked although no autostart entry exists, because on an unused store the program counts as
    // started for the first time.
    QVERIFY(findControl<QCheckBox>(*dialog, "cbStartup")->isChecked());
    QCOMPARE(findControl<QCheckBox>(*dialog, "cbStartup")->text(),
             QStringLiteral("&Orvenda placed in system tray on reboot"));
    QVERIFY(findControl<QCheckBox>(*dialog, "cbAlarm")->isChecked());
    QVERIFY(findControl<QRadioButton>(*dialog, "rbPlayAlarmSound")->isChecked());
    QVERIFY(!findControl<QRadioButton>(*dialog, "rbSystemSound")->isChecked());
    // Both buttons of each pair are checked, as a wrongly grouped pair could show both or neither
    // as chosen.
    QVERIFY(findControl<QRadioButton>(*dialog, "rbSun")->isChecked() &&
            !findControl<QRadioButton>(*dialog, "rbMon")->isChecked());
    QVERIFY(findControl<QRadioButton>(*dialog, "rbExit")->isChecked() &&
            !findControl<QRadioButton>(*dialog, "rbMinimize")->isChecked());
    QVERIFY(!findControl<QCheckBox>(*dialog, "cbCurrentMonth")->isChecked());
    QCOMPARE(findControl<QSpinBox>(*dialog, "edMin")->value(), 0);
    QCOMPARE(findControl<QSpinBox>(*dialog, "edRowHeight")->value(), 16);
    // The path is shown even though no such file exists in this test.
    QCOMPARE(findControl<QLineEdit>(*dialog, "edPath")->text(),
             m_env->homeFile(QStringLiteral("share/alarm.wav")));
    // The stored default 255 appears as red and 16777215 as white, so the red part of a stored
    // colour is in the lowest byte.
    QCOMPARE(findControl<ColorPanel>(*dialog, "pnlNotDone")->background(), QColor(Qt::red));
    QCOMPARE(findControl<ColorPanel>(*dialog, "pnlNotDone")->textColor(), QColor(Qt::white));
    QCOMPARE(findControl<ShadowLabel>(*dialog, "lblTitle")->font().pointSize(), 20);
    QCOMPARE(findControl<QPushButton>(*dialog, "btTest")->text(), QStringLiteral("&Test"));
    // Loading the controls changed no value.
    QVERIFY(!QFile::exists(SettingsStore::filePath()));
}

void tst_OptionsDialog::alarmsOffGreysAlarmControls()
{
    auto dialog = makeDialog();
    QVERIFY(allEnabled(dialog->alarmControls(), true));
    QVERIFY(allEnabled(dialog->soundFileControls(), true));
    // The counts guard the checks above, which would also pass for empty lists.
    QCOMPARE(dialog->alarmControls().size(), 7);
    QCOMPARE(dialog->soundFileControls().size(), 4);

    findControl<QCheckBox>(*dialog, "cbAlarm")->click();
    // The value changes with the click, without waiting for OK.
    QVERIFY(!m_values->value(Opt::PlayAlarm));
    QVERIFY(allEnabled(dialog->alarmControls(), false));
    QVERIFY(allEnabled(dialog->soundFileControls(), false));
    // The box that switches alarms must stay usable, or they could not be switched on again. The
    // hour chime does not depend on alarms either.
    QVERIFY(findControl<QCheckBox>(*dialog, "cbAlarm")->isEnabled());
    QVERIFY(findControl<QCheckBox>(*dialog, "cbHourChime")->isEnabled());

    findControl<QCheckBox>(*dialog, "cbAlarm")->click();
    QVERIFY(allEnabled(dialog->alarmControls(), true));
    QVERIFY(allEnabled(dialog->soundFileControls(), true));
}

void tst_OptionsDialog::systemSoundGreysSoundFileControls()
{
    auto dialog = makeDialog();
    findControl<QRadioButton>(*dialog, "rbSystemSound")->click();
    // The two sound options are separate values, so choosing one button has to set its own value
    // and clear the other.
    QVERIFY(m_values->value(Opt::SysSound));
    QVERIFY(!m_values->value(Opt::PlayAlarmSound));
    QVERIFY(allEnabled(dialog->soundFileControls(), false));
    // Only the four sound-file controls are greyed. The alarm controls, with the sound choice
    // itself, stay enabled.
    QVERIFY(allEnabled(dialog->alarmControls(), true));

    // Opened again with alarms on: the sound-file controls are enabled again.
    dialog->reject();
    dialog->show();
    // The system sound is still the chosen one, so the state after opening does not follow from
    // this button. Only a click on it greys the controls.
    QVERIFY(findControl<QRadioButton>(*dialog, "rbSystemSound")->isChecked());
    QVERIFY(allEnabled(dialog->soundFileControls(), true));

    findControl<QRadioButton>(*dialog, "rbPlayAlarmSound")->click();
    QVERIFY(allEnabled(dialog->soundFileControls(), true));
}

void tst_OptionsDialog::cancelKeepsListFontForTheRun()
{
    auto dialog = makeDialog();
    QSignalSpy fontSpy(dialog.get(), &OptionsDialog::gridFontChanged);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(13);
    chosen.setItalic(true);
    // Registered before the click, because the font dialog runs its own event loop inside the
    // click.
    onModal<QFontDialog>([&chosen](QFontDialog* fonts) {
        fonts->setCurrentFont(chosen);
        fonts->accept();
    });
    findControl<QPushButton>(*dialog, "btGridFont")->click();

    // By now the font dialog has been accepted and closed, and the new font has been announced
    // exactly once.
    QCOMPARE(fontSpy.size(), 1);
    const QFont sent = fontSpy.at(0).at(0).value<QFont>();
    QCOMPARE(sent.pointSize(), 13);
    QVERIFY(sent.italic());
    // The button shows the chosen font as its own.
    QCOMPARE(findControl<QPushButton>(*dialog, "btGridFont")->font().pointSize(), 13);

    // Cancel does not take the font back: the values, the dialog and the receivers of the signal
    // keep it. It is just not written to the store.
    findControl<QPushButton>(*dialog, "btCancel")->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    const OptionValues::FontSpec inForce = m_values->font(OptionValues::FontKind::Grid);
    QCOMPARE(inForce.size, 13);
    QVERIFY(inForce.italic);
    QCOMPARE(dialog->gridFont().pointSize(), 13);

    // The next start reads the stored font.
    OptionValues nextRun;
    nextRun.ReadSettings();
    QCOMPARE(nextRun.font(OptionValues::FontKind::Grid),
             (OptionValues::FontSpec{QStringLiteral("Ms Sans Serif"), 8}));
}

void tst_OptionsDialog::okSavesAndCreatesAutostart()
{
    auto dialog = makeDialog();
    QVERIFY(findControl<QCheckBox>(*dialog, "cbStartup")->isChecked());
    // Changes one value through a spin box and one through a radio button, so that both ways of
    // editing are seen in the store.
    findControl<QSpinBox>(*dialog, "edMin")->setValue(15);
    findControl<QRadioButton>(*dialog, "rbMon")->click();
    findControl<QPushButton>(*dialog, "btOK")->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));

    // The startup box was already checked on opening, so OK alone creates the entry.
    QVERIFY(QFile::exists(Autostart::path()));
    const SettingsStore store;
    QCOMPARE(read(store, Opt::FirstTime), QStringLiteral("first"));
    QCOMPARE(read(store, Opt::AlarmMin), 15);
    QVERIFY(!read(store, Opt::Sunday));

    // Unticking the box and OK removes the entry again.
    dialog->show();
    findControl<QCheckBox>(*dialog, "cbStartup")->click();
    findControl<QPushButton>(*dialog, "btOK")->click();
    QVERIFY(!QFile::exists(Autostart::path()));
    OptionValues nextRun;
    nextRun.ReadSettings();
    // FirstTime now reads "first", so a missing entry means off. On an unused store the same
    // missing entry would give true.
    QVERIFY(!nextRun.startAtLogin());
}

void tst_OptionsDialog::testButtonCycle_data()
{
    QTest::addColumn<bool>("systemSound");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QStringList>("captions");
    // The "@" stands for the path of the sound file, which is not known yet: Qt Test calls this
    // function before init() creates the home folder.
    QTest::addColumn<QStringList>("sounds");
    // A looping file turns the button into a stop button, so the second click ends the sound and
    // the third starts it again.
    QTest::newRow("repeated file") << false << true << QStringList{"&Stop", "&Test", "&Stop"}
                                   << QStringList{"file @ loop", "stop", "file @ loop"};
    // A sound played once leaves the caption alone, and every click plays it anew.
    QTest::newRow("file once") << false << false << QStringList{"&Test", "&Test", "&Test"}
                               << QStringList{"file @", "file @", "file @"};
    // Repeat is on in this row but has no effect on the system sound.
    QTest::newRow("system sound") << true << true << QStringList{"&Test", "&Test", "&Test"}
                                  << QStringList{"system 2", "system 2", "system 2"};
}

void tst_OptionsDialog::testButtonCycle()
{
    QFETCH(bool, systemSound);
    QFETCH(bool, repeat);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, sounds);
    QVERIFY(QDir(m_env->homePath()).mkdir(QStringLiteral("share")));
    const QString wav = m_env->homeFile(QStringLiteral("share/alarm.wav"));
    QFile file(wav);
    // Opening for writing is enough to create the file. It stays empty, since the test's sound log
    // records only what was asked for.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // sounds is this row's own copy, so replacing text in it does not change the data table.
    sounds.replaceInStrings(QStringLiteral("@"), wav);

    auto dialog = makeDialog();
    (systemSound ? findControl<QRadioButton>(*dialog, "rbSystemSound")
                 : findControl<QRadioButton>(*dialog, "rbPlayAlarmSound"))
        ->click();
    // Sets the state directly instead of clicking, because a click would only reverse whatever the
    // box shows at the start.
    findControl<QCheckBox>(*dialog, "cbRepeat")->setChecked(repeat);
    QStringList shown;
    for (int i = 0; i < captions.size(); ++i) {
        findControl<QPushButton>(*dialog, "btTest")->click();
        // The caption is read after the click, so each entry shows what the button offers next.
        shown.append(findControl<QPushButton>(*dialog, "btTest")->text());
    }
    QCOMPARE(shown, captions);
    QCOMPARE(m_env->sound().log(), sounds);
}

void tst_OptionsDialog::colourPanels_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("accept");
    // True where the panel has only one colour to set. The foreground choice is then hidden and
    // its label describes the outline.
    QTest::addColumn<bool>("outline");
    QTest::addColumn<bool>("preview");
    // The number of recolour signals expected does not depend on OK or Cancel for the calendar
    // panels: the cancelled row also expects one.
    QTest::addColumn<int>("recolours");
    QTest::addColumn<int>("hintSignals");
    QTest::newRow("done, OK") << "pnlDone"
                              << "Set color for DONE tasks" << true << false << true << 1 << 0;
    QTest::newRow("done, Cancel") << "pnlDone"
                                  << "Set color for DONE tasks" << false << false << true << 1 << 0;
    QTest::newRow("current month, OK")
        << "pnlMonth"
        << "Set color for Current Month" << true << true << true << 1 << 0;
    // The hint panel has no preview calendar and sends its own signal instead of recolouring
    // calendars, and only when accepted.
    QTest::newRow("hints, OK") << "pnlHint"
                               << "Set color for Hints" << true << false << false << 0 << 1;
    QTest::newRow("hints, Cancel") << "pnlHint"
                                   << "Set color for Hints" << false << false << false << 0 << 0;
}

void tst_OptionsDialog::colourPanels()
{
    QFETCH(QString, panel);
    QFETCH(QString, caption);
    QFETCH(bool, accept);
    QFETCH(bool, outline);
    QFETCH(bool, preview);
    QFETCH(int, recolours);
    QFETCH(int, hintSignals);
    // The lowest byte is red and the third is blue, so 0x800000 is a dark blue and 0x008080 mixes
    // red and green. Neither is the same when read in the opposite order, so swapped bytes are
    // noticed.
    constexpr TColor kNavy = 0x800000;
    constexpr TColor kOlive = 0x008080;

    auto dialog = makeDialog();
    // The name comes from the data row, so the result is checked for null before use.
    auto* target = dialog->findChild<ColorPanel*>(panel);
    QVERIFY(target);
    // Kept from before the click, as Cancel has to leave both colours exactly as they were.
    const QColor textBefore = target->textColor();
    const QColor backBefore = target->background();
    QSignalSpy recolourSpy(dialog.get(), &OptionsDialog::calendarsRecolourRequested);
    QSignalSpy hintSpy(dialog.get(), &OptionsDialog::hintColorsChanged);

    bool seen = false;
    // A failed check inside the handler leaves only the handler, not the test function.
    onModal<TaskColorDialog>([&](TaskColorDialog* colors) {
        seen = true;
        QCOMPARE(colors->windowTitle(), caption);
        QCOMPARE(colors->m_foregroundBox->isVisible(), !outline);
        QCOMPARE(colors->m_previewCalendar->isVisible(), preview);
        if (outline)
            QCOMPARE(colors->m_foregroundLabel->text(),
                     QStringLiteral("Set outline color of current month"));
        QCOMPARE(ColorComboBox::toQColor(colors->background()), backBefore);
        // Both colours are set even when the foreground box is hidden, so one handler serves all
        // rows. The text colour is compared later only where it applies.
        colors->setForeground(kNavy);
        colors->setBackground(kOlive);
        if (accept)
            colors->m_okButton->click();
        else
            colors->m_cancelButton->click();
    });
    // The panel lies on a page that is not the first, so that page is brought to the front before
    // the mouse click is sent.
    findControl<QTabWidget>(*dialog, "pages")
        ->setCurrentWidget(dialog->findChild<QWidget*>(QStringLiteral("tsColors")));
    QTest::mouseClick(target, Qt::LeftButton);
    // Without this, a click that opened no dialog would skip all checks in the handler unnoticed.
    QVERIFY(seen);

    QCOMPARE(recolourSpy.size(), recolours);
    QCOMPARE(hintSpy.size(), hintSignals);
    if (!accept) {
        QCOMPARE(target->textColor(), textBefore);
        QCOMPARE(target->background(), backBefore);
        return;
    }
    QCOMPARE(target->background(), ColorComboBox::toQColor(kOlive));
    if (!outline)
        QCOMPARE(target->textColor(), ColorComboBox::toQColor(kNavy));
    if (panel == QLatin1String("pnlDone")) {
        QCOMPARE(m_values->value(Opt::DoneColorBG), kOlive);
        QCOMPARE(m_values->value(Opt::DoneColorFG), kNavy);
    } else if (panel == QLatin1String("pnlMonth")) {
        QCOMPARE(m_values->value(Opt::MonthColorBG), kOlive);
        // The month panel sends true with its recolour signal.
        QCOMPARE(recolourSpy.at(0).at(0).toBool(), true);
    } else {
        // The hint signal carries the background first and the text colour second.
        QCOMPARE(hintSpy.at(0).at(0).value<QColor>(), ColorComboBox::toQColor(kOlive));
        QCOMPARE(hintSpy.at(0).at(1).value<QColor>(), ColorComboBox::toQColor(kNavy));
    }
}

void tst_OptionsDialog::categoriesRefilledOnShow()
{
    // Set before the dialog is made, so that it is loaded into the box as text that belongs to no
    // list entry.
    m_values->setValue(Opt::Category, QStringLiteral("Typed"));
    auto dialog = makeDialog();
    QCOMPARE(findControl<QComboBox>(*dialog, "cbCategory")->count(), 0);
    QCOMPARE(findControl<QComboBox>(*dialog, "cbCategory")->currentText(), QStringLiteral("Typed"));

    dialog->hide();
    // The names are given unsorted, so the sorted result below cannot come about by chance.
    CategoryFile::write(CategoryFile::listPath(), {"work", "Home", "Errands"});
    dialog->show();
    QStringList items;
    for (int i = 0; i < findControl<QComboBox>(*dialog, "cbCategory")->count(); ++i)
        items.append(findControl<QComboBox>(*dialog, "cbCategory")->itemText(i));
    QCOMPARE(items, (QStringList{"Errands", "Home", "work"}));
    // Refilling the list must not replace the text by one of the entries, nor change the held
    // value.
    QCOMPARE(findControl<QComboBox>(*dialog, "cbCategory")->currentText(), QStringLiteral("Typed"));
    QCOMPARE(m_values->value(Opt::Category), QStringLiteral("Typed"));
}

// Widgets need a full QApplication, unlike tests that only read and write values.
QTEST_MAIN(tst_OptionsDialog)
#include "tst_OptionsDialog.moc"
