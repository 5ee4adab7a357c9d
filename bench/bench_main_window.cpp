// The time of one date change in the main window over a store of 100 000 tasks: refill the
// day list, recolour and repaint the four calendars, update the headings.
#include "StoreGenerator.h"

#include "main/ui/AlarmCenter.h"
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
#include <QPaintEvent>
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
        // A task of the generated store may be due now: its alarm would cover the window.
        if (window->alarms().alarmShowing())
            window->alarms().TurnOffAlarm();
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
        // The whole window painted again at once: more than the change needs, an upper bound.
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

// Counts the paint events the widgets of a window get, and the pixels they cover.
class PaintCounter final : public QObject
{
public:
    int events = 0;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++events;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

// The change as the screen shows it: the event loop paints what the change marked dirty.
void BM_DateChangePaintDirty(benchmark::State& state)
{
    MainWindow& window = *g_fixture->window;
    PaintCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    QDate date(2016, 3, 1);
    for (auto _ : state) {
        date = date.addDays(1);
        window.changeDate(date);
        QCoreApplication::processEvents();
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    state.counters["paints"] =
        benchmark::Counter(counter.events, benchmark::Counter::kAvgIterations);
    state.counters["pixels"] =
        benchmark::Counter(double(counter.pixels), benchmark::Counter::kAvgIterations);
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
BENCHMARK(BM_DateChangePaintDirty)->Unit(benchmark::kMillisecond);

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
