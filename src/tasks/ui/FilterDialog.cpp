/*
 * Lets the user choose which tasks are shown, by editing a FilterState it refers to but does not
 * own. Data runs both ways: showState copies the filter into the controls, and the controls'
 * signals write each change straight back, with m_showing blocking that return path while
 * showState fills them. Nothing is undone on Cancel. m_changed marks changes not yet announced by
 * filterChanged; SaveCategories announces them after writing the ticked categories, and done()
 * announces what is left on any close. The done states go to the settings on each close, the
 * window's place when the dialog is destroyed.
 */
#include "tasks/ui/FilterDialog.h"

#include "widgets/DialogButton.h"

#include "widgets/WindowGeometry.h"

#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "store/CategoryFile.h"
#include "store/CategoryLists.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "widgets/ColorComboBox.h"
#include "widgets/ColorPanel.h"
#include "widgets/ShadowLabel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

FilterDialog::FilterDialog(FilterState& filter, StateSource source, QWidget* parent)
    : QDialog(parent), m_filter(filter)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Task Filters"));
    setSizeGripEnabled(true);

    lblTitle = new ShadowLabel;
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSize(20);
    lblTitle->setFont(titleFont);

    cbWhat = new QListWidget;
    cbWhat->setObjectName(QStringLiteral("cbWhat"));
    // Two columns, filled row by row; the list scrolls down when there are more.
    cbWhat->setFlow(QListView::LeftToRight);
    cbWhat->setWrapping(true);
    cbWhat->setResizeMode(QListView::Adjust);
    cbWhat->setSelectionMode(QAbstractItemView::SingleSelection);
    // The items are laid out in the viewport, whose width also changes when the scroll bar comes
    // or goes, so its resizes are watched rather than the list's.
    cbWhat->viewport()->installEventFilter(this);
    // itemChanged is also emitted when the program sets a text or a tick, hence the m_showing test
    // here and in the check box handlers. The row can serve as the category's index because
    // showState keeps the items in the order of the filter's categories.
    connect(cbWhat, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_showing)
            return;
        m_filter.setTicked(cbWhat->row(item), item->checkState() == Qt::Checked);
        m_changed = true;
        updateHeading();
    });

    cbDone = new QCheckBox(QStringLiteral("     &Done "));
    cbDone->setObjectName(QStringLiteral("cbDone"));
    cbNotDone = new QCheckBox(QStringLiteral("       &Not done items"));
    cbNotDone->setObjectName(QStringLiteral("cbNotDone"));
    connect(cbDone, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        m_filter.setDone(on);
        m_changed = true;
        updateHeading();
    });
    connect(cbNotDone, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        m_filter.setNotDone(on);
        m_changed = true;
        updateHeading();
    });

    // Both panels start with the options' default colours and keep them until followOptionColours
    // is called.
    pnlNotDone = new ColorPanel(QStringLiteral("&Not Done Items"));
    pnlNotDone->setObjectName(QStringLiteral("pnlNotDone"));
    pnlNotDone->setColors(ColorComboBox::toQColor(Opt::NotDoneColorFG.defaultValue()),
                          ColorComboBox::toQColor(Opt::NotDoneColorBG.defaultValue()));
    pnlDone = new ColorPanel(QStringLiteral("&Done Items"));
    pnlDone->setObjectName(QStringLiteral("pnlDone"));
    pnlDone->setColors(ColorComboBox::toQColor(Opt::DoneColorFG.defaultValue()),
                       ColorComboBox::toQColor(Opt::DoneColorBG.defaultValue()));
    // A click on a panel only toggles its check box, so that the change takes the same path into
    // the filter as a click on the box itself.
    connect(pnlNotDone, &ColorPanel::clicked, cbNotDone, &QCheckBox::toggle);
    connect(pnlDone, &ColorPanel::clicked, cbDone, &QCheckBox::toggle);

    btAll = makeDialogButton(QStringLiteral("&All"), QStringLiteral("btAll"));
    btAll->setToolTip(QStringLiteral("Select all categories"));
    btNone = makeDialogButton(QStringLiteral("&None"), QStringLiteral("btNone"));
    btNone->setToolTip(QStringLiteral("Clear all categories"));
    btFiltersOff = makeDialogButton(QStringLiteral("&Filters off"), QStringLiteral("btFiltersOff"));
    btOK = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    btHelp = makeDialogButton(QStringLiteral("&Help"), QStringLiteral("btHelp"));
    connect(btAll, &QPushButton::clicked, this, &FilterDialog::tickAll);
    connect(btNone, &QPushButton::clicked, this, &FilterDialog::tickNone);
    connect(btFiltersOff, &QPushButton::clicked, this, &FilterDialog::turnFiltersOff);
    connect(btOK, &QPushButton::clicked, this, &FilterDialog::acceptFilters);
    // Cancel does not restore earlier ticks: they are already in the filter, and done() announces
    // them.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(HelpTopic); });

    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(btAll);
    listButtons->addWidget(btNone);
    listButtons->addStretch();
    listButtons->addWidget(btFiltersOff);

    auto* categories = new QHBoxLayout;
    categories->addWidget(cbWhat, 1);
    categories->addLayout(listButtons);

    auto* states = new QGridLayout;
    states->addWidget(pnlNotDone, 0, 0);
    states->addWidget(cbNotDone, 0, 1);
    states->addWidget(pnlDone, 1, 0);
    states->addWidget(cbDone, 1, 1);
    states->setColumnStretch(0, 1);
    states->setColumnStretch(1, 1);

    // The box only arranges the buttons in the platform's usual order; the clicks are handled by
    // the connections made above.
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(btOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btCancel, QDialogButtonBox::RejectRole);
    buttons->addButton(btHelp, QDialogButtonBox::HelpRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(categories, 1);
    layout->addLayout(states);
    layout->addWidget(buttons);

    setMinimumSize(MinClientWidth, MinClientHeight);
    restorePosition();

    // With StateSource::Filter the caller has already filled the filter, and reading the files
    // again would replace that state. Either way showState comes last, when all the controls
    // exist.
    if (source == StateSource::Files)
        loadState(m_filter);
    showState();
}

