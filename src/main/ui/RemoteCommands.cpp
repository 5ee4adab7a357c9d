#include "main/ui/RemoteCommands.h"

#include "importing/ICalendarImportHandOver.h"
#include "main/ui/ImportCommands.h"
#include "main/ui/SeriesCommands.h"
#include "main/ui/SyncCommands.h"
#include "store/StoreCommand.h"
#include "sync/SyncHandOver.h"
#include "sync/SyncSetup.h"
#include "tasks/SeriesRequest.h"

#include <QApplication>

namespace {

// How often a held request looks whether the window has become idle.
constexpr int kPollMs = 100;
// A held request is given up this long before its sender stops waiting, so that the sender
// always hears how it ended.
constexpr qint64 kGiveUpEarlyMs = 1000;

// The answer of a refusal, in the form the request expects.
QByteArray refusal(const QByteArray& request, const QString& why)
{
    if (SyncHandOver::isRequest(request))
        return SyncHandOver::toJson({false, why, why});
    if (ICalendarImportHandOver::isRequest(request))
        return ICalendarImportHandOver::toJson({2, QString(), why});
    return StoreCommandResult{StoreCommandResult::Status::Refused, QString(), why, QString()}
        .toJson();
}

} // namespace

RemoteCommands::RemoteCommands(TaskViews views, SyncCommands* sync, SeriesCommands* series)
    : m_views(std::move(views)), m_sync(sync), m_series(series),
      m_busy([editing = m_views.editing] {
          return QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
                 editing();
      })
{
    m_poll.setInterval(kPollMs);
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { pollHeld(); });
}

RemoteCommands::~RemoteCommands()
{
    for (const Held& held : m_held)
        held.reply(refusal(held.request, QStringLiteral("The organiser ended before it took "
                                                        "the change; nothing was changed")));
}

void RemoteCommands::handle(const QByteArray& request, const Reply& reply, const Reply& progress)
{
    if (!m_held.empty() || m_busy()) {
        const int wait = StoreCommands::WaitOf(request);
        if (wait <= 0)
            return reply(refusal(request, QStringLiteral("The organiser has a dialog open; "
                                                         "close it and try again")));
        m_held.push_back({request, reply, progress,
                          QDeadlineTimer(std::max<qint64>(0, wait * 1000LL - kGiveUpEarlyMs))});
        if (progress)
            progress(StoreCommands::ProgressLine({true, QString()}));
        m_idlePolls = 0;
        m_poll.start();
        return;
    }
    run(request, reply, progress);
}

void RemoteCommands::pollHeld()
{
    if (m_busy()) {
        m_idlePolls = 0;
        // Refused in turn, so that a later request never overtakes an earlier one.
        while (!m_held.empty() && m_held.front().until.hasExpired()) {
            const Held held = m_held.front();
            m_held.pop_front();
            held.reply(refusal(held.request,
                               QStringLiteral("The organiser kept a dialog open all the time "
                                              "the change could wait; nothing was changed")));
        }
    } else if (++m_idlePolls >= 2) {
        while (!m_held.empty() && !m_busy()) {
            const Held held = m_held.front();
            m_held.pop_front();
            run(held.request, held.reply, held.progress);
        }
    }
    if (m_held.empty())
        m_poll.stop();
}

void RemoteCommands::run(const QByteArray& request, const Reply& reply, const Reply& progress)
{
    if (SyncHandOver::isRequest(request)) {
        if (!m_sync) {
            const QString none = QStringLiteral("This organiser does not sync");
            return reply(SyncHandOver::toJson({false, none, none}));
        }
        m_sync->syncForShell(SyncHandOver::choiceOf(request), [reply](const SyncSummary& summary,
                                                                      const QString& text) {
            reply(SyncHandOver::toJson({summary.ok, text, SyncTelling::details(summary),
                                        summary.massDeletion.stopped,
                                        summary.massDeletion.here > 0}));
        });
        return;
    }
    // A change of a task and of the later or all tasks of its series, as the window's own.
    if (const auto series = SeriesRequest::fromJson(request)) {
        if (!m_series)
            return reply(refusal(request, QStringLiteral("This organiser does not change series")));
        return reply(m_series->apply(*series).toJson());
    }
    // Held like a change while the window was busy, so it runs on an idle window.
    if (const auto import = ICalendarImportHandOver::requestFromJson(request))
        return reply(
            ICalendarImportHandOver::toJson(ImportCommands::importForShell(m_views, *import)));
    const auto command = StoreCommand::fromJson(request);
    if (!command)
        return reply(refusal(request, QStringLiteral("The organiser did not understand the "
                                                     "request")));
    const StoreCommandResult result =
        StoreCommands::ApplyStoreCommand(m_views.tasks, *command, [&progress](const QString& key) {
            if (progress)
                progress(StoreCommands::ProgressLine({false, key}));
        });
    // The answer goes at once, so that the sender hears it even if the window ends while it
    // redraws. The store changed beneath the day list: refill it, then the window redraws the
    // lists, headings and every calendar as after a typed change.
    reply(result.toJson());
    m_views.storeChanged();
}
