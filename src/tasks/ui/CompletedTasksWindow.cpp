/*
 * Shows the completed-task records in a grid, with the long notes of one record in two memos below
 * it. m_table is the single copy of the data: the model reads it for the grid, and the memos copy
 * text out of it and back. m_memoRow remembers which row the memos were filled from, so an edit
 * goes back to that row even after the selection has moved. Code that reorders or replaces rows
 * must therefore store the memos first or set m_memoRow to 0, then refresh the model and select a
 * row again. Closing passes through done(), which writes the table to disk.
 */
#include "tasks/ui/CompletedTasksWindow.h"

#include "platform/MessageBoxes.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FileError.h"
#include "store/GridFile.h"
#include "tasks/CompletedTasks.h"
#include "widgets/GridTableModel.h"
#include "widgets/ShadowLabel.h"
#include "widgets/WindowGeometry.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The option entries that hold the window's place and size; the constructor restores from them and
// done() saves to them.
const WindowGeometry kGeometry{Opt::Complete::CompLeft, Opt::Complete::CompTop,
                               Opt::Complete::CompWidth, Opt::Complete::CompHeight};
constexpr int kRowHeight = 28;
// Pixel widths of columns 0 to 3, 318 in total; ResizeGrid shares what is left between the two
// notes columns.
const int kFixedWidths[] = {70, 62, 58, 128};

// A stored text (lines each followed by CR LF) as a memo shows it.
QString memoText(QString stored)
{
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Drops just one line end, so "a\r\nb\r\n" is shown as "a\nb", while a blank last line, as in
    // "a\r\n\r\n", survives as "a\n" and is stored again unchanged.
    if (stored.endsWith(QLatin1Char('\n')))
        stored.chop(1);
    return stored;
}

// A memo's text as it is stored: every line followed by CR LF.
QString storedText(const QString& memo)
{
    // Splitting an empty text still yields one empty line, which would be stored as a lone CR LF;
    // an empty memo has to stay an empty cell.
    if (memo.isEmpty())
        return {};
    QString stored;
    for (const QString& line : memo.split(QLatin1Char('\n')))
        stored += line + QStringLiteral("\r\n");
    return stored;
}

QPlainTextEdit* makeMemo(const char* name)
{
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QLatin1String(name));
    // Tab moves on to the next control instead of typing a tab, and the focus leaving the memo is
    // what stores its text.
    memo->setTabChangesFocus(true);
    return memo;
}

} // namespace

CompletedTasksWindow::CompletedTasksWindow(OptionValues& options, QWidget* parent)
    : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("frmComplete"));
    setWindowTitle(QStringLiteral("Completed Tasks"));
    setSizeGripEnabled(true);

    try {
        m_table = CompletedTasks::load(CompletedTasks::filePath());
    } catch (const FileError& error) {
        m_loadFailed = true;
        m_table = GridTable(CompletedTasks::ColumnCount, 2);
        CompletedTasks::writeHeadings(m_table);
        ErrorBox(error.message());
    }

    m_titleLabel = new ShadowLabel;
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setText(QStringLiteral("Completed Tasks"));
    m_titleLabel->setAlignment(Qt::AlignCenter);

    m_model = new GridTableModel(m_table, this);
    m_completedGrid = new QTableView;
    m_completedGrid->setObjectName(QStringLiteral("grid"));
    m_completedGrid->setModel(m_model);
    m_completedGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_completedGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_completedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_completedGrid->setWordWrap(true);
    m_completedGrid->setTabKeyNavigation(false);
    m_completedGrid->verticalHeader()->hide();
    m_completedGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_completedGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_completedGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_completedGrid->horizontalHeader()->setHighlightSections(false);
    m_completedGrid->horizontalHeader()->setSectionsClickable(true);
    m_completedGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_completedGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CompletedTasksWindow::sortByColumn);
    // Has to follow setModel, because a view gets a new selection model with each model it is
    // given, and a connection to the former one would no longer report row changes.
    connect(m_completedGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showSelectedNotes(); });

    m_notesMemo = makeMemo("memWhat");
    m_completionNotesMemo = makeMemo("memPurpose");
    // The window's eventFilter watches both memos for the loss of focus.
    for (QPlainTextEdit* memo : {m_notesMemo, m_completionNotesMemo})
        memo->installEventFilter(this);

    auto* memoArea = new QWidget;
    auto* memoLayout = new QHBoxLayout(memoArea);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    const auto captioned = [](const QString& caption, QPlainTextEdit* memo) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(caption);
        label->setBuddy(memo);
        layout->addWidget(label);
        layout->addWidget(memo, 1);
        return box;
    };
    memoLayout->addWidget(captioned(QStringLiteral("WHAT"), m_notesMemo));
    memoLayout->addWidget(captioned(QStringLiteral("COMPLETION NOTES"), m_completionNotesMemo));

    auto* split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("pnlSplit"));
    split->setChildrenCollapsible(false);
    split->addWidget(m_completedGrid);
    split->addWidget(memoArea);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(buildMenu());
    layout->addWidget(m_titleLabel);
    layout->addWidget(split, 1);

    auto* context = new QMenu(this);
    context->setObjectName(QStringLiteral("popGrid"));
    QAction* contextDelete = context->addAction(QStringLiteral("Delete row"));
    contextDelete->setObjectName(QStringLiteral("popDeleteRow"));
    connect(contextDelete, &QAction::triggered, this, &CompletedTasksWindow::deleteSelectedRow);
    // Selects the row under the pointer first, so that "Delete row" acts on the row that was
    // clicked. The model's row 0 is table row 1, since table row 0 holds the headings. A click
    // below the last row leaves the selection alone.
    connect(m_completedGrid, &QWidget::customContextMenuRequested, this,
            [this, context](const QPoint& at) {
                const QModelIndex index = m_completedGrid->indexAt(at);
                if (index.isValid())
                    selectRow(index.row() + 1);
                context->popup(m_completedGrid->viewport()->mapToGlobal(at));
            });

    // The size is restored before ResizeGrid runs, since the column widths are worked out from the
    // width of the grid.
    kGeometry.restore(this, QSize(480, 320));
    selectRow(1);
    ResizeGrid();
}

