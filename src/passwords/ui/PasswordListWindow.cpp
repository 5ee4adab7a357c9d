#include "passwords/ui/PasswordListWindow.h"

#include "passwords/PasswordExport.h"
#include "passwords/PasswordFile.h"
#include "passwords/PasswordList.h"
#include "passwords/PasswordListKey.h"
#include "passwords/ui/PasswordTableModel.h"
#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/ui/ForceForeground.h"
#include "platform/ui/Pickers.h"
#include "settings/Options.h"
#include "store/Utility.h"
#include "widgets/DialogButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString filePath()
{
    return ProgramFolder::filePath(QString::fromLatin1(PasswordFile::FileName));
}
} // namespace

PasswordListWindow::PasswordListWindow(QWidget* parent)
    : QDialog(parent), m_table(PasswordList::designTable())
{
    setObjectName(QStringLiteral("frmPasswords"));
    setWindowTitle(QStringLiteral("Passwords"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(240, 240);
    buildControls();
    const SettingsStore settings;
    cbMask->setChecked(read(settings, Opt::MaskPass));
    // Set directly as well, because toggled is not emitted when the stored choice equals the box's
    // initial state.
    m_model->setMasked(cbMask->isChecked());
    restoreBounds();
}

PasswordListWindow::~PasswordListWindow()
{
    // The view must not reach the table while the dialog takes its children down.
    grid->setModel(nullptr);
}

void PasswordListWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("     Password List"));
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);

    m_model = new PasswordTableModel(m_table, this);
    grid = new QTableView;
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->setTabKeyNavigation(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(true);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grid, 1);

    popupMenu = new QMenu(this);
    popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* insert = popupMenu->addAction(QStringLiteral("Insert"));
    insert->setObjectName(QStringLiteral("Insert1"));
    QAction* remove = popupMenu->addAction(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("Delete1"));
    connect(insert, &QAction::triggered, this, &PasswordListWindow::onAdd);
    connect(remove, &QAction::triggered, this, &PasswordListWindow::onDelete);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu->popup(grid->viewport()->mapToGlobal(at)); });

    auto* bar = new QHBoxLayout;
    auto button = [bar](const QString& text, const QString& name) {
        QPushButton* b = makeDialogButton(text, name);
        bar->addWidget(b);
        return b;
    };
    btAdd = button(QStringLiteral("&Add"), QStringLiteral("btAdd"));
    btDelete = button(QStringLiteral("&Delete"), QStringLiteral("btDelete"));
    btOK = button(QStringLiteral("&Save"), QStringLiteral("btOK"));
    btCancel = button(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    btHTML = button(QStringLiteral("&Html"), QStringLiteral("btHTML"));
    bar->addStretch();
    cbMask = new QCheckBox(QStringLiteral("Mask passwords?"));
    cbMask->setObjectName(QStringLiteral("cbMask"));
    bar->addWidget(cbMask);
    layout->addLayout(bar);

    connect(btAdd, &QPushButton::clicked, this, &PasswordListWindow::onAdd);
    connect(btDelete, &QPushButton::clicked, this, &PasswordListWindow::onDelete);
    connect(btOK, &QPushButton::clicked, this, &PasswordListWindow::onSave);
    connect(btCancel, &QPushButton::clicked, this, &PasswordListWindow::onCancel);
    connect(btHTML, &QPushButton::clicked, this, &PasswordListWindow::onHtml);
    connect(cbMask, &QCheckBox::toggled, this, &PasswordListWindow::onMaskChanged);
    connect(m_model, &PasswordTableModel::edited, this, &PasswordListWindow::setModified);
    connect(grid, &QTableView::clicked, this, &PasswordListWindow::onCellClicked);
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this,
            &PasswordListWindow::onColumnMoved);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { m_table.setColumnWidth(column, width); });
}

void PasswordListWindow::onHtml()
{
    // Brings text still standing in an open cell editor into the export.
    commitEdit();
    std::optional<QString> chosen =
        Pickers::instance().saveFileName(this, QStringLiteral("Save as an HTML file"),
                                         QDir::home().filePath(QStringLiteral("passwd.html")),
                                         QStringLiteral("HTM files (*.htm);;All files (*.*)"));
    if (!chosen || chosen->isEmpty())
        return;
    // The default extension, for a name typed without one.
    if (QFileInfo(*chosen).suffix().isEmpty())
        chosen->append(QStringLiteral(".htm"));
    const QPalette colours = palette();
    // The mask drops the alpha byte: 0xFFF0F0F0 becomes 0xF0F0F0.
    const TableExport::HtmlColors colors{colours.color(QPalette::Button).rgb() & 0xFFFFFF,
                                         colours.color(QPalette::Base).rgb() & 0xFFFFFF,
                                         colours.color(QPalette::Text).rgb() & 0xFFFFFF};
    QString error;
    if (!PasswordExport::ExportHtml(*chosen, m_table, colors, &error)) {
        ErrorBox(error);
        return;
    }
    Shell::instance().open(*chosen);
}

