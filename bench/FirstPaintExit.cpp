/*
 * Times a program's start up to the first paint of one named window, then ends the process. An
 * event filter on the application picks out that window's events, and a queued call takes over
 * after the paint. Without a spawn time in the environment the process ends there. With one, the
 * time is printed and the caller's callback, if given, runs until it reports back or a minute has
 * passed.
 */
#include "FirstPaintExit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
} // namespace

FirstPaintExit::FirstPaintExit(QString windowName, bool printSize, AfterPaint afterPaint,
                               QObject* parent)
    : QObject(parent), m_windowName(std::move(windowName)), m_printSize(printSize),
      m_afterPaint(std::move(afterPaint))
{}

// Needs an existing application object, which becomes the filter's parent and so owns it.
void FirstPaintExit::install(const QString& windowName, bool printSize, AfterPaint afterPaint)
{
    stamp("application_ms");
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstPaintExit(windowName, printSize, std::move(afterPaint), app));
}

double FirstPaintExit::sinceSpawnMs()
{
    // Read once, at the first call. The value must come from the same monotonic clock: spawned at
    // 5000000000 and now at 5250000000 gives 250.0 ms.
    static const qint64 spawned = qEnvironmentVariableIsSet("ORVENDA_BENCH_T0")
                                      ? qgetenv("ORVENDA_BENCH_T0").toLongLong()
                                      : -1;
    return spawned < 0 ? -1.0 : double(monotonicNs() - spawned) / 1e6;
}

void FirstPaintExit::stamp(const char* name)
{
    if (sinceSpawnMs() >= 0)
        std::printf("%s=%.3f\n", name, sinceSpawnMs());
}

bool FirstPaintExit::eventFilter(QObject* watched, QEvent* event)
{

    // Every path returns false, so each event still reaches its receiver.
    if (m_seen || !watched->isWidgetType() ||
        (event->type() != QEvent::Paint && event->type() != QEvent::Show))
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window->objectName() != m_windowName)
        return false;
    if (event->type() == QEvent::Show) {
        // Child widgets get show events too; only the window's own is stamped.
        if (watched == window)
            stamp("show_ms");
        return false;
    }
    m_seen = true;
    stamp("paint_begins_ms");

    if (m_printSize)
        std::printf("%dx%d\n", window->width(), window->height());
    // The rest of this paint pass (every widget of the window, then the flush to the screen)
    // runs before the queued call.
    QTimer::singleShot(0, this, [this, window] { painted(window); });
    return false;
}

void FirstPaintExit::painted(QWidget* window)
{
    // finish() does not return, so the lines below run only with a known spawn time.
    if (sinceSpawnMs() < 0)
        finish();
    std::printf("first_paint_ms=%.3f\n", sinceSpawnMs());
    if (!m_afterPaint)
        finish();
    if (qEnvironmentVariableIsSet("ORVENDA_BENCH_BLOCKS"))
        watchBlocks();
    // A start whose work never ends is a result too, not a hang.
    QTimer::singleShot(60000, this, [this] {
        std::printf("timed_out=1\n");
        finish();
    });
    m_afterPaint(window, [this] { finish(); });
}

void FirstPaintExit::watchBlocks()
{
    auto* ticks = new QTimer(this);
    ticks->setTimerType(Qt::PreciseTimer);
    ticks->setInterval(1);
    // Non-zero from here on, which also tells finish() that blocks were watched.
    m_lastTick = monotonicNs();
    connect(ticks, &QTimer::timeout, this, [this] {
        const qint64 now = monotonicNs();
        // A handler that holds the loop for 40 ms delays the next tick, so the gap is about 40 ms
        // instead of 1.
        m_maxBlock = std::max(m_maxBlock, now - m_lastTick);
        m_lastTick = now;
    });
    ticks->start();
}

void FirstPaintExit::finish()
{
    // What the process holds as it ends: its own memory and the mapped files' pages.
    if (FILE* status = sinceSpawnMs() < 0 ? nullptr : std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            long kb = 0;
            if (std::sscanf(line, "RssAnon: %ld", &kb) == 1)
                std::printf("end_anon_kb=%ld\n", kb);
            else if (std::sscanf(line, "RssFile: %ld", &kb) == 1)
                std::printf("end_file_kb=%ld\n", kb);
            else if (std::sscanf(line, "RssShmem: %ld", &kb) == 1)
                std::printf("end_shmem_kb=%ld\n", kb);
        }
        std::fclose(status);
    }
    if (m_lastTick != 0) {
        // The wait since the last tick counts too.
        m_maxBlock = std::max(m_maxBlock, monotonicNs() - m_lastTick);
        std::printf("max_block_ms=%.3f\n", double(m_maxBlock) / 1e6);
    }
    // _Exit does not flush stdio buffers, so output still held for a pipe would be lost without
    // this.
    std::fflush(stdout);
    std::_Exit(0);
}
