#include "countdown/ui/CountdownProgram.h"

#include "countdown/CountdownArguments.h"
#include "countdown/ui/CountdownWindow.h"
#include "platform/LocaleFormats.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SessionEndWatcher.h"

#include <QApplication>

int runCountdown(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("countdown"));
    QApplication::setApplicationDisplayName(QStringLiteral("Clepsa"));
    QApplication::setOrganizationName(QStringLiteral("Quillmere Corporation"));
    QApplication::setApplicationVersion(QStringLiteral(ORVENDA_VERSION));
    // The window closes the program itself, also while it sits in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    DesktopServices::install();
    LocaleFormats::setCurrent(LocaleFormats::fromSystem());

    const CountdownArguments arguments = CountdownArguments::parse(app.arguments().mid(1));
    CountdownWindow window;
    QApplication::setWindowIcon(window.windowIcon());
    if (!window.begin(arguments))
        return 0;
    // The end of the session closes the window as Exit does, so the options are kept.
    SessionEndWatcher sessionEnd;
    QObject::connect(&sessionEnd, &SessionEndWatcher::sessionEnding, &window, &QWidget::close);
    window.show();
    return app.exec();
}
