/*
 * Moves tasks that are not done from a range of dates to one target date. The constructor proposes
 * the dates, setDates() can replace them, and OK runs moveTasks(), which checks the dates, counts
 * the tasks, asks and then moves them. The count comes before any change, so the user confirms a
 * known number.
 */
#include "tasks/ui/MoveTasksDialog.h"

#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "store/FileError.h"
#include "store/TaskStore.h"
#include "tasks/TaskMover.h"
#include "widgets/LocaleDateEdit.h"
#include "widgets/ShadowLabel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

MoveTasksDialog::MoveTasksDialog(TaskStore& tasks, QWidget* parent)
    : QDialog(parent), m_tasks(tasks)
{
    setObjectName(QStringLiteral("frmMoveTasks"));
    setWindowTitle(QStringLiteral("Move Not Done Tasks Forward"));

    lblTitle = new ShadowLabel;
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setText(QStringLiteral("Move Not Done Tasks"));
    lblTitle->setAlignment(Qt::AlignCenter);
    // Wide enough for the whole caption in the title bar.
    lblTitle->setMinimumWidth(360);

    const auto dateEdit = [](const char* name) {
        auto* edit = new LocaleDateEdit;
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    dt1 = dateEdit("dt1");
    dt2 = dateEdit("dt2");
    dtNow = dateEdit("dtNow");
    const QDate today = Clock::today();
    // Proposes the thirty days up to yesterday, with today as the target: on 31 March the range
    // runs from 1 March through 30 March.
    setDates(today.addDays(-30), today.addDays(-1), today);

    btOK = new QPushButton(QStringLiteral("OK"));
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // OK leads to moveTasks() and the button box's accepted signal is not connected, so a failed
    // check leaves the dialog open for correction.
    connect(btOK, &QPushButton::clicked, this, &MoveTasksDialog::moveTasks);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(btOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btCancel, QDialogButtonBox::RejectRole);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&From this date (inclusive)"), dt1);
    form->addRow(QStringLiteral("&Through date (inclusive)"), dt2);
    form->addRow(QStringLiteral("T&o this date"), dtNow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dt1->setFocus();
}

void MoveTasksDialog::setHeadingFont(const QFont& font)
{
    lblTitle->setFont(font);
}

void MoveTasksDialog::setDates(const QDate& from, const QDate& through, const QDate& target)
{
    dt1->setDate(from);
    dt2->setDate(through);
    dtNow->setDate(target);
}

void MoveTasksDialog::moveTasks()
{
    // Both checks refuse only a wrong order, so a range of a single day passes, as does a target
    // equal to the last day. The focus goes to the field to correct.
    if (dt2->date() < dt1->date()) {
        ErrorBox(QStringLiteral("The second date must be AFTER the first date!"));
        dt2->setFocus();
        return;
    }
    if (dt2->date() > dtNow->date()) {
        ErrorBox(QStringLiteral("The target date must be AFTER the THROUGH date"));
        dtNow->setFocus();
        return;
    }
    // The mover works with whole day numbers, and both ends of the range are included.
    const int first = DateSerial::fromDate(dt1->date());
    const int last = DateSerial::fromDate(dt2->date());
    const int target = DateSerial::fromDate(dtNow->date());
    // The count uses the task list's current filter, so the number in the question depends on it.
    const int count = TaskMover::countQualifying(m_tasks.store(), first, last, m_tasks.filter());
    if (count == 0) {
        ErrorBox(QStringLiteral("There aren't any Not Done events to move in this date range."));
        return;
    }
    if (!YesNoBox(QStringLiteral("Confirm"),
                  QStringLiteral("There are %1 events to move.  Really move?").arg(count))) {
        // Answering No closes the dialog as cancelled, unlike the checks above, which keep it
        // open.
        reject();
        return;
    }
    // The result is stored before sorting, so it is kept even when the sort throws.
    m_moved = TaskMover::moveTasks(m_tasks, first, last, target);
    try {
        m_tasks.SortGridStore();
    } catch (const FileError& error) {
        // The move stays in memory and reaches the file with the next save.
        ErrorBox(error.message());
    }
    // Also reached after a file error, because the tasks have been moved by then and the caller
    // has to see the dialog as accepted.
    accept();
}
