/*
 * Runs Archive::MakeBackup on a second thread and keeps its outcome in a future. start bundles the
 * sources into one constant block that the thread's closure keeps alive; running polls the future,
 * and wait moves its result into m_last.
 */
#include "store/BackgroundArchive.h"

#include <chrono>
#include <functional>
#include <memory>

namespace {
// What an archive is made from, held by the thread that writes it.
struct Tables
{
    GridTable store;
    GridTable nonday;
    GridTable completed;
    GridTable holidays;
    QString abbrevPath;
    QString passwordPath;
    std::function<QByteArray(const QByteArray&)> packPasswords;

    Archive::Sources sources() const
    {
        return {store, nonday, completed, holidays, abbrevPath, passwordPath, packPasswords};
    }
};
} // namespace

BackgroundArchive::~BackgroundArchive()
{
    wait();
}

void BackgroundArchive::start(const QString& base, const Archive::Sources& sources,
                              std::function<void(bool written)> done)
{
    wait();
    auto tables = std::make_shared<const Tables>(
        Tables{sources.store, sources.nonday, sources.completed, sources.holidays,
               sources.abbrevPath, sources.passwordPath, sources.packPasswords});
    // Without launch::async the work could be deferred until wait asks for it.
    m_written = std::async(std::launch::async, [base, tables, done = std::move(done)] {
        bool written = false;
        try {
            Archive::MakeBackup(base, tables->sources());
            written = true;
        } catch (...) {
        }
        // The future is not ready until this returns, so running() is still true inside `done`,
        // and a wait() there would never end.
        if (done)
            done(written);
        return written;
    });
}

bool BackgroundArchive::running() const
{
    return m_written.valid() &&
           m_written.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool BackgroundArchive::wait()
{
    // get() empties the future, so a repeated wait returns the stored result, false before the
    // first archive.
    if (m_written.valid())
        m_last = m_written.get();
    return m_last;
}
