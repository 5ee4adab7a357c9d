/*
 * Shows the holiday list in a grid and connects its buttons and mouse drags to changes of that
 * list. m_list holds the rows, while m_editor handles the grid, the selection and the file, so
 * each direct change of m_list here is followed by m_editor.changed with a row number. Table row 0
 * holds the headings and data rows count from 1, whereas the grid's model indexes count data rows
 * from 0, hence the + 1 in eventFilter. Importing goes through the file, so the list is saved
 * before it and reloaded after it.
 */
#include "tasks/ui/HolidayListDialog.h"

#include "widgets/DialogButton.h"
#include "widgets/ModalFocus.h"

#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "platform/ui/PrintFrontEnd.h"
#include "store/Utility.h"
#include "tasks/HolidayRules.h"
#include "tasks/ui/HolidayEditDialog.h"
#include "tasks/ui/HolidayImportDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// A rule as the list shows it: a one-time rule as its date in the short date format.
QString shownRule(const QString& rule)
{
    // Other rules, such as a day number or an ordinal with a weekday, are shown as stored. So is
    // text with eight digits that form no real date, for example "20240231".
    if (CountDigits(rule) != 8)
        return rule;
    const QDate date = DateFromYyyymmdd(rule);
    return date.isValid() ? FormatDate(LocaleFormats::current().shortDateFormat, date) : rule;
}

// Draws the rule column with shownRule.
class RuleColumnDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the painted text changes. The model keeps the stored rule, which editHoliday needs in
    // its original form to fill the edit dialog.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return shownRule(QStyledItemDelegate::displayText(value, locale));
    }
};

} // namespace

HolidayListDialog::HolidayListDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHoliday"));
    setWindowTitle(QStringLiteral("Holidays"));

    grid = m_editor.grid();
    grid->setItemDelegateForColumn(Holiday::RuleColumn, new RuleColumnDelegate(grid));
    const int widths[] = {HolidayList::NameWidth, HolidayList::MonthNumberWidth,
                          HolidayList::MonthWidth, HolidayList::RuleWidth};
    int total = 0;
    for (int column = 0; column < Holiday::ColumnCount; ++column) {
        grid->setColumnWidth(column, widths[column]);
        total += widths[column];
    }
    grid->setMinimumSize(total + 2 * grid->frameWidth() + 20, 300);
    // An item view receives its mouse events on the viewport, so a filter on the grid itself would
    // not see the drags.
    grid->viewport()->installEventFilter(this);
    connect(&m_editor, &ListFileEditor::addRequested, this, &HolidayListDialog::addHoliday);
    connect(&m_editor, &ListFileEditor::editRequested, this, &HolidayListDialog::editHoliday);

    btAdd = makeDialogButton(QStringLiteral("Add"), QStringLiteral("btAdd"));
    btEdit = makeDialogButton(QStringLiteral("&Edit"), QStringLiteral("btEdit"));
    btDel = makeDialogButton(QStringLiteral("Del"), QStringLiteral("btDel"));
    btInternational =
        makeDialogButton(QStringLiteral("&International"), QStringLiteral("btInternational"),
                         QStringLiteral("Import International holidays"));
    btClone = makeDialogButton(QStringLiteral("&Clone"), QStringLiteral("btClone"));
    btPrint = makeDialogButton(QStringLiteral("&Print"), QStringLiteral("btPrint"));
    btHelp = makeDialogButton(QStringLiteral("&Help"), QStringLiteral("btHelp"));
    btClose = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    connect(btAdd, &QPushButton::clicked, this, &HolidayListDialog::addHoliday);
    connect(btEdit, &QPushButton::clicked, this, &HolidayListDialog::editHoliday);
    connect(btDel, &QPushButton::clicked, this, &HolidayListDialog::deleteHolidays);
    connect(btInternational, &QPushButton::clicked, this, &HolidayListDialog::importCountry);
    connect(btClone, &QPushButton::clicked, this, &HolidayListDialog::cloneHoliday);
    connect(btPrint, &QPushButton::clicked, this, &HolidayListDialog::printHolidays);
    connect(btHelp, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(HelpTopic); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btAdd, btEdit, btDel, btInternational, btClone, btPrint, btHelp})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Return in the list edits the selected holiday, as a double-click does.
    btEdit->setDefault(true);

    // Row 1 is the first data row.
    selectRow(1);
    grid->setFocus();
}

// The editor keeps the list of a dialog destroyed without being closed.
HolidayListDialog::~HolidayListDialog() = default;

int HolidayListDialog::selectedRow() const
{
    return m_editor.selectedRow();
}

void HolidayListDialog::selectRow(int row)
{
    m_editor.selectRow(row);
}