void PasswordListWindow::restoreBounds()
{
    const SettingsStore settings;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QSize size(read(settings, Opt::Passwords::Width), read(settings, Opt::Passwords::Height));
    // Without a usable stored size the window is 200 pixels smaller than the screen area: 1024 x
    // 768 gives 824 x 568.
    if (size.width() <= 0 || size.height() <= 0)
        size = QSize(area.width() - 200, area.height() - 200);
    // On a 1920 x 1080 area a stored 3000 x 100 becomes 1920 x 240. The area is applied last, so
    // it wins over the minimum in this calculation.
    size = size.expandedTo(minimumSize()).boundedTo(area.size());
    QRect place(QPoint(read(settings, Opt::Passwords::Left), read(settings, Opt::Passwords::Top)),
                size);
    // A place with a negative corner, or wholly outside the primary screen, is centred, so the
    // window cannot open out of sight after a screen was removed.
    if (place.left() < 0 || place.top() < 0 || !area.intersects(place)) {
        place.moveCenter(area.center());
    }
    resize(place.size());
    move(place.topLeft());
    if (read(settings, Opt::Passwords::Maximized))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void PasswordListWindow::saveBounds()
{
    SettingsStore settings;
    // A maximized window reports the place it had before. Otherwise the frame's corner is taken,
    // since move() in restoreBounds also places the frame.
    const QRect bounds = (windowState() & Qt::WindowMaximized) && normalGeometry().isValid()
                             ? normalGeometry()
                             : frameGeometry();
    write(settings, Opt::MaskPass, cbMask->isChecked());
    write(settings, Opt::Passwords::Top, bounds.top());
    write(settings, Opt::Passwords::Left, bounds.left());
    write(settings, Opt::Passwords::Height, height());
    write(settings, Opt::Passwords::Width, width());
    write(settings, Opt::Passwords::Maximized, false);
}

void PasswordListWindow::applyColumnWidths()
{
    QHeaderView* header = grid->horizontalHeader();
    // The file's column order is the order shown.
    for (int column = 0; column < m_table.columnCount(); ++column) {
        // Sections already in place are skipped. When onColumnMoved calls this, the header's
        // signals are blocked, so a move made here is not taken for a drag by the user.
        if (header->visualIndex(column) != column)
            header->moveSection(header->visualIndex(column), column);
    }
    // Stops before the stretched last column: of six columns, 0 to 4 get their stored width.
    for (int column = 0; column + 1 < m_table.columnCount(); ++column)
        grid->setColumnWidth(column, m_table.columnWidth(column));
}

int PasswordListWindow::showList()
{
    LoadPasswordFile();
    grid->setFocus();
    return exec();
}

void PasswordListWindow::LoadPasswordFile()
{
    m_saveRefusal.clear();
    const QString path = filePath();
    SettingsStore settings;
    const PasswordListKey::Outcome found = PasswordListKey::get(settings);
    const std::optional<QString>& key = found.key;
    if (!key) {
        m_saveRefusal = found.problem;
        ErrorBox(m_saveRefusal);
    } else {
        const PasswordFile::LoadOutcome outcome = PasswordFile::load(m_table, path, *key);
        switch (outcome.result) {
        case PasswordFile::LoadResult::Missing:
        case PasswordFile::LoadResult::Loaded:
            break;
        case PasswordFile::LoadResult::Damaged:
            ErrorBox(QStringLiteral("The password file %1 cannot be read: it is damaged or was "
                                    "written with another key. It was kept unchanged as %2; the "
                                    "list starts empty.")
                         .arg(path, outcome.copy));
            break;
        case PasswordFile::LoadResult::DamagedNotCopied:
            m_saveRefusal = QStringLiteral("The password file %1 cannot be read, and no copy of it "
                                           "could be kept; it will not be saved over.")
                                .arg(path);
            ErrorBox(m_saveRefusal);
            break;
        case PasswordFile::LoadResult::Unreadable:
            m_saveRefusal = QStringLiteral("Cannot open file ") + path;
            ErrorBox(m_saveRefusal);
            break;
        }
    }
    m_model->refresh();
    applyColumnWidths();
    m_modified = false;
}

void PasswordListWindow::onSave()
{
    commitEdit();
    if (!m_saveRefusal.isEmpty()) {
        ErrorBox(m_saveRefusal);
        return;
    }
    SettingsStore settings;
    const std::optional<QString> key = PasswordListKey::get(settings).key;
    const QString path = filePath();
    if (!key || !PasswordFile::save(m_table, path, *key)) {
        ErrorBox(QStringLiteral("Cannot Create ") + path);
        return;
    }
    m_modified = false;
    accept();
}

void PasswordListWindow::onCancel()
{
    if (m_modified) {
        // Answering no returns to the list with the edits still in place.
        if (!YesNoBox(QStringLiteral("Confirm"), QStringLiteral("Really cancel changes?")))
            return;
        LoadPasswordFile();
    }
    reject();
}

void PasswordListWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc is the Cancel button (with its question); the close box just closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        onCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PasswordListWindow::done(int result)
{
    // accept() and reject() both end in done(), so the place and the mask choice are stored after
    // Cancel too.
    saveBounds();
    QDialog::done(result);
}

void PasswordListWindow::commitEdit()
{
    // Moving the current cell away commits an open editor into the table.
    const QModelIndex current = grid->currentIndex();
    grid->setCurrentIndex(QModelIndex());
    // Goes back to the same cell, so that onAdd, onDelete and the user find the selection where it
    // was.
    grid->setCurrentIndex(current);
}

int PasswordListWindow::currentRow() const
{
    const QModelIndex current = grid->currentIndex();
    // Gives a table row: model row 0 is table row 1. With no current cell the first entry is
    // meant.
    return current.isValid() ? current.row() + 1 : 1;
}

void PasswordListWindow::onAdd()
{
    setModified();
    // Taken before the refresh, which may drop the current cell.
    const int row = currentRow();
    // The new entry takes the current row's place and pushes that row down, so row - 1 below is
    // the model row of the new entry.
    PasswordList::insertEntry(m_table, row, FormatDateTime(QStringLiteral("c"), Clock::now()));
    m_model->refresh();
    grid->setFocus();
    grid->setCurrentIndex(m_model->index(row - 1, 0));
}

void PasswordListWindow::onDelete()
{
    const int row = currentRow();
    PasswordList::deleteEntry(m_table, row);
    m_model->refresh();
    setModified();
    grid->setFocus();
    // The entry that moved up gets the cursor, or the new last one. Deleting table row 5 of rows 0
    // to 5 leaves five rows, and min(5, 4) - 1 selects model row 3. After emptying a sole entry
    // the result is 0.
    grid->setCurrentIndex(m_model->index(std::min(row, m_table.rowCount() - 1) - 1, 0));
}

void PasswordListWindow::onMaskChanged(bool masked)
{
    m_model->setMasked(masked);
    // The mask changes how cells are drawn, not the table, so a repaint is requested.
    grid->viewport()->update();
}

void PasswordListWindow::onColumnMoved(int, int oldVisual, int newVisual)
{
    // The table keeps the order shown, so that the file stores the moved headings.
    QHeaderView* header = grid->horizontalHeader();
    // Without the block, putting the section back would call this slot again.
    const QSignalBlocker block(header);
    // The header's own move is undone and the table's columns are moved instead. Dragging the
    // first of A B C to the end puts the header back to 0 1 2 and makes the table B C A, so a
    // section number stays equal to its table column.
    header->moveSection(newVisual, oldVisual);
    // The visual positions serve as table columns here because the header stood in table order
    // before the drag.
    PasswordList::moveColumn(m_table, oldVisual, newVisual);
    m_model->refresh();
    applyColumnWidths();
    setModified();
}

void PasswordListWindow::onCellClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString text = m_table.cell(index.column(), index.row() + 1);
    // A masked password that looks like a link is not followed, as opening it would reveal it. The
    // column is recognized by its heading, so this holds after a column was moved.
    if (m_model->masked() && m_table.cell(index.column(), 0) == QLatin1String("Password"))
        return;
    if (PasswordList::isLink(text))
        gridAnchorClick(index.row() + 1, text);
}

