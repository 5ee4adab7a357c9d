#include "tasks/ui/HolidayListDialog.h"

#include "widgets/DialogButton.h"
#include "widgets/GridTableModel.h"
#include "widgets/ModalFocus.h"

#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "platform/ui/PrintFrontEnd.h"
#include "settings/Options.h"
#include "store/FileError.h"
#include "store/Utility.h"
#include "tasks/HolidayRules.h"
#include "tasks/ui/HolidayEditDialog.h"
#include "tasks/ui/HolidayImportDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

QString confirmTitle()
{
    return QStringLiteral("Confirm");
}

// A rule as the list shows it: a one-time rule as its date in the short date format.
QString shownRule(const QString& rule)
{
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

    try {
        m_list.load();
    } catch (const FileError& error) {
        m_loadFailed = true;
        ErrorBox(error.message());
    }

    m_model = new GridTableModel(m_list.table(), this);
    grid = new QTableView;
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setItemDelegateForColumn(Holiday::RuleColumn, new RuleColumnDelegate(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setHighlightSections(false);
    const int widths[] = {HolidayList::NameWidth, HolidayList::MonthNumberWidth,
                          HolidayList::MonthWidth, HolidayList::RuleWidth};
    int total = 0;
    for (int column = 0; column < Holiday::ColumnCount; ++column) {
        grid->setColumnWidth(column, widths[column]);
        total += widths[column];
    }
    grid->setMinimumSize(total + 2 * grid->frameWidth() + 20, 300);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            editHoliday();
    });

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

    selectRow(1);
    grid->setFocus();
}

HolidayListDialog::~HolidayListDialog()
{
    // A dialog destroyed without being closed still keeps its list.
    if (!m_closed && (!m_loadFailed || m_changed)) {
        try {
            m_list.save();
        } catch (const FileError&) {
            // Nothing can be shown while the dialog is being destroyed.
        }
    }
    // The view reads the list, which goes before the dialog's children do (a dialog
    // destroyed while still shown repaints them once more).
    delete grid;
}

int HolidayListDialog::selectedRow() const
{
    return GridTableModel::currentTableRow(*grid);
}

void HolidayListDialog::selectRow(int row)
{
    m_model->selectTableRow(*grid, row);
}

void HolidayListDialog::moveSelectedRow(int to)
{
    const int from = selectedRow();
    to = std::clamp(to, 1, m_list.dataRowCount());
    if (from == to)
        return;
    m_list.table().moveRow(from, to);
    m_changed = true;
    refresh(to);
}

void HolidayListDialog::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        if (!m_loadFailed || m_changed)
            saveList();
    }
    QDialog::done(result);
}

void HolidayListDialog::addHoliday()
{
    HolidayEditDialog editor(this);
    if (execModal(editor) != QDialog::Accepted)
        return;
    const int row = m_list.add(selectedRow(), editor.row());
    m_changed = true;
    refresh(row);
}

void HolidayListDialog::editHoliday()
{
    const int row = selectedRow();
    if (m_list.name(row).isEmpty()) {
        ErrorBox(QStringLiteral("Nothing to edit"));
        return;
    }
    HolidayEditDialog editor(this);
    editor.setRow(m_list.row(row));
    if (execModal(editor) != QDialog::Accepted)
        return;
    m_list.edit(row, editor.row());
    m_changed = true;
    refresh(row);
}

void HolidayListDialog::deleteHolidays()
{
    const int row = selectedRow();
    if (read(SettingsStore(), Opt::Confirm) &&
        !YesNoBox(confirmTitle(), QStringLiteral("Really delete \"%1\"?").arg(m_list.name(row))))
        return;
    const int next = m_list.remove(row);
    m_changed = true;
    refresh(next);
}

void HolidayListDialog::importCountry()
{
    // A file that could not be read is not replaced by the empty list shown instead.
    if ((!m_loadFailed || m_changed) && !saveList())
        return;
    {
        HolidayImportDialog importer(this);
        execModal(importer);
    }
    reloadList();
}

void HolidayListDialog::cloneHoliday()
{
    const int row = selectedRow();
    const QString name = m_list.name(row);
    if (name.isEmpty())
        return;
    if (!YesNoBox(confirmTitle(), QStringLiteral("Clone this holiday - \"%1\"?").arg(name)))
        return;
    const int copy = m_list.clone(row);
    m_changed = true;
    refresh(copy);
    saveList();
}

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
            html += (row == 0 ? QStringLiteral("<th align=\"left\">%1</th>")
                              : QStringLiteral("<td>%1</td>"))
                        .arg(text.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument document;
    document.setHtml(html);
    printing->printWithDialog(this,
                              [&document](QPagedPaintDevice* printer) { document.print(printer); });
}

bool HolidayListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Insert) {
                addHoliday();
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                deleteHolidays();
                return true;
            }
        }
    }
    // Dragging a row: a press on a data row starts it, a release on another data row moves
    // the row there.
    if (watched == grid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            m_dragRow = mouse->button() == Qt::LeftButton && index.isValid() ? index.row() + 1 : 0;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            m_dragRow = 0;
        } else if (event->type() == QEvent::MouseButtonRelease && m_dragRow > 0) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            const int from = m_dragRow;
            m_dragRow = 0;
            if (index.isValid() && index.row() + 1 != from) {
                selectRow(from);
                moveSelectedRow(index.row() + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool HolidayListDialog::saveList()
{
    try {
        m_list.save();
    } catch (const FileError& error) {
        ErrorBox(error.message());
        return false;
    }
    m_loadFailed = false;
    return true;
}

void HolidayListDialog::reloadList()
{
    try {
        if (m_list.load())
            m_loadFailed = false;
    } catch (const FileError& error) {
        ErrorBox(error.message());
    }
    refresh(1);
}

void HolidayListDialog::refresh(int row)
{
    m_model->refresh();
    selectRow(row);
    grid->setFocus();
}