// The target is clamped before the comparison, so moving the last of five rows to 9 becomes 5 to 5
// and changes nothing. A real move reports the target row to the editor.
void HolidayListDialog::moveSelectedRow(int to)
{
    const int from = selectedRow();
    to = std::clamp(to, 1, m_list.dataRowCount());
    if (from == to)
        return;
    m_list.table().moveRow(from, to);
    m_editor.changed(to);
}

// Accepting, rejecting and closing the window all end here, so the editor is closed on each of
// these ways out, before the dialog hides.
void HolidayListDialog::done(int result)
{
    m_editor.close();
    QDialog::done(result);
}

// The row that add returns is handed on to the editor. Cancelling leaves the list untouched.
void HolidayListDialog::addHoliday()
{
    HolidayEditDialog editor(this);
    if (execModal(editor) != QDialog::Accepted)
        return;
    m_editor.changed(m_list.add(selectedRow(), editor.row()));
}

void HolidayListDialog::editHoliday()
{
    // Row 0, the heading row, stands for "nothing to edit".
    const int row = m_editor.rowToEdit();
    if (row == 0)
        return;
    HolidayEditDialog editor(this);
    editor.setRow(m_list.row(row));
    if (execModal(editor) != QDialog::Accepted)
        return;
    m_list.edit(row, editor.row());
    m_editor.changed(row);
}

void HolidayListDialog::deleteHolidays()
{
    m_editor.deleteSelected();
}

// The importer loads its own copy of the list from the file, so changes made here must be written
// first, or the reload would lose them. A failed save therefore cancels the import.
void HolidayListDialog::importCountry()
{
    // A file that could not be read is not replaced by the empty list shown instead.
    if (m_editor.mayWrite() && !m_editor.save())
        return;
    {
        // The inner block destroys the importer before the list is reloaded. The reload also runs
        // after a cancelled import, since the result is not looked at.
        HolidayImportDialog importer(this);
        execModal(importer);
    }
    m_editor.reload();
}

void HolidayListDialog::cloneHoliday()
{
    m_editor.cloneSelected(QStringLiteral("Clone this holiday - \"%1\"?"));
}

// Builds one HTML table from the stored rows, with row 0 as the heading cells. Rules are converted
// as in the grid, so the printout shows the same dates. Without a print front end nothing happens.
void HolidayListDialog::printHolidays()
{
    ModalFocus focus;
    PrintFrontEnd* printing = PrintFrontEnd::desktop();
    if (!printing)
        return;
    QString html = QStringLiteral("<h2 align=\"center\">Holidays</h2><table cellpadding=\"3\">");
    const GridTable& table = m_list.table();
    for (int row = 0; row < table.rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < Holiday::ColumnCount; ++column) {
            QString text = table.cell(column, row);
            if (row > 0 && column == Holiday::RuleColumn)
                text = shownRule(text);
            // The text is escaped last, after shownRule, so that a name such as "Mother & Child"
            // or one containing "<" prints as typed and is not read as markup.
            html += (row == 0 ? QStringLiteral("<th align=\"left\">%1</th>")
                              : QStringLiteral("<td>%1</td>"))
                        .arg(text.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument document;
    document.setHtml(html);
    // The callback refers to the local document, so it is valid only while this function runs.
    printing->printWithDialog(this,
                              [&document](QPagedPaintDevice* printer) { document.print(printer); });
}

bool HolidayListDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Dragging a row: a press on a data row starts it, a release on another data row moves
    // the row there.
    if (watched == grid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            // Stores the pressed row in table numbering: a press on the third data row has
            // index.row() 2 and gives 3. Another button, or a press below the last row, gives 0,
            // which means no drag.
            m_dragRow = mouse->button() == Qt::LeftButton && index.isValid() ? index.row() + 1 : 0;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double-click is followed by one more release. Clearing the row keeps that release
            // from moving anything.
            m_dragRow = 0;
        } else if (event->type() == QEvent::MouseButtonRelease && m_dragRow > 0) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            const int from = m_dragRow;
            // Cleared before the move, so one press leads to at most one move.
            m_dragRow = 0;
            if (index.isValid() && index.row() + 1 != from) {
                // moveSelectedRow works on the selection, which may have changed while the mouse
                // was dragged, so the pressed row is selected again first. Pressing row 2 and
                // releasing on row 5 moves row 2 to 5. Returning true keeps this release from the
                // grid.
                selectRow(from);
                moveSelectedRow(index.row() + 1);
                return true;
            }
        }
    }
    // Presses and other events still reach the grid, so clicking selects rows as usual.
    return QDialog::eventFilter(watched, event);
}
