#pragma once

#include "store/TaskStore.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

class ReadOnlyFile;

// How the organiser's start reads "grid.grd". A small store is read whole, at once. A large
// one is read in two steps, so that the window shows without waiting for it: first the rows of
// the dates the window shows (StoreRange), then, once the window has painted, the whole file
// on a second thread, through the same open file. Until the whole store is in, it is put in place
// before any user input is handled, and before anything changes or saves the store
// (TaskStore::holdRange), so nothing acts on the rows of the first step alone. The whole store
// holds the same rows for those dates, unless the file was out of order: then the window is redrawn
// from it.
class StoreStart final : public QObject
{
    Q_OBJECT
public:
    using Reader = std::function<TaskStore::LoadedStore(
        const ReadOnlyFile& file, const QString& path, const GridTable& shape)>;

    explicit StoreStart(TaskStore& tasks, QObject* parent = nullptr);
    ~StoreStart() override;

    // Reads the store for a start on `today`. Throws FileError as TaskStore::loadStore does
    // (a second step that fails is reported through the failure handler instead).
    void load(const QDate& today);
    // Starts the second step on a second thread (once the window has painted, so that it
    // takes nothing from the first frame).
    void readTheRest();
    // The dates of the first step for a start on `today`: the months of the four calendars.
    static std::pair<int, int> shownDates(const QDate& today);

    bool wholeStoreIn() const { return !m_pending && !m_tasks.loadFailed(); }
    // Runs `then` once the whole store is in: at once when it is, else as it comes in; never
    // when it cannot be read.
    void whenWhole(std::function<void()> then);
    // Waits for the whole store now and runs what waited for it.
    void completeNow();

    // The window shows other rows than the first step gave it: it redraws from the store.
    void setRedraw(std::function<void()> redraw) { m_redraw = std::move(redraw); }
    // The whole store cannot be read (the message says why): nothing may be saved over it.
    void setFailure(std::function<void(const QString&)> failed) { m_failed = std::move(failed); }

    // The reading of the whole file (TaskStore::readStoreFile unless a test says otherwise),
    // and the file size from which a store is read in two steps.
    void setReader(Reader reader) { m_reader = std::move(reader); }
    void setTwoStepsFrom(qint64 bytes) { m_twoStepsFrom = bytes; }

Q_SIGNALS:
    // The whole store is in place (also after a start in one step).
    void wholeStoreLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Starts the whole reading on a second thread (throws std::system_error without one).
    // Until it has started, a wait for the whole store reads it on the spot.
    void readWholeAside(const QString& path, const GridTable& shape);
    // Puts the whole store in place, waiting for it. Inside an operation of the store
    // (`inside`), the redraw and what waited run later, from the event loop.
    void finish(bool inside);
    void afterWhole(bool later);
    // Whether the store's rows of the first step's dates equal those of `whole` (in order).
    bool sameShownRows(const GridTable& whole) const;

    TaskStore& m_tasks;
    Reader m_reader;
    // About 2 500 tasks: below it the whole store reads in well under a millisecond.
    qint64 m_twoStepsFrom = 256 << 10;
    std::pair<int, int> m_dates{0, 0};
    QString m_path;
    GridTable m_shape;
    // The second step has not been put in place yet.
    bool m_pending = false;
    std::unique_ptr<ReadOnlyFile> m_file;
    std::future<TaskStore::LoadedStore> m_whole;
    std::vector<std::function<void()>> m_waiting;
    std::function<void()> m_redraw;
    std::function<void(const QString&)> m_failed;
};