// Needs no dialog, only the filter: the categories and their ticks come from the list files, the
// two done states from the settings that saveDoneStates writes.
void FilterDialog::loadState(FilterState& filter)
{
    CategoryLists::LoadUpFilterLists(filter);
    const SettingsStore store;
    filter.setNotDone(read(store, Opt::Filter::NotDone));
    filter.setDone(read(store, Opt::Filter::Done));
}

FilterDialog::~FilterDialog()
{
    // The place is saved when the dialog is destroyed, not on each close; a hidden dialog keeps
    // its geometry until then.
    savePosition();
}

void FilterDialog::followOptionColours(const OptionValues& options)
{
    // Holds the options by reference. That works because the connection below has the options as
    // its sender and this dialog as its context, so it ends when either of them is destroyed.
    const auto copy = [this, &options] {
        pnlDone->setColors(ColorComboBox::toQColor(options.value(Opt::DoneColorFG)),
                           ColorComboBox::toQColor(options.value(Opt::DoneColorBG)));
        pnlNotDone->setColors(ColorComboBox::toQColor(options.value(Opt::NotDoneColorFG)),
                              ColorComboBox::toQColor(options.value(Opt::NotDoneColorBG)));
    };
    copy();
    connect(&options, &OptionValues::changed, this, [copy](const QString& name) {
        // Both prefixes are needed, since a name that starts with "NotDoneColor" does not start
        // with "DoneColor". Changes of other options leave the panels alone.
        if (name.startsWith(QLatin1String("DoneColor")) ||
            name.startsWith(QLatin1String("NotDoneColor")))
            copy();
    });
}

void FilterDialog::setTitleStyle(const QFont& font, bool shadows)
{
    lblTitle->setFont(font);
    lblTitle->setShadowDepth(shadows ? 4 : 1);
    lblTitle->setTextColor(shadows ? QColor(Qt::blue) : QColor(Qt::darkBlue));
}

// Reloads only the categories and their ticks. The done states stay as they are, unlike in
// loadState, and filterChanged is not emitted.
void FilterDialog::LoadUpFilterLists()
{
    CategoryLists::LoadUpFilterLists(m_filter);
    showState();
}

bool FilterDialog::SaveCategories()
{
    try {
        CategoryLists::SaveCategories(m_filter);
    } catch (const FileError& error) {
        // m_changed keeps its value here, so changes that could not be written are still announced
        // by done() when the dialog closes.
        ErrorBox(error.message());
        return false;
    }
    // Cleared before the signal, so that the done() that follows OK does not announce the same
    // change again.
    m_changed = false;
    Q_EMIT filterChanged();
    return true;
}

void FilterDialog::done(int result)
{
    // The done states are saved on Cancel too, since the check boxes have already changed the
    // filter.
    saveDoneStates();
    // Ticks changed and then cancelled are in force all the same: the calendars must show them.
    if (m_changed) {
        m_changed = false;
        Q_EMIT filterChanged();
    }
    QDialog::done(result);
    // Sent on every close, changed or not, and after the base class has closed the dialog.
    Q_EMIT filterIndicatorChanged(m_filter.FiltersActive());
}

void FilterDialog::tickAll()
{
    setAllTicks(true);
}

void FilterDialog::tickNone()
{
    setAllTicks(false);
}

void FilterDialog::turnFiltersOff()
{
    m_filter.ResetFilters();
    // Set before saving: if the write fails, the reset filter is still in force and done() has to
    // announce it.
    m_changed = true;
    // Shows the reset at once, because the dialog stays open when the file cannot be written.
    showState();
    if (SaveCategories())
        accept();
}

