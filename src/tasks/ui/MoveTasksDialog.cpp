/*
 * Asks for a day range and a target day, then hands the qualifying tasks to TaskMover. The
 * constructor builds the controls and gives them starting dates that setDates can replace before
 * the dialog is shown. OK runs moveTasks, which validates the dates, counts, asks for
 * confirmation, moves and finally sorts the store. The dialog stays open when a check fails, so
 * the user can correct the dates, and closes on a refusal or after the move.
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

MoveTasksDialog::MoveTasksDialog(TaskStore& tasks, SeriesEdit* series, QWidget* parent)
    : QDialog(parent), m_tasks(tasks), m_series(series)
{
    setObjectName(QStringLiteral("frmMoveTasks"));
    setWindowTitle(QStringLiteral("Move Not Done Tasks Forward"));

    m_titleLabel = new ShadowLabel;
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setText(QStringLiteral("Move Not Done Tasks"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Wide enough for the whole caption in the title bar.
    m_titleLabel->setMinimumWidth(360);

    const auto dateEdit = [](const char* name) {
        auto* edit = new LocaleDateEdit;
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    m_fromDate = dateEdit("dt1");
    m_throughDate = dateEdit("dt2");
    m_targetDate = dateEdit("dtNow");
    const QDate today = Clock::today();
    // These defaults pass both date checks in moveTasks. With today at 31 March the range is 1
    // March through 30 March, thirty days counting both ends.
    setDates(today.addDays(-30), today.addDays(-1), today);

    m_okButton = new QPushButton(QStringLiteral("OK"));
    m_okButton->setObjectName(QStringLiteral("btOK"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"));
    m_cancelButton->setObjectName(QStringLiteral("btCancel"));
    // The buttons are connected directly, not through the box's accepted signal, so OK closes the
    // dialog only when moveTasks reaches accept() or reject().
    connect(m_okButton, &QPushButton::clicked, this, &MoveTasksDialog::moveTasks);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancelButton, QDialogButtonBox::RejectRole);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&From this date (inclusive)"), m_fromDate);
    form->addRow(QStringLiteral("&Through date (inclusive)"), m_throughDate);
    form->addRow(QStringLiteral("T&o this date"), m_targetDate);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_fromDate->setFocus();
}

void MoveTasksDialog::setHeadingFont(const QFont& font)
{
    m_titleLabel->setFont(font);
}

void MoveTasksDialog::setDates(const QDate& from, const QDate& through, const QDate& target)
{
    m_fromDate->setDate(from);
    m_throughDate->setDate(through);
    m_targetDate->setDate(target);
}

void MoveTasksDialog::moveTasks()
{
    // Equal dates pass this check, so a range of one day is allowed.
    if (m_throughDate->date() < m_fromDate->date()) {
        ErrorBox(QStringLiteral("The second date must be AFTER the first date!"));
        m_throughDate->setFocus();
        return;
    }
    if (m_throughDate->date() > m_targetDate->date()) {
        ErrorBox(QStringLiteral("The target date must be AFTER the THROUGH date"));
        m_targetDate->setFocus();
        return;
    }
    const int first = DateSerial::fromDate(m_fromDate->date());
    const int last = DateSerial::fromDate(m_throughDate->date());
    const int target = DateSerial::fromDate(m_targetDate->date());
    // Counting comes before any change, so the question can name the number and an empty range
    // ends here with the store untouched.
    const int count = TaskMover::countQualifying(m_tasks.store(), first, last, m_tasks.filter());
    if (count == 0) {
        ErrorBox(QStringLiteral("There aren't any Not Done events to move in this date range."));
        return;
    }
    if (!YesNoBox(QStringLiteral("Confirm"),
                  QStringLiteral("There are %1 events to move.  Really move?").arg(count))) {
        reject();
        return;
    }
    // The result is stored before the sort, so movedCount() is right even when SortGridStore
    // throws and the dialog still closes as accepted.
    m_moved = TaskMover::moveTasks(m_tasks, first, last, target, m_series);
    try {
        m_tasks.SortGridStore();
    } catch (const FileError& error) {
        // The move stays in memory and reaches the file with the next save.
        ErrorBox(error.message());
    }
    accept();
}
