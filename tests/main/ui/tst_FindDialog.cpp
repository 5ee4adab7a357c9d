/*
 * Drives the find dialog on its own, without the main window, through its named controls and
 * watches the signals it sends. Text and options set in the controls must arrive as the arguments
 * of findNext, whether the search is started by the button or by Enter. The dialog stays open
 * after a search, refuses to search for empty text, and reports showing and closing through shown
 * and closed. Each test builds its own dialog, so no text or option carries over.
 */
#include "main/ui/FindDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

class tst_FindDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findNextCarriesControls_data();
    void findNextCarriesControls();
    void enterFindsAndStaysOpen();
    void emptyTextCannotBeSearched();
    void escapeCloses();
    void nonModal();
};

void tst_FindDialog::findNextCarriesControls_data()
{
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    // The dialog reports the direction the other way round: up = true must arrive as false in the
    // fourth argument of findNext.
    QTest::addColumn<bool>("up");

    QTest::newRow("defaults: down") << false << false << false;
    QTest::newRow("whole word") << true << false << false;
    QTest::newRow("match case, up") << false << true << true;
    QTest::newRow("all options") << true << true << true;
}

void tst_FindDialog::findNextCarriesControls()
{
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(bool, up);

    FindDialog dialog;
    dialog.show();
    // Attached before typing, so the count of 1 below also proves that typing and ticking options
    // send no search.
    QSignalSpy spy(&dialog, &FindDialog::findNext);
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("edFind")),
                     QStringLiteral("Milk run"));
    if (wholeWord)
        dialog.findChild<QCheckBox*>(QStringLiteral("cbWholeWord"))->click();
    if (matchCase)
        dialog.findChild<QCheckBox*>(QStringLiteral("cbMatchCase"))->click();
    // Down needs no click, since the dialog starts with that direction.
    if (up)
        dialog.findChild<QRadioButton*>(QStringLiteral("rbUp"))->click();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btFindNext")), Qt::LeftButton);

    QCOMPARE(spy.count(), 1);
    const QList<QVariant> args = spy.takeFirst();
    QCOMPARE(args.at(0).toString(), QStringLiteral("Milk run"));
    QCOMPARE(args.at(1).toBool(), wholeWord);
    QCOMPARE(args.at(2).toBool(), matchCase);
    QCOMPARE(args.at(3).toBool(), !up);
}

void tst_FindDialog::enterFindsAndStaysOpen()
{
    FindDialog dialog;
    QSignalSpy shown(&dialog, &FindDialog::shown);
    // Set before Enter is pressed, because a search with empty text is not sent.
    dialog.setFindText(QStringLiteral("milk"));
    dialog.show();
    // The signal has been sent by the time show() returns; no event loop runs in between.
    QCOMPARE(shown.count(), 1);
    QSignalSpy spy(&dialog, &FindDialog::findNext);
    auto* edFind = dialog.findChild<QLineEdit*>(QStringLiteral("edFind"));
    QTest::keyClick(edFind, Qt::Key_Return);
    // The second press shows that the first neither closed the dialog nor blocked a further
    // search: two presses, two signals.
    QTest::keyClick(edFind, Qt::Key_Return);
    QCOMPARE(spy.count(), 2);
    QVERIFY(dialog.isVisible());
}

void tst_FindDialog::emptyTextCannotBeSearched()
{
    FindDialog dialog;
    dialog.show();
    QSignalSpy spy(&dialog, &FindDialog::findNext);
    auto* btFindNext = dialog.findChild<QPushButton*>(QStringLiteral("btFindNext"));
    // Three ways to search are closed while the text is empty: the button is disabled, and neither
    // Enter nor a direct requestFindNext() sends the signal.
    QVERIFY(!btFindNext->isEnabled());
    QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("edFind")), Qt::Key_Return);
    dialog.requestFindNext();
    QCOMPARE(spy.count(), 0);
    // Text set by code has to enable the button just as typed text would.
    dialog.setFindText(QStringLiteral("x"));
    QVERIFY(btFindNext->isEnabled());
}

void tst_FindDialog::escapeCloses()
{
    FindDialog dialog;
    QSignalSpy closed(&dialog, &FindDialog::closed);
    dialog.setFindText(QStringLiteral("milk"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The key goes to the line edit, where the focus would be in use, and has to get from there to
    // the dialog.
    QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("edFind")), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(closed.count(), 1);

    // Shown again, it keeps its text; Cancel closes it as well.
    dialog.show();
    // Closing hides the dialog without clearing it, so the same object can be shown again with its
    // last text.
    QCOMPARE(dialog.findText(), QStringLiteral("milk"));
    dialog.findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
    QVERIFY(!dialog.isVisible());
    // The spy covers both closings, one by Escape and one by Cancel, so each must send the signal
    // exactly once.
    QCOMPARE(closed.count(), 2);
}

void tst_FindDialog::nonModal()
{
    QWidget owner;
    owner.show();
    // Made on the heap because the owner, as its parent, deletes it when the test ends.
    auto* dialog = new FindDialog(&owner);
    dialog->show();
    QVERIFY(!dialog->isModal());
    // Asks the application as well as the dialog, so a modal state set in some other way would
    // show up too.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(owner.isEnabled());
    QVERIFY(dialog->down());
}

QTEST_MAIN(tst_FindDialog)
#include "tst_FindDialog.moc"
