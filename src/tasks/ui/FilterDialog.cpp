/*
 * Edits the task filter directly in the FilterState it was given: a tick or check box changes the
 * filter at once, and Cancel does not take it back. showState copies the filter into the controls
 * with m_showing set, which stops the control handlers from writing back meanwhile. m_changed
 * records that listeners have yet to hear of a change; SaveCategories clears it after a successful
 * save, and done() announces what is left. OK and "Filters off" save the categories before
 * closing, while the Done and Not done states are saved on each close. Each showing starts by
 * ticking again the categories listed in the ticked-categories file.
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

// Keeps a reference to the filter, which must outlive the dialog. With StateSource::Files the
// filter is first loaded from the stored lists and settings; otherwise it is shown as the caller
// left it.
FilterDialog::FilterDialog(FilterState& filter, StateSource source, QWidget* parent)
    : QDialog(parent), m_filter(filter)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Task Filters"));
    setSizeGripEnabled(true);

    m_titleLabel = new ShadowLabel;
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSize(20);
    m_titleLabel->setFont(titleFont);

    m_categoryList = new QListWidget;
    m_categoryList->setObjectName(QStringLiteral("cbWhat"));
    // Two columns, filled row by row; the list scrolls down when there are more.
    m_categoryList->setFlow(QListView::LeftToRight);
    m_categoryList->setWrapping(true);
    m_categoryList->setResizeMode(QListView::Adjust);
    m_categoryList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_categoryList->viewport()->installEventFilter(this);
    // An item's row is also its index in the filter's category list; showState keeps the two in
    // step.
    connect(m_categoryList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_showing)
            return;
        m_filter.setTicked(m_categoryList->row(item), item->checkState() == Qt::Checked);
        m_changed = true;
        updateHeading();
    });

    m_doneBox = new QCheckBox(QStringLiteral("     &Done "));
    m_doneBox->setObjectName(QStringLiteral("cbDone"));
    m_notDoneBox = new QCheckBox(QStringLiteral("       &Not done items"));
    m_notDoneBox->setObjectName(QStringLiteral("cbNotDone"));
    connect(m_doneBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        m_filter.setDone(on);
        m_changed = true;
        updateHeading();
    });
    connect(m_notDoneBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing)
            return;
        m_filter.setNotDone(on);
        m_changed = true;
        updateHeading();
    });

    m_notDoneColorPanel = new ColorPanel(QStringLiteral("&Not Done Items"));
    m_notDoneColorPanel->setObjectName(QStringLiteral("pnlNotDone"));
    m_notDoneColorPanel->setColors(ColorComboBox::toQColor(Opt::NotDoneColorFG.defaultValue()),
                                   ColorComboBox::toQColor(Opt::NotDoneColorBG.defaultValue()));
    m_doneColorPanel = new ColorPanel(QStringLiteral("&Done Items"));
    m_doneColorPanel->setObjectName(QStringLiteral("pnlDone"));
    m_doneColorPanel->setColors(ColorComboBox::toQColor(Opt::DoneColorFG.defaultValue()),
                                ColorComboBox::toQColor(Opt::DoneColorBG.defaultValue()));
    // A click on a colour panel toggles the check box beside it, so the change takes the same path
    // through toggled as a click on the box.
    connect(m_notDoneColorPanel, &ColorPanel::clicked, m_notDoneBox, &QCheckBox::toggle);
    connect(m_doneColorPanel, &ColorPanel::clicked, m_doneBox, &QCheckBox::toggle);

    m_allButton = makeDialogButton(QStringLiteral("&All"), QStringLiteral("btAll"));
    m_allButton->setToolTip(QStringLiteral("Select all categories"));
    m_noneButton = makeDialogButton(QStringLiteral("&None"), QStringLiteral("btNone"));
    m_noneButton->setToolTip(QStringLiteral("Clear all categories"));
    m_filtersOffButton =
        makeDialogButton(QStringLiteral("&Filters off"), QStringLiteral("btFiltersOff"));
    m_okButton = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    m_okButton->setDefault(true);
    m_cancelButton = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    m_helpButton = makeDialogButton(QStringLiteral("&Help"), QStringLiteral("btHelp"));
    connect(m_allButton, &QPushButton::clicked, this, &FilterDialog::tickAll);
    connect(m_noneButton, &QPushButton::clicked, this, &FilterDialog::tickNone);
    connect(m_filtersOffButton, &QPushButton::clicked, this, &FilterDialog::turnFiltersOff);
    connect(m_okButton, &QPushButton::clicked, this, &FilterDialog::acceptFilters);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(HelpTopic); });

    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(m_allButton);
    listButtons->addWidget(m_noneButton);
    listButtons->addStretch();
    listButtons->addWidget(m_filtersOffButton);

    auto* categories = new QHBoxLayout;
    categories->addWidget(m_categoryList, 1);
    categories->addLayout(listButtons);

    auto* states = new QGridLayout;
    states->addWidget(m_notDoneColorPanel, 0, 0);
    states->addWidget(m_notDoneBox, 0, 1);
    states->addWidget(m_doneColorPanel, 1, 0);
    states->addWidget(m_doneBox, 1, 1);
    states->setColumnStretch(0, 1);
    states->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    buttons->addButton(m_helpButton, QDialogButtonBox::HelpRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addLayout(categories, 1);
    layout->addLayout(states);
    layout->addWidget(buttons);

    // The minimum size is set before the stored geometry is restored, so a smaller stored size
    // cannot shrink the dialog below it.
    setMinimumSize(MinClientWidth, MinClientHeight);
    restorePosition();

    if (source == StateSource::Files)
        loadState(m_filter);
    showState();
}

// Works only on the filter passed in and touches no control, so a caller with a dialog on screen
// has to call showState afterwards. The two states come from the settings that saveDoneStates
// writes.
void FilterDialog::loadState(FilterState& filter)
{
    CategoryLists::LoadUpFilterLists(filter);
    const SettingsStore store;
    filter.setNotDone(read(store, Opt::Filter::NotDone));
    filter.setDone(read(store, Opt::Filter::Done));
}

FilterDialog::~FilterDialog()
{
    savePosition();
}

// Copies the four colours now and again whenever one of them changes. The lambda keeps a reference
// to options, which is sound because options is also the sender: its connection ends when either
// it or the dialog is destroyed.
void FilterDialog::followOptionColours(const OptionValues& options)
{
    const auto copy = [this, &options] {
        m_doneColorPanel->setColors(ColorComboBox::toQColor(options.value(Opt::DoneColorFG)),
                                    ColorComboBox::toQColor(options.value(Opt::DoneColorBG)));
        m_notDoneColorPanel->setColors(ColorComboBox::toQColor(options.value(Opt::NotDoneColorFG)),
                                       ColorComboBox::toQColor(options.value(Opt::NotDoneColorBG)));
    };
    copy();
    connect(&options, &OptionValues::changed, this, [copy](const QString& name) {
        // "NotDoneColor" needs a test of its own, since a name that begins with it does not begin
        // with "DoneColor".
        if (name.startsWith(QLatin1String("DoneColor")) ||
            name.startsWith(QLatin1String("NotDoneColor")))
            copy();
    });
}

void FilterDialog::setTitleStyle(const QFont& font, bool shadows)
{
    m_titleLabel->setFont(font);
    m_titleLabel->setShadowDepth(shadows ? 4 : 1);
    m_titleLabel->setTextColor(shadows ? QColor(Qt::blue) : QColor(Qt::darkBlue));
}

// Reloads the category lists alone and redraws; the Done and Not done states are not read again
// here.
void FilterDialog::LoadUpFilterLists()
{
    CategoryLists::LoadUpFilterLists(m_filter);
    showState();
}

// On failure m_changed is left as it was, so a pending change is still announced by done(). On
// success it is cleared before filterChanged goes out, and the accept() that follows does not
// announce the same change twice.
bool FilterDialog::SaveCategories()
{
    try {
        CategoryLists::SaveCategories(m_filter);
    } catch (const FileError& error) {
        ErrorBox(error.message());
        return false;
    }
    m_changed = false;
    Q_EMIT filterChanged();
    return true;
}

// OK, Cancel and the title bar's close button all come through here, so the Done and Not done
// states are saved even on Cancel. The indicator signal is sent last, after the dialog has been
// hidden, and whether or not anything changed.
void FilterDialog::done(int result)
{
    saveDoneStates();
    // Ticks changed and then cancelled are in force all the same: the calendars must show them.
    if (m_changed) {
        m_changed = false;
        Q_EMIT filterChanged();
    }
    QDialog::done(result);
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

// If the lists cannot be written, the dialog stays open with the filter already reset, and
// m_changed makes a later close announce it.
void FilterDialog::turnFiltersOff()
{
    m_filter.ResetFilters();
    m_changed = true;
    showState();
    if (SaveCategories())
        accept();
}

// A failed save keeps the dialog open. Unchecking both states only brings up a warning: by then
// the categories are saved, and the dialog closes with that filter in force.
void FilterDialog::acceptFilters()
{
    if (!SaveCategories())
        return;
    if (!m_filter.notDone() && !m_filter.done()) {
        ErrorBox(QStringLiteral(
            "By un-checking both DONE and NOTDONE items you have effectively eliminated ALL "
            "tasks from appearing on the calendar.  New events will seem to disappear!"));
    }
    accept();
}

void FilterDialog::showEvent(QShowEvent* event)
{
    // Has to run before showState, which draws the ticks from the filter.
    retickFromFile();
    showState();
    // Cleared after showState, because the size hints set by updateColumns also raise itemChanged,
    // at a point where m_showing is already off.
    m_changed = false;
    QDialog::showEvent(event);
}

bool FilterDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Two columns whatever the width of the list.
    if (watched == m_categoryList->viewport() && event->type() == QEvent::Resize)
        updateColumns();
    return QDialog::eventFilter(watched, event);
}

void FilterDialog::showState()
{
    // Without this guard, setText would raise itemChanged while the item still had its old tick,
    // and the handler would copy that old tick into the filter before setCheckState had read the
    // right one.
    m_showing = true;
    const QList<FilterState::Category>& categories = m_filter.categories();
    // Removes surplus items from the end: with 5 items and 3 categories, rows 4 and 3 go. takeItem
    // hands the item over to the caller, hence the delete.
    while (m_categoryList->count() > categories.size())
        delete m_categoryList->takeItem(m_categoryList->count() - 1);
    for (int i = 0; i < categories.size(); ++i) {
        QListWidgetItem* item = m_categoryList->item(i);
        if (!item) {
            // Creating the item with the list as parent appends it, so it lands at row i and its
            // row matches the category index.
            item = new QListWidgetItem(m_categoryList);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        item->setText(categories.at(i).text);
        item->setCheckState(categories.at(i).ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_doneBox->setChecked(m_filter.done());
    m_notDoneBox->setChecked(m_filter.notDone());
    m_showing = false;
    updateColumns();
    updateHeading();
}

void FilterDialog::updateColumns()
{
    const int rowHeight = m_categoryList->fontMetrics().height() + 8;
    // The layout keeps room for a vertical scroll bar; without it each row would wrap early.
    const int room = m_categoryList->viewport()->width() - 4 -
                     (m_categoryList->verticalScrollBar()->isVisible()
                          ? 0
                          : m_categoryList->style()->pixelMetric(QStyle::PM_ScrollBarExtent,
                                                                 nullptr, m_categoryList));
    // With a bar 16 wide and hidden, a viewport of 300 gives 300 - 4 - 16 = 280 and cells of 140.
    // Once the bar shows, the viewport is 284 and the cells are still 140, so the columns do not
    // jump. The floor of 40 covers a very narrow list.
    const QSize cell(std::max(40, room / 2), rowHeight);
    // Each item fills its cell, so that its text sits in the middle of the row.
    for (int i = 0; i < m_categoryList->count(); ++i)
        m_categoryList->item(i)->setSizeHint(cell);
    m_categoryList->setGridSize(cell);
}

void FilterDialog::updateHeading()
{
    m_titleLabel->setText(m_filter.FiltersActive() ? QStringLiteral("Task Filters : On")
                                                   : QStringLiteral("Task Filters : Off"));
}

// Changes the filter first and then redraws. As showState silences the handlers, m_changed has to
// be set by hand.
void FilterDialog::setAllTicks(bool ticked)
{
    for (int i = 0; i < m_filter.categories().size(); ++i)
        m_filter.setTicked(i, ticked);
    m_changed = true;
    showState();
}

void FilterDialog::retickFromFile()
{
    const std::optional<QStringList> listed = CategoryFile::read(CategoryFile::tickedPath());
    for (int i = 0; i < m_filter.categories().size(); ++i) {
        // Only adds ticks and never removes one. If the file names Home, an unticked Home is
        // ticked again, while an unticked Work that it does not name stays unticked. When no list
        // could be had from the file, every category is ticked.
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

// Called from the destructor, so the geometry is stored once, when the dialog is destroyed, and
// not at each close.
void FilterDialog::savePosition()
{
    kGeometry.save(this);
}

// Writes the same two settings that loadState reads. The category ticks are not part of this; they
// go through SaveCategories.
void FilterDialog::saveDoneStates()
{
    SettingsStore store;
    write(store, Opt::Filter::NotDone, m_filter.notDone());
    write(store, Opt::Filter::Done, m_filter.done());
}