CompletedTasksWindow::~CompletedTasksWindow()
{
    // The view and the model read the table, which goes before the window's children do.
    delete m_completedGrid;
    // Deleted after the view, which still refers to its model while it is being destroyed.
    delete m_model;
}

QMenuBar* CompletedTasksWindow::buildMenu()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("mainMenu"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    m_print = file->addAction(QStringLiteral("&Print"));
    m_print->setObjectName(QStringLiteral("Print1"));
    QMenu* exportMenu = file->addMenu(QStringLiteral("&Export"));
    exportMenu->setObjectName(QStringLiteral("Export1"));
    m_exportHtml = exportMenu->addAction(QStringLiteral("&HTML Format"));
    m_exportHtml->setObjectName(QStringLiteral("HTMLFormat1"));
    m_exportCsv = exportMenu->addAction(QStringLiteral("&Comma-Delimited"));
    m_exportCsv->setObjectName(QStringLiteral("CommaDelimited1"));
    for (QAction* action : {m_print, m_exportHtml, m_exportCsv}) {
        action->setEnabled(false);
        // The table goes out with the memos' last edit.
        connect(action, &QAction::triggered, this, [this] { storeEditedNotes(); });
    }
    file->addSeparator();
    QAction* deleteRow = file->addAction(QStringLiteral("&Delete row"));
    deleteRow->setObjectName(QStringLiteral("DeleteRow1"));
    deleteRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(deleteRow, &QAction::triggered, this, &CompletedTasksWindow::deleteSelectedRow);
    QAction* clearAll = file->addAction(QStringLiteral("Clear &all rows"));
    clearAll->setObjectName(QStringLiteral("ClearAllRows1"));
    clearAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    connect(clearAll, &QAction::triggered, this, &CompletedTasksWindow::clearAllRows);
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("Close1"));
    // accept() leads to done(), so closing from the menu saves the table like the other ways of
    // closing.
    connect(close, &QAction::triggered, this, &QDialog::accept);
    return bar;
}

// For a table that was replaced from outside. With m_memoRow at 0, the storeEditedNotes call
// inside selectRow discards an unsaved memo edit rather than writing it into a row that now holds
// another record.
void CompletedTasksWindow::refresh()
{
    m_model->refresh();
    m_memoRow = 0;
    selectRow(1);
    ResizeGrid();
}

void CompletedTasksWindow::ResizeGrid()
{
    int fixed = 0;
    for (int column = 0; column < 4; ++column) {
        m_completedGrid->setColumnWidth(column, kFixedWidths[column]);
        fixed += kFixedWidths[column];
    }
    // Judges by the default row height whether a vertical scroll bar is needed, and sets its width
    // aside only when the rows and the header do not fit.
    const bool allRowsFit =
        m_model->rowCount() * kRowHeight + m_completedGrid->horizontalHeader()->height() <=
        m_completedGrid->height();
    const int scrollBar = allRowsFit ? 0 : m_completedGrid->verticalScrollBar()->sizeHint().width();
    const int rest =
        m_completedGrid->width() - fixed - scrollBar - 2 * m_completedGrid->frameWidth() - 6;
    // With a grid 800 wide, a frame of 1 and no scroll bar, rest is 800 - 318 - 2 - 6 = 474, so
    // each notes column gets 237. In a narrow window rest can turn negative; the floor of 40 keeps
    // both columns visible.
    const int half = std::max(rest / 2, 40);
    m_completedGrid->setColumnWidth(CompletedTasks::What, half);
    m_completedGrid->setColumnWidth(CompletedTasks::CompNotes, half);
}

int CompletedTasksWindow::selectedRow() const
{
    return GridTableModel::currentTableRow(*m_completedGrid);
}

// Refills the memos explicitly, because currentRowChanged stays silent when the row number is the
// same as before, as when row 1 is selected again after a sort. If the signal did fire, the second
// refill does no harm.
void CompletedTasksWindow::selectRow(int row)
{
    m_model->selectTableRow(*m_completedGrid, row);
    showSelectedNotes();
}

