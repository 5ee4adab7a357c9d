/*
 * Ties a list file to a grid: the constructor loads the list and builds the model and view over
 * it, and each edit goes through changed(), which refreshes the model and selects a row. Writing
 * happens on cloning, on closing or, failing that, in the destructor. Two flags guard the file:
 * after a failed load mayWrite() stays false until the user changes the list or a load or save
 * succeeds. The list is held by reference, so it must outlive this object.
 */
#include "widgets/ListFileEditor.h"

#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/FileError.h"
#include "store/ListFile.h"
#include "widgets/GridTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace {

QString confirmTitle()
{
    return QStringLiteral("Confirm");
}

} // namespace

ListFileEditor::ListFileEditor(ListFile& list, QString path) : m_list(list), m_path(std::move(path))
{
    try {
        m_list.load(m_path);
    } catch (const FileError& error) {
        m_loadFailed = true;
        ErrorBox(error.message());
    }

    m_model = new GridTableModel(m_list.table(), this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // The filter sees key presses before the grid does, so Insert and Delete can be taken over
    // without subclassing the view.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT editRequested();
    });
}

ListFileEditor::~ListFileEditor()
{
    // A dialog destroyed without being closed still keeps its list.
    if (!m_closed && mayWrite()) {
        // Writes through the list directly rather than save(), so neither beforeSave nor an error
        // box runs during destruction.
        try {
            m_list.save(m_path);
        } catch (const FileError&) {
            // Nothing can be shown while the dialog is being destroyed.
        }
    }
    // The grid reads the list, which goes before the dialog's children do (a dialog destroyed
    // while still shown repaints them once more).
    delete m_grid;
}

int ListFileEditor::selectedRow() const
{
    return GridTableModel::currentTableRow(*m_grid);
}

void ListFileEditor::selectRow(int row)
{
    m_model->selectTableRow(*m_grid, row);
}

int ListFileEditor::rowToEdit() const
{
    const int row = selectedRow();
    // An empty name marks a row with nothing in it; 0 can stand for "none" because data rows count
    // from 1.
    if (m_list.rowName(row).isEmpty()) {
        ErrorBox(QStringLiteral("Nothing to edit"));
        return 0;
    }
    return row;
}

void ListFileEditor::changed(int row)
{
    m_changed = true;
    m_model->refresh();
    selectRow(row);
    m_grid->setFocus();
}

void ListFileEditor::deleteSelected()
{
    const int row = selectedRow();
    if (read(SettingsStore(), Opt::Confirm) &&
        !YesNoBox(confirmTitle(), QStringLiteral("Really delete \"%1\"?").arg(m_list.rowName(row))))
        return;
    // The row that remove() returns becomes the selected one.
    changed(m_list.remove(row));
}

void ListFileEditor::cloneSelected(const QString& question)
{
    const int row = selectedRow();
    const QString name = m_list.rowName(row);
    if (name.isEmpty())
        return;
    if (!YesNoBox(confirmTitle(), question.arg(name)))
        return;
    changed(m_list.clone(row));
    save();
}

bool ListFileEditor::save()
{
    // Runs before the write so that whatever it puts in the list goes into this same save.
    if (beforeSave)
        beforeSave();
    try {
        m_list.save(m_path);
    } catch (const FileError& error) {
        ErrorBox(error.message());
        return false;
    }
    m_loadFailed = false;
    return true;
}

void ListFileEditor::close()
{
    if (m_closed)
        return;
    // Set before saving, so a second close() or the destructor does not write again, even when
    // this save fails.
    m_closed = true;
    if (mayWrite())
        save();
}

void ListFileEditor::reload()
{
    try {
        if (m_list.load(m_path))
            m_loadFailed = false;
    } catch (const FileError& error) {
        ErrorBox(error.message());
    }
    m_model->refresh();
    selectRow(1);
    m_grid->setFocus();
}

bool ListFileEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys on the numeric keypad carry KeypadModifier and count as plain; Shift+Delete, for
        // example, passes on to the grid.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Insert) {
                Q_EMIT addRequested();
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                deleteSelected();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