QString PasswordListWindow::helperPath()
{
    return ProgramFolder::programPath(QStringLiteral("snipdrop"));
}

void PasswordListWindow::gridAnchorClick(int row, const QString& link)
{
    const QString userId = PasswordList::cellByHeading(m_table, row, QStringLiteral("User ID"));
    const QString password = PasswordList::cellByHeading(m_table, row, QStringLiteral("Password"));
    Shell& shell = Shell::instance();
    // The user ID goes to the clipboard first, the password when there is no ID. If both are
    // blank, the clipboard is left alone.
    const QString first = IsBlank(userId) ? password : userId;
    if (!IsBlank(first))
        shell.setClipboardText(first);
    // Remembered before the helper starts, since a new program may take the focus.
    QWidget* foreground = QApplication::activeWindow();
    // The helper runs when both values are filled in and its program file exists; otherwise the
    // clipboard text is what the user gets.
    if (!userId.isEmpty() && !password.isEmpty() && QFileInfo(helperPath()).isFile()) {
        QByteArray secret = password.toUtf8();
        shell.startWithInput(helperPath(), secret);
        // Overwrites this byte copy as soon as the call has returned; the table keeps its own
        // text.
        secret.fill('\0');
        if (foreground && foreground != this)
            ForceForeground(foreground);
    }
    // The link is judged last, so a cell with a scheme that may not be opened still fills the
    // clipboard and starts the helper, but opens nothing.
    const QUrl url = PasswordList::openableLink(link);
    // The encoded form writes spaces and non-ASCII characters as percent escapes.
    if (!url.isEmpty())
        shell.open(url.toString(QUrl::FullyEncoded));
}
