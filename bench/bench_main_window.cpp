// The time of one date change in the main window over a store of 100 000 tasks: refill the
// day list, recolour and repaint the four calendars, update the headings.
#include "StoreGenerator.h"

#include "main/ui/MainWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "support/ScopedMessageRecorder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Fixture
{
    QTemporaryDir data;
    QTemporaryDir config;
    FilterState filter;
    OptionValues options;
    std::unique_ptr<MainWindow> window;

    Fixture()
    {
        qputenv("ORVENDA_HOME", data.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        SettingsStore settings;
        write(settings, Opt::Days, 0);
        GridFile::SaveGridFile(generateStore(100000), data.filePath(QStringLiteral("grid.grd")));
        GridTable todo(3, 2);
        GridFile::SaveGridFile(todo, data.filePath(QStringLiteral("gridNon.grd")));
        window = std::make_unique<MainWindow>(filter, options);
        window->loadAndBuild();
        window->show();
        QCoreApplication::processEvents();
    }
};

// Made in main() once the application exists, and gone before it goes.
Fixture* g_fixture = nullptr;

void BM_DateChangeInWindow(benchmark::State& state)
{
    MainWindow& window = *g_fixture->window;
    QDate date(2016, 3, 1);
    for (auto _ : state) {
        date = date.addDays(1);
        window.changeDate(date);
        // Paint everything the change touched now, as the screen would show it.
        window.repaint();
    }
}

// The same change without painting: the model, heading and colour work alone.
void BM_DateChangeWithoutPaint(benchmark::State& state)
{
    MainWindow& window = *g_fixture->window;
    QDate date(2016, 3, 1);
    for (auto _ : state) {
        date = date.addDays(1);
        window.changeDate(date);
    }
    QCoreApplication::processEvents();
}

// Painting only the regions a date change touches: the calendars, the heading and the list.
void BM_DateChangePaintTouched(benchmark::State& state)
{
    MainWindow& window = *g_fixture->window;
    QWidget* calendars = window.findChild<QWidget*>(QStringLiteral("pnlCalendars"));
    QWidget* heading = window.findChild<QWidget*>(QStringLiteral("lblDate"));
    QWidget* list = window.findChild<QWidget*>(QStringLiteral("gridDay"));
    QDate date(2016, 3, 1);
    for (auto _ : state) {
        date = date.addDays(1);
        window.changeDate(date);
        calendars->repaint();
        heading->repaint();
        list->repaint();
    }
}

} // namespace

BENCHMARK(BM_DateChangeInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateChangeWithoutPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateChangePaintTouched)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScopedMessageRecorder boxes;
    auto fixture = std::make_unique<Fixture>();
    g_fixture = fixture.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture = nullptr;
    return 0;
}
