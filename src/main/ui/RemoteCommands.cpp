#include "main/ui/RemoteCommands.h"

#include "importing/ICalendarImportHandOver.h"
#include "main/ui/ImportCommands.h"
#include "main/ui/MainWindow.h"
#include "main/ui/SyncCommands.h"
#include "main/ui/TaskListCommands.h"
#include "platform/DateSerial.h"
#include "store/StoreCommand.h"
#include "sync/SyncHandOver.h"
#include "sync/SyncSetup.h"

#include <QApplication>

void RemoteCommands::handle(const QByteArray& request,
                            const std::function<void(const QByteArray&)>& reply)
{
    // An open dialog may be editing a row of the lists; changing them beneath it could put its
    // result on the wrong task.
    const QString busy = QStringLiteral("The organiser has a dialog open; close it and try again");
    if (SyncHandOver::isRequest(request)) {
        if (!m_sync) {
            const QString none = QStringLiteral("This organiser does not sync");
            return reply(SyncHandOver::toJson({false, none, none}));
        }
        if (QApplication::activeModalWidget())
            return reply(SyncHandOver::toJson({false, busy, busy}));
        m_sync->syncForShell([reply](const SyncSummary& summary, const QString& text) {
            reply(SyncHandOver::toJson({summary.ok, text, SyncTelling::details(summary)}));
        });
        return;
    }
    if (const auto import = ICalendarImportHandOver::requestFromJson(request)) {
        if (QApplication::activeModalWidget())
            return reply(ICalendarImportHandOver::toJson({2, QString(), busy}));
        return reply(
            ICalendarImportHandOver::toJson(ImportCommands::importForShell(m_window, *import)));
    }
    const auto command = StoreCommand::fromJson(request);
    StoreCommandResult result;
    if (!command) {
        result = {StoreCommandResult::Status::Refused, QString(),
                  QStringLiteral("The organiser did not understand the request")};
        return reply(result.toJson());
    }
    if (QApplication::activeModalWidget()) {
        result = {StoreCommandResult::Status::Refused, QString(), busy};
        return reply(result.toJson());
    }
    TaskStore& tasks = m_window.tasks();
    result = StoreCommands::ApplyStoreCommand(tasks, *command);
    // The store changed beneath the day list: refill it, then the window redraws the lists,
    // headings and every calendar as after a typed change.
    tasks.readFromStore(DateSerial::fromDate(m_window.selectedDate()));
    Q_EMIT m_window.commands().changed(true);
    reply(result.toJson());
}
