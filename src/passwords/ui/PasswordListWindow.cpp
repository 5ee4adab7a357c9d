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
    m_maskBox->setChecked(read(settings, Opt::MaskPass));
    m_model->setMasked(m_maskBox->isChecked());
    restoreBounds();
}

PasswordListWindow::~PasswordListWindow()
{
    // The view must not reach the table while the dialog takes its children down.
    m_passwordView->setModel(nullptr);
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
    m_passwordView = new QTableView;
    m_passwordView->setObjectName(QStringLiteral("grid"));
    m_passwordView->setModel(m_model);
    m_passwordView->setEditTriggers(QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    m_passwordView->setTabKeyNavigation(true);
    m_passwordView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_passwordView->setWordWrap(true);
    m_passwordView->horizontalHeader()->setSectionsMovable(true);
    m_passwordView->horizontalHeader()->setStretchLastSection(true);
    m_passwordView->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_passwordView, 1);

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* insert = m_contextMenu->addAction(QStringLiteral("Insert"));
    insert->setObjectName(QStringLiteral("Insert1"));
    QAction* remove = m_contextMenu->addAction(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("Delete1"));
    connect(insert, &QAction::triggered, this, &PasswordListWindow::onAdd);
    connect(remove, &QAction::triggered, this, &PasswordListWindow::onDelete);
    connect(m_passwordView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_contextMenu->popup(m_passwordView->viewport()->mapToGlobal(at));
    });

    auto* bar = new QHBoxLayout;
    auto button = [bar](const QString& text, const QString& name) {
        QPushButton* b = makeDialogButton(text, name);
        bar->addWidget(b);
        return b;
    };
    m_addButton = button(QStringLiteral("&Add"), QStringLiteral("btAdd"));
    m_deleteButton = button(QStringLiteral("&Delete"), QStringLiteral("btDelete"));
    m_saveButton = button(QStringLiteral("&Save"), QStringLiteral("btOK"));
    m_cancelButton = button(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    m_htmlButton = button(QStringLiteral("&Html"), QStringLiteral("btHTML"));
    bar->addStretch();
    m_maskBox = new QCheckBox(QStringLiteral("Mask passwords?"));
    m_maskBox->setObjectName(QStringLiteral("cbMask"));
    bar->addWidget(m_maskBox);
    layout->addLayout(bar);

    connect(m_addButton, &QPushButton::clicked, this, &PasswordListWindow::onAdd);
    connect(m_deleteButton, &QPushButton::clicked, this, &PasswordListWindow::onDelete);
    connect(m_saveButton, &QPushButton::clicked, this, &PasswordListWindow::onSave);
    connect(m_cancelButton, &QPushButton::clicked, this, &PasswordListWindow::onCancel);
    connect(m_htmlButton, &QPushButton::clicked, this, &PasswordListWindow::onHtml);
    connect(m_maskBox, &QCheckBox::toggled, this, &PasswordListWindow::onMaskChanged);
    connect(m_model, &PasswordTableModel::edited, this, &PasswordListWindow::setModified);
    connect(m_passwordView, &QTableView::clicked, this, &PasswordListWindow::onCellClicked);
    connect(m_passwordView->horizontalHeader(), &QHeaderView::sectionMoved, this,
            &PasswordListWindow::onColumnMoved);
    connect(m_passwordView->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { m_table.setColumnWidth(column, width); });
}

void PasswordListWindow::onHtml()
{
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
    if (size.width() <= 0 || size.height() <= 0)
        size = QSize(area.width() - 200, area.height() - 200);
    size = size.expandedTo(minimumSize()).boundedTo(area.size());
    QRect place(QPoint(read(settings, Opt::Passwords::Left), read(settings, Opt::Passwords::Top)),
                size);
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
    const QRect bounds = (windowState() & Qt::WindowMaximized) && normalGeometry().isValid()
                             ? normalGeometry()
                             : frameGeometry();
    write(settings, Opt::MaskPass, m_maskBox->isChecked());
    write(settings, Opt::Passwords::Top, bounds.top());
    write(settings, Opt::Passwords::Left, bounds.left());
    write(settings, Opt::Passwords::Height, height());
    write(settings, Opt::Passwords::Width, width());
    write(settings, Opt::Passwords::Maximized, false);
}

void PasswordListWindow::applyColumnWidths()
{
    QHeaderView* header = m_passwordView->horizontalHeader();
    // The file's column order is the order shown.
    for (int column = 0; column < m_table.columnCount(); ++column) {
        if (header->visualIndex(column) != column)
            header->moveSection(header->visualIndex(column), column);
    }
    for (int column = 0; column + 1 < m_table.columnCount(); ++column)
        m_passwordView->setColumnWidth(column, m_table.columnWidth(column));
}

int PasswordListWindow::showList()
{
    LoadPasswordFile();
    m_passwordView->setFocus();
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
    saveBounds();
    QDialog::done(result);
}

void PasswordListWindow::commitEdit()
{
    // Moving the current cell away commits an open editor into the table.
    const QModelIndex current = m_passwordView->currentIndex();
    m_passwordView->setCurrentIndex(QModelIndex());
    m_passwordView->setCurrentIndex(current);
}

int PasswordListWindow::currentRow() const
{
    const QModelIndex current = m_passwordView->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void PasswordListWindow::onAdd()
{
    setModified();
    const int row = currentRow();
    PasswordList::insertEntry(m_table, row, FormatDateTime(QStringLiteral("c"), Clock::now()));
    m_model->refresh();
    m_passwordView->setFocus();
    m_passwordView->setCurrentIndex(m_model->index(row - 1, 0));
}

void PasswordListWindow::onDelete()
{
    const int row = currentRow();
    PasswordList::deleteEntry(m_table, row);
    m_model->refresh();
    setModified();
    m_passwordView->setFocus();
    m_passwordView->setCurrentIndex(m_model->index(std::min(row, m_table.rowCount() - 1) - 1, 0));
}

void PasswordListWindow::onMaskChanged(bool masked)
{
    m_model->setMasked(masked);
    m_passwordView->viewport()->update();
}

void PasswordListWindow::onColumnMoved(int, int oldVisual, int newVisual)
{
    // The table keeps the order shown, so that the file stores the moved headings.
    QHeaderView* header = m_passwordView->horizontalHeader();
    const QSignalBlocker block(header);
    header->moveSection(newVisual, oldVisual);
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
    const QString first = IsBlank(userId) ? password : userId;
    if (!IsBlank(first))
        shell.setClipboardText(first);
    QWidget* foreground = QApplication::activeWindow();
    if (!userId.isEmpty() && !password.isEmpty() && QFileInfo(helperPath()).isFile()) {
        QByteArray secret = password.toUtf8();
        shell.startWithInput(helperPath(), secret);
        secret.fill('\0');
        if (foreground && foreground != this)
            ForceForeground(foreground);
    }
    const QUrl url = PasswordList::openableLink(link);
    if (!url.isEmpty())
        shell.open(url.toString(QUrl::FullyEncoded));
}
