#include "main/ui/ProgramStart.h"

#include "main/ui/ImportCommands.h"
#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "main/ui/PasswordCommands.h"
#include "main/ui/RemoteCommands.h"
#include "main/ui/SyncCommands.h"
#include "main/ui/ToolIcons.h"
#include "passwords/ui/PasswordPromptDialog.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SessionEndWatcher.h"
#include "platform/ui/SingleInstance.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"

#include <QApplication>
#include <QIcon>

namespace {
// The access-password prompt guards the start when one is set; true lets the start go on.
bool accessPasswordPassed()
{
    return PasswordPromptDialog::confirm();
}
} // namespace

int runOrganiser(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvenda"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvenda"));
    QApplication::setDesktopFileName(QStringLiteral("orvenda"));
    MainActions::initResources();
    QApplication::setWindowIcon(ToolIcon(QStringLiteral("orvenda")));
    DesktopServices::install();
    LocaleFormats::setCurrent(LocaleFormats::fromSystem());

    // A new user's data folder is made here; one that cannot hold the tasks ends the start.
    if (const QString problem = ProgramFolder::prepare(); !problem.isEmpty()) {
        ErrorBox(problem);
        return 1;
    }

    // One copy per data folder: two copies on one folder would save over each other's tasks.
    SingleInstance guard(QStringLiteral("orvenda"), ProgramFolder::path());
    if (!guard.tryBecomePrimary())
        return 0;

    SettingsStore settings;
    const bool startup = read(settings, Opt::Master::Startup);
    const QString password = read(settings, Opt::Master::Passwd);
    if (startup && !password.isEmpty() && !accessPasswordPassed())
        return 0;

    FilterState filter;
    OptionValues options;
    MainWindow frmMain(filter, options);
    if (!frmMain.loadAndBuild())
        return 1;
    new ImportCommands(frmMain.taskViews(), frmMain.actions(), {&frmMain, frmMain.todoList()});
    SyncCommands sync(frmMain.tasks(), {&frmMain.dialogs(), frmMain.statusBar()},
                      [&frmMain] { frmMain.changeDate(frmMain.selectedDate()); });
    PasswordCommands passwords(&frmMain, frmMain.actions());
    QObject::connect(&guard, &SingleInstance::activationRequested, &frmMain,
                     &MainWindow::comeForward);
    // Changes from orvenda-cli are applied here while the window owns the files.
    RemoteCommands remote(frmMain.taskViews(), &sync, &frmMain.series());
    guard.setRequestHandler([&remote](const QByteArray& request, const SingleInstance::Reply& reply,
                                      const SingleInstance::Reply& progress) {
        remote.handle(request, reply, progress);
    });
    SessionEndWatcher sessionEnd;
    QObject::connect(&sessionEnd, &SessionEndWatcher::sessionEnding, &frmMain,
                     &MainWindow::endSession);

    if (read(settings, Opt::AutoStart))
        frmMain.showMinimized();
    else
        frmMain.show();
    return QApplication::exec();
}
