#include "main/ui/StoreStart.h"

#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "platform/ReadOnlyFile.h"
#include "store/StoreRange.h"
#include "store/StoreTables.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <string_view>
#include <system_error>

namespace {

bool sameCell(const GridTable& a, int rowA, const GridTable& b, int rowB, int column)
{
    std::string_view x;
    std::string_view y;
    if (a.loadedCellBytes(column, rowA, x) && b.loadedCellBytes(column, rowB, y))
        return x == y;
    return a.cell(column, rowA) == b.cell(column, rowB);
}

// What a user does: handled only on the whole store. (Timers need no wait of their own: what
// they read lies in the dates shown, and what changes the store waits in the store.)
bool needsWholeStore(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

StoreStart::StoreStart(TaskStore& tasks, QObject* parent)
    : QObject(parent), m_tasks(tasks),
      m_reader([](const ReadOnlyFile& file, const QString& path, const GridTable& shape) {
          return TaskStore::readStoreFile(file, path, shape);
      })
{}

StoreStart::~StoreStart()
{
    // A second thread reads through m_file and tells this object when it ends.
    if (m_whole.valid())
        m_whole.wait();
}

std::pair<int, int> StoreStart::shownDates(const QDate& today)
{
    // The selected calendar is the second of four, one month each.
    const QDate month(today.year(), today.month(), 1);
    return {DateSerial::fromDate(month.addMonths(-1)),
            DateSerial::fromDate(month.addMonths(3).addDays(-1))};
}

void StoreStart::load(const QDate& today)
{
    const QString path = m_tasks.storePath();
    m_file = std::make_unique<ReadOnlyFile>(path);
    m_path = path;
    m_shape = std::as_const(m_tasks).store();
    std::optional<GridTable> shown;
    if (m_file->isOpen() && m_file->size() >= m_twoStepsFrom) {
        m_dates = shownDates(today);
        shown = StoreRange::read(*m_file, m_dates.first, m_dates.second);
    }
    if (!shown) {
        // Only a whole reading can tell: it is read here, as in a start in one step.
        TaskStore::LoadedStore whole = m_reader(*m_file, path, m_shape);
        m_file.reset();
        const QString warning = m_tasks.installStore(std::move(whole));
        if (!warning.isEmpty())
            WarningBox(warning);
        Q_EMIT wholeStoreLoaded();
        return;
    }
    m_pending = true;
    m_tasks.holdRange(std::move(*shown), m_dates.first, m_dates.second, [this] { finish(true); });
    QCoreApplication::instance()->installEventFilter(this);
}

void StoreStart::readTheRest()
{
    if (!m_pending || m_whole.valid())
        return;
    try {
        readWholeAside(m_path, m_shape);
    } catch (const std::system_error&) {
        // No second thread to be had: the rest is read now.
        finish(false);
    }
}

void StoreStart::readWholeAside(const QString& path, const GridTable& shape)
{
    m_whole =
        std::async(std::launch::async, [this, file = m_file.get(), path, shape, reader = m_reader] {
            // However the reading ends, the event loop hears of it.
            struct Tell
            {
                StoreStart* start;
                ~Tell()
                {
                    QMetaObject::invokeMethod(
                        start, [s = start] { s->finish(false); }, Qt::QueuedConnection);
                }
            } tell{this};
            return reader(*file, path, shape);
        });
}

void StoreStart::whenWhole(std::function<void()> then)
{
    if (wholeStoreIn())
        then();
    else if (!m_tasks.loadFailed())
        m_waiting.push_back(std::move(then));
}

void StoreStart::completeNow()
{
    finish(false);
}

bool StoreStart::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched);
    if (m_pending && needsWholeStore(event)) {
        finish(false);
        // A store that cannot be read takes no input; the program ends.
        return m_tasks.loadFailed();
    }
    return false;
}

void StoreStart::finish(bool inside)
{
    if (!m_pending)
        return;
    m_pending = false;
    QCoreApplication::instance()->removeEventFilter(this);
    bool same = true;
    QString failure;
    try {
        TaskStore::LoadedStore whole =
            m_whole.valid() ? m_whole.get() : m_reader(*m_file, m_path, m_shape);
        // A store read out of order is put in order as it takes its place: shown anew.
        same = whole.ordered && sameShownRows(whole.table);
        const QString warning = m_tasks.installStore(std::move(whole));
        if (!warning.isEmpty())
            QTimer::singleShot(0, this, [warning] { WarningBox(warning); });
    } catch (const FileError& e) {
        failure = e.message();
    } catch (...) {
        failure = QStringLiteral("Cannot open file ") + m_tasks.storePath();
    }
    m_file.reset();
    if (!failure.isEmpty()) {
        m_tasks.failLoad(failure);
        m_waiting.clear();
        QTimer::singleShot(0, this, [this, failure] {
            if (m_failed)
                m_failed(failure);
        });
        return;
    }
    if (!same && m_redraw) {
        if (inside)
            QTimer::singleShot(0, this, m_redraw);
        else
            m_redraw();
    }
    afterWhole(inside);
}

void StoreStart::afterWhole(bool later)
{
    Q_EMIT wholeStoreLoaded();
    std::vector<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (std::function<void()>& then : waiting) {
        if (later)
            QTimer::singleShot(0, this, std::move(then));
        else
            then();
    }
}

bool StoreStart::sameShownRows(const GridTable& whole) const
{
    const GridTable& shown = std::as_const(m_tasks).store();
    if (shown.columnCount() != whole.columnCount())
        return false;
    int next = 1;
    for (int r = LowerBoundOfDate(whole, m_dates.first);
         r < whole.rowCount() && RowDate(whole, r) <= m_dates.second; ++r, ++next) {
        if (next >= shown.rowCount())
            return false;
        for (int c = 0; c < whole.columnCount(); ++c)
            if (!sameCell(whole, r, shown, next, c))
                return false;
    }
    // A range without tasks is held as one empty row.
    return next == shown.rowCount() || (next == 1 && shown.rowCount() == 2 && shown.isRowEmpty(1));
}
