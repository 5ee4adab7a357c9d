// One full paint of the year view (twelve months) over a store of 100 000 tasks and 500
// holidays, with the main window's day colouring; the baseline paints the same view without
// any day colouring.
#include "HolidayGenerator.h"
#include "StoreGenerator.h"

#include "main/ui/CalendarColouring.h"
#include "output/ui/YearViewWindow.h"
#include "platform/MessageBoxes.h"
#include "settings/OptionValues.h"
#include "store/FilterState.h"
#include "support/ScopedMessageRecorder.h"
#include "tasks/HolidayCalendar.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

struct Fixture
{
    FilterState filter;
    OptionValues options;
    GridTable store = generateStore(100000);
    HolidayCalendar holidays{generateHolidays(500)};
    CalendarColouring colouring{store, filter};

    Fixture()
    {
        colouring.read(options);
        colouring.setHolidayNames([this](const QDate& date) { return holidays.namesOn(date); });
        colouring.setToday(QDate(2016, 6, 12));
    }

    std::unique_ptr<YearViewWindow> open(bool coloured)
    {
        YearViewWindow::Hooks hooks;
        if (coloured)
            hooks.cellColors = [this](const QDate& date) { return colouring.cellColors(date); };
        auto view =
            std::make_unique<YearViewWindow>(QDate(2016, 6, 12), Qt::Sunday, 8, std::move(hooks));
        view->resize(1000, 760);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
};

Fixture* g_fixture = nullptr;

void paintLoop(benchmark::State& state, bool coloured)
{
    auto view = g_fixture->open(coloured);
    // Rendering the whole window into an image paints all twelve calendars every time.
    for (auto _ : state)
        benchmark::DoNotOptimize(view->grab().width());
}

void BM_YearViewPaintUncoloured(benchmark::State& state)
{
    paintLoop(state, false);
}

void BM_YearViewPaint100kTasks(benchmark::State& state)
{
    paintLoop(state, true);
}

} // namespace

BENCHMARK(BM_YearViewPaintUncoloured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearViewPaint100kTasks)->Unit(benchmark::kMillisecond);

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