void FilterDialog::acceptFilters()
{
    // A failed write keeps the dialog open, so that the user can try again or cancel.
    if (!SaveCategories())
        return;
    // With both boxes off no task passes the filter. This is only a warning: the choice has been
    // saved and the dialog closes all the same.
    if (!m_filter.notDone() && !m_filter.done()) {
        ErrorBox(QStringLiteral(
            "By un-checking both DONE and NOTDONE items you have effectively eliminated ALL "
            "tasks from appearing on the calendar.  New events will seem to disappear!"));
    }
    accept();
}

void FilterDialog::showEvent(QShowEvent* event)
{
    // Comes before showState, so that the list shows the ticks it adds.
    retickFromFile();
    showState();
    // Cleared last, so that nothing done while the controls were being filled counts as a change
    // made during this showing.
    m_changed = false;
    QDialog::showEvent(event);
}

bool FilterDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Two columns whatever the width of the list.
    if (watched == cbWhat->viewport() && event->type() == QEvent::Resize)
        updateColumns();
    return QDialog::eventFilter(watched, event);
}

void FilterDialog::showState()
{
    // Without this guard setText would already run the itemChanged handler, which would write the
    // item's old tick into the filter before the category's own tick is read two lines further on.
    m_showing = true;
    const QList<FilterState::Category>& categories = m_filter.categories();
    // Surplus items go from the end, so the rows before them keep their numbers. takeItem hands
    // the item over to the caller, who has to delete it.
    while (cbWhat->count() > categories.size())
        delete cbWhat->takeItem(cbWhat->count() - 1);
    for (int i = 0; i < categories.size(); ++i) {
        // Existing items are reused. item(i) is null past the end, and an item made with the list
        // as its parent is appended, so it lands in row i.
        QListWidgetItem* item = cbWhat->item(i);
        if (!item) {
            item = new QListWidgetItem(cbWhat);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        item->setText(categories.at(i).text);
        item->setCheckState(categories.at(i).ticked ? Qt::Checked : Qt::Unchecked);
    }
    cbDone->setChecked(m_filter.done());
    cbNotDone->setChecked(m_filter.notDone());
    m_showing = false;
    updateColumns();
    updateHeading();
}

void FilterDialog::updateColumns()
{
    const int rowHeight = cbWhat->fontMetrics().height() + 8;
    // The layout keeps room for a vertical scroll bar; without it each row would wrap early.
    const int room =
        cbWhat->viewport()->width() - 4 -
        (cbWhat->verticalScrollBar()->isVisible()
             ? 0
             : cbWhat->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, cbWhat));
    // Half the room puts two cells in each row. Below 80 pixels of room the width stays at 40, so
    // the cells remain usable but two may no longer fit side by side.
    const QSize cell(std::max(40, room / 2), rowHeight);
    // Each item fills its cell, so that its text sits in the middle of the row.
    for (int i = 0; i < cbWhat->count(); ++i)
        cbWhat->item(i)->setSizeHint(cell);
    cbWhat->setGridSize(cell);
}

void FilterDialog::updateHeading()
{
    lblTitle->setText(m_filter.FiltersActive() ? QStringLiteral("Task Filters : On")
                                               : QStringLiteral("Task Filters : Off"));
}

void FilterDialog::setAllTicks(bool ticked)
{
    // Written to the filter directly, because the itemChanged handler ignores what showState does.
    // For the same reason m_changed is set by hand; filterChanged waits for SaveCategories or
    // done().
    for (int i = 0; i < m_filter.categories().size(); ++i)
        m_filter.setTicked(i, ticked);
    m_changed = true;
    showState();
}

void FilterDialog::retickFromFile()
{
    const std::optional<QStringList> listed = CategoryFile::read(CategoryFile::tickedPath());
    for (int i = 0; i < m_filter.categories().size(); ++i) {
        // Only sets ticks and never clears one. If the file lists A while the filter has A off and
        // B on, both end up ticked. When read gives no list at all every category is ticked,
        // whereas an empty list ticks none.
        if (!listed || CategoryLists::containsText(*listed, m_filter.categories().at(i).text))
            m_filter.setTicked(i, true);
    }
}

namespace {
const WindowGeometry kGeometry{Opt::Root::FilterLeft11, Opt::Root::FilterTop11,
                               Opt::Root::FilterWidth11, Opt::Root::FilterHeight11};
} // namespace

void FilterDialog::restorePosition()
{
    kGeometry.restore(this, QSize(MinClientWidth, MinClientHeight));
}

void FilterDialog::savePosition()
{
    kGeometry.save(this);
}

// Writes the same two settings that loadState reads, so the done states carry over to the next
// start even when the dialog was cancelled.
void FilterDialog::saveDoneStates()
{
    SettingsStore store;
    write(store, Opt::Filter::NotDone, m_filter.notDone());
    write(store, Opt::Filter::Done, m_filter.done());
}
