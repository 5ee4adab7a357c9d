// The bare twin of bench_first_paint: a Qt Widgets program that shows one window of the given
// size drawing what every window of text pays for (the font database, the first glyphs): a
// menu bar with the organiser's seven top-level entries, a heading label in the organiser's
// heading font and a status line. It ends at its first paint, or, with ORVENDA_BENCH_T0 set,
// reports that paint (see FirstPaintExit). Usage: bench_bare_window WIDTH HEIGHT
#include "FirstPaintExit.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char* argv[])
{
    FirstPaintExit::stamp("main_ms");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int width = args.value(1, QStringLiteral("1220")).toInt();
    const int height = args.value(2, QStringLiteral("740")).toInt();
    FirstPaintExit::install(QStringLiteral("bare"), false);

    QMainWindow window;
    window.setObjectName(QStringLiteral("bare"));
    window.setWindowTitle(QStringLiteral("Bare"));
    QMenuBar* bar = window.menuBar();
    for (const char* title : {"&File", "&Edit", "&Navigate", "&Resize", "&Tools"}) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("First"));
        menu->addAction(QStringLiteral("Second"));
    }
    bar->addAction(QStringLiteral("Filters"));
    bar->addMenu(QStringLiteral("Hel&p"))->addAction(QStringLiteral("About"));

    auto* heading = new QLabel(&window);
    QFont title(QStringLiteral("Times New Roman"), 16);
    title.setStyleHint(QFont::Serif);
    heading->setFont(title);
    heading->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    heading->setText(QDate::currentDate().toString(QStringLiteral("dddd d MMMM yyyy")));
    window.setCentralWidget(heading);
    window.statusBar()->addWidget(new QLabel(
        QStringLiteral("Today is ") + QDate::currentDate().toString(Qt::TextDate), &window));

    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
