/*
 * Shows the abbreviation table in a grid and turns the buttons into changes of the list. The list
 * holds the data, while the shared list editor supplies the grid, the selection, deleting, cloning
 * and saving; this dialog adds the form for one entry and remembers its own place on the screen. A
 * change goes to the list first and is then reported to the editor with its row. However the
 * dialog is ended, done() or else the destructor stores the position before the editor finishes.
 */
#include "tasks/ui/AbbreviationListDialog.h"

#include "widgets/DialogButton.h"
#include "widgets/WindowGeometry.h"

#include "settings/Options.h"
#include "tasks/ui/AbbreviationEditDialog.h"
#include "widgets/ModalFocus.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

AbbreviationListDialog::AbbreviationListDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbbreviation"));
    setWindowTitle(QStringLiteral("Abbreviations"));
    setSizeGripEnabled(true);

    // The grid belongs to the editor's setup and is only borrowed here; adding it to the layout
    // below makes it a child of the dialog.
    grid = m_editor.grid();
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < m_list.table().columnCount(); ++column)
        grid->setColumnWidth(column, m_list.table().columnWidth(column));
    connect(&m_editor, &ListFileEditor::addRequested, this,
            &AbbreviationListDialog::addAbbreviation);
    connect(&m_editor, &ListFileEditor::editRequested, this,
            &AbbreviationListDialog::editAbbreviation);
    // The list keeps the column widths as the user left them.
    m_editor.beforeSave = [this] {
        // The last column is stretched, so the width stored for it is the one it has at the
        // dialog's current size.
        for (int column = 0; column < m_list.table().columnCount(); ++column)
            m_list.table().setColumnWidth(column, grid->columnWidth(column));
    };

    btAdd = makeDialogButton(QStringLiteral("Add"), QStringLiteral("btAdd"));
    btEdit = makeDialogButton(QStringLiteral("&Edit"), QStringLiteral("btEdit"));
    btDel = makeDialogButton(QStringLiteral("Del"), QStringLiteral("btDel"));
    btClone = makeDialogButton(QStringLiteral("&Clone"), QStringLiteral("btClone"));
    btClose = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    connect(btAdd, &QPushButton::clicked, this, &AbbreviationListDialog::addAbbreviation);
    connect(btEdit, &QPushButton::clicked, this, &AbbreviationListDialog::editAbbreviation);
    connect(btDel, &QPushButton::clicked, this, &AbbreviationListDialog::deleteAbbreviation);
    connect(btClone, &QPushButton::clicked, this, &AbbreviationListDialog::cloneAbbreviation);
    // Close ends as a rejection, but the edits are kept: reject() leads to done(), which closes
    // the editor as any other ending does.
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    lblNote = new QLabel(QStringLiteral(
        "Note: Use abbreviations to quickly enter data into the note portion of the task.  To "
        "use abbreviations, press Space, Enter or punctuation while editing the note."));
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btAdd);
    buttons->addWidget(btEdit);
    buttons->addWidget(btDel);
    buttons->addWidget(btClone);
    buttons->addStretch();
    buttons->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(lblNote);
    layout->addLayout(buttons);
    // Return in the list edits the selected abbreviation, as a double-click does.
    btEdit->setDefault(true);

    // Data rows count from 1.
    selectRow(1);
    grid->setFocus();
    // Comes last because the minimum size hint passed on is only right once the layout is filled.
    restorePosition();
}

AbbreviationListDialog::~AbbreviationListDialog()
{
    // A dialog destroyed without being closed still keeps its place (and its list).
    if (!m_editor.closed())
        savePosition();
}

int AbbreviationListDialog::selectedRow() const
{
    return m_editor.selectedRow();
}

void AbbreviationListDialog::selectRow(int row)
{
    m_editor.selectRow(row);
}

void AbbreviationListDialog::done(int result)
{
    // done() can be reached more than once; the check keeps the position and the list from being
    // handled a second time. The base call comes last, when both are dealt with.
    if (!m_editor.closed()) {
        savePosition();
        m_editor.close();
    }
    QDialog::done(result);
}

void AbbreviationListDialog::addAbbreviation()
{
    AbbreviationEditDialog editor(this);
    if (execModal(editor) != QDialog::Accepted)
        return;
    // The new entry is added relative to the selected row, and the value add() returns tells the
    // editor what changed.
    m_editor.changed(m_list.add(selectedRow(), editor.code(), editor.text()));
}

void AbbreviationListDialog::editAbbreviation()
{
    // Row 0 means there is nothing to edit. The row is fixed before the form opens, so the result
    // goes back to the entry it was filled from.
    const int row = m_editor.rowToEdit();
    if (row == 0)
        return;
    AbbreviationEditDialog editor(this);
    editor.setCode(m_list.code(row));
    editor.setText(m_list.text(row));
    if (execModal(editor) != QDialog::Accepted)
        return;
    m_list.edit(row, editor.code(), editor.text());
    m_editor.changed(row);
}

void AbbreviationListDialog::deleteAbbreviation()
{
    m_editor.deleteSelected();
}

void AbbreviationListDialog::cloneAbbreviation()
{
    m_editor.cloneSelected(QStringLiteral("Clone this abbreviation - \"%1\"?"));
}

namespace {
// The settings are given in the order left, top, width, height; swapping two would mix up the
// stored values.
const WindowGeometry kGeometry{Opt::Root::AbbrevLeft, Opt::Root::AbbrevTop, Opt::Root::AbbrevWidth,
                               Opt::Root::AbbrevHeight};
} // namespace

void AbbreviationListDialog::restorePosition()
{
    kGeometry.restore(this, minimumSizeHint());
}

void AbbreviationListDialog::savePosition()
{
    kGeometry.save(this);
}
