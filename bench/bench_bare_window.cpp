// The bare twin of bench_first_paint: a Qt Widgets program that shows one plain window of the
// given size and ends at its first paint. Usage: bench_bare_window WIDTH HEIGHT
#include "FirstPaintExit.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int width = args.value(1, QStringLiteral("964")).toInt();
    const int height = args.value(2, QStringLiteral("708")).toInt();
    FirstPaintExit::install(QStringLiteral("bare"), false);
    QWidget window;
    window.setObjectName(QStringLiteral("bare"));
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
