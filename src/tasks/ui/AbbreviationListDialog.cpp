#include "tasks/ui/AbbreviationListDialog.h"

#include "widgets/DialogButton.h"
#include "widgets/WindowGeometry.h"

#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/FileError.h"
#include "tasks/ui/AbbreviationEditDialog.h"
#include "widgets/GridTableModel.h"
#include "widgets/ModalFocus.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString confirmTitle()
{
    return QStringLiteral("Confirm");
}

} // namespace

AbbreviationListDialog::AbbreviationListDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbbreviation"));
    setWindowTitle(QStringLiteral("Abbreviations"));
    setSizeGripEnabled(true);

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
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < m_model->columnCount(); ++column)
        grid->setColumnWidth(column, m_list.table().columnWidth(column));
    grid->installEventFilter(this);
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            editAbbreviation();
    });

    btAdd = makeDialogButton(QStringLiteral("Add"), QStringLiteral("btAdd"));
    btEdit = makeDialogButton(QStringLiteral("&Edit"), QStringLiteral("btEdit"));
    btDel = makeDialogButton(QStringLiteral("Del"), QStringLiteral("btDel"));
    btClone = makeDialogButton(QStringLiteral("&Clone"), QStringLiteral("btClone"));
    btClose = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    connect(btAdd, &QPushButton::clicked, this, &AbbreviationListDialog::addAbbreviation);
    connect(btEdit, &QPushButton::clicked, this, &AbbreviationListDialog::editAbbreviation);
    connect(btDel, &QPushButton::clicked, this, &AbbreviationListDialog::deleteAbbreviation);
    connect(btClone, &QPushButton::clicked, this, &AbbreviationListDialog::cloneAbbreviation);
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

    selectRow(1);
    grid->setFocus();
    restorePosition();
}

AbbreviationListDialog::~AbbreviationListDialog()
{
    // A dialog destroyed without being closed still keeps its list and place.
    if (!m_closed) {
        savePosition();
        if (!m_loadFailed || m_changed) {
            try {
                m_list.save();
            } catch (const FileError&) {
                // Nothing can be shown while the dialog is being destroyed.
            }
        }
    }
}

int AbbreviationListDialog::selectedRow() const
{
    return GridTableModel::currentTableRow(*grid);
}

void AbbreviationListDialog::selectRow(int row)
{
    m_model->selectTableRow(*grid, row);
}

void AbbreviationListDialog::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        savePosition();
        if (!m_loadFailed || m_changed)
            saveList();
    }
    QDialog::done(result);
}

void AbbreviationListDialog::addAbbreviation()
{
    AbbreviationEditDialog editor(this);
    if (execModal(editor) != QDialog::Accepted)
        return;
    const int row = m_list.add(selectedRow(), editor.code(), editor.text());
    m_changed = true;
    refresh(row);
}

void AbbreviationListDialog::editAbbreviation()
{
    const int row = selectedRow();
    if (m_list.code(row).isEmpty()) {
        ErrorBox(QStringLiteral("Nothing to edit"));
        return;
    }
    AbbreviationEditDialog editor(this);
    editor.setCode(m_list.code(row));
    editor.setText(m_list.text(row));
    if (execModal(editor) != QDialog::Accepted)
        return;
    m_list.edit(row, editor.code(), editor.text());
    m_changed = true;
    refresh(row);
}

void AbbreviationListDialog::deleteAbbreviation()
{
    const int row = selectedRow();
    if (read(SettingsStore(), Opt::Confirm) &&
        !YesNoBox(confirmTitle(), QStringLiteral("Really delete \"%1\"?").arg(m_list.code(row))))
        return;
    const int next = m_list.remove(row);
    m_changed = true;
    refresh(next);
}

void AbbreviationListDialog::cloneAbbreviation()
{
    const int row = selectedRow();
    const QString code = m_list.code(row);
    if (code.isEmpty())
        return;
    if (!YesNoBox(confirmTitle(), QStringLiteral("Clone this abbreviation - \"%1\"?").arg(code)))
        return;
    const int copy = m_list.clone(row);
    m_changed = true;
    refresh(copy);
    saveList();
}

bool AbbreviationListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Insert) {
                addAbbreviation();
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                deleteAbbreviation();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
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

bool AbbreviationListDialog::saveList()
{
    // The list keeps the column widths as the user left them.
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_list.table().setColumnWidth(column, grid->columnWidth(column));
    try {
        m_list.save();
    } catch (const FileError& error) {
        ErrorBox(error.message());
        return false;
    }
    m_loadFailed = false;
    return true;
}

void AbbreviationListDialog::refresh(int row)
{
    m_model->refresh();
    selectRow(row);
    grid->setFocus();
}
