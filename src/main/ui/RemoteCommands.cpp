#include "main/ui/RemoteCommands.h"

#include "main/ui/MainWindow.h"
#include "main/ui/TaskListCommands.h"
#include "platform/DateSerial.h"
#include "store/StoreCommand.h"

#include <QApplication>

QByteArray RemoteCommands::handle(const QByteArray& request)
{
    const auto command = StoreCommand::fromJson(request);
    StoreCommandResult result;
    if (!command) {
        result = {StoreCommandResult::Status::Refused, QString(),
                  QStringLiteral("The organiser did not understand the request")};
        return result.toJson();
    }
    // An open dialog may be editing a row of the lists; changing them beneath it could put its
    // result on the wrong task.
    if (QApplication::activeModalWidget()) {
        result = {StoreCommandResult::Status::Refused, QString(),
                  QStringLiteral("The organiser has a dialog open; close it and try again")};
        return result.toJson();
    }
    TaskStore& tasks = m_window.tasks();
    result = StoreCommands::ApplyStoreCommand(tasks, *command);
    // The store changed beneath the day list: refill it, then the window redraws the lists,
    // headings and every calendar as after a typed change.
    tasks.readFromStore(DateSerial::fromDate(m_window.selectedDate()));
    Q_EMIT m_window.commands().changed(true);
    return result.toJson();
}