void CompletedTasksWindow::showSelectedNotes()
{
    // Must come before m_memoRow moves on, or the edit would be written into the newly selected
    // row.
    storeEditedNotes();
    const int row = selectedRow();
    m_memoRow = row;
    m_notesMemo->setPlainText(memoText(m_table.cell(CompletedTasks::What, row)));
    m_completionNotesMemo->setPlainText(memoText(m_table.cell(CompletedTasks::CompNotes, row)));
    // Marks the loaded text as unedited, so that storeEditedNotes acts only on what is typed
    // afterwards.
    m_notesMemo->document()->setModified(false);
    m_completionNotesMemo->document()->setModified(false);
}

// Writes both memos back when either was edited, into m_memoRow and not into the selected row,
// which may already be a different one. Cheap to call at any time: without an edit it returns at
// once.
void CompletedTasksWindow::storeEditedNotes()
{
    if (!m_notesMemo->document()->isModified() && !m_completionNotesMemo->document()->isModified())
        return;
    const int row = m_memoRow;
    // The flags are cleared before the model is refreshed, so if the refresh leads back here
    // through a row change, there is nothing left to store.
    m_notesMemo->document()->setModified(false);
    m_completionNotesMemo->document()->setModified(false);
    // Row 0 means the memos belong to no row, and a row past the end has gone from the table; in
    // both cases the edit is dropped.
    if (row < 1 || row >= m_table.rowCount())
        return;
    m_table.setCell(CompletedTasks::What, row, storedText(m_notesMemo->toPlainText()));
    m_table.setCell(CompletedTasks::CompNotes, row,
                    storedText(m_completionNotesMemo->toPlainText()));
    m_changed = true;
    m_model->refresh();
}

// Stores an edit as soon as the focus leaves a memo, and passes the event on so that the memo
// still handles it.
bool CompletedTasksWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_notesMemo || watched == m_completionNotesMemo) &&
        event->type() == QEvent::FocusOut)
        storeEditedNotes();
    return QDialog::eventFilter(watched, event);
}

void CompletedTasksWindow::deleteSelectedRow()
{
    // Deleting moves the rows below up by one, so the edit has to reach its row while m_memoRow
    // still points to it.
    storeEditedNotes();
    // The question depends on the Confirm option here, whereas clearAllRows asks regardless of it.
    if (m_options.value(Opt::Confirm) &&
        !YesNoBox(QStringLiteral("Confirm"), QStringLiteral("Really delete?")))
        return;
    const int row = selectedRow();
    CompletedTasks::deleteRow(m_table, row);
    m_changed = true;
    m_model->refresh();
    m_memoRow = 0;
    // Stays at the same position, or goes to the new last row: if row 3 was deleted and 3 rows
    // remain with the headings, min(3, 2) selects row 2.
    selectRow(std::min(row, m_table.rowCount() - 1));
}

void CompletedTasksWindow::clearAllRows()
{
    if (!YesNoBox(QStringLiteral("Confirm"),
                  QStringLiteral("Really clear out ALL completed tasks?")))
        return;
    CompletedTasks::clearRows(m_table);
    m_changed = true;
    m_model->refresh();
    m_memoRow = 0;
    selectRow(1);
}

void CompletedTasksWindow::sortByColumn(int column)
{
    // Sorting gives the records new row numbers, so the edit is stored under the old number first.
    storeEditedNotes();
    CompletedTasks::sortByColumn(m_table, column);
    m_changed = true;
    m_model->refresh();
    m_memoRow = 0;
    selectRow(1);
}

bool CompletedTasksWindow::saveTable()
{
    storeEditedNotes();
    if (m_loadFailed && !m_changed)
        return true;
    try {
        CompletedTasks::writeHeadings(m_table);
        GridFile::SaveGridFile(m_table, CompletedTasks::filePath());
        // The file now matches the table, so later saves no longer need the protection of a failed
        // load.
        m_loadFailed = false;
        return true;
    } catch (const FileError& error) {
        ErrorBox(error.message());
        return false;
    }
}

// accept(), reject() and the title bar's close button all end here. A failed write has already
// been reported by saveTable and does not keep the window open.
void CompletedTasksWindow::done(int result)
{
    saveTable();
    kGeometry.save(this);
    QDialog::done(result);
}

void CompletedTasksWindow::showEvent(QShowEvent* event)
{
    if (m_headingStyle) {
        const HeadingStyle style = m_headingStyle();
        m_titleLabel->setShadowDepth(style.shadowDepth);
        m_titleLabel->setTextColor(style.color);
        m_titleLabel->setFont(style.font);
    }
    // The editor may have put records on top while the window was hidden.
    m_model->refresh();
    // Records put on top have shifted the rows, so the old memo row no longer names the same
    // record.
    m_memoRow = 0;
    selectRow(1);
    QDialog::showEvent(event);
    ResizeGrid();
}

void CompletedTasksWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ResizeGrid();
}
