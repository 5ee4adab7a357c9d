#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Watches a start for the first paint of the window named windowName. The paint pass is let
// finish (the frame reaches the screen); then:
// - without ORVENDA_BENCH_T0, the process ends at once, without saving or tearing anything
//   down, so that a timer of whole processes (hyperfine) times exec to first paint;
// - with ORVENDA_BENCH_T0 (the CLOCK_MONOTONIC nanoseconds at which the process was spawned,
//   bench/interleave.py sets it), "first_paint_ms=" goes to standard output, then
//   `afterPaint` (when given) is let run to its end (it calls `finished`), and the process
//   ends. With ORVENDA_BENCH_BLOCKS set, "max_block_ms=" tells the longest time the event loop
//   was busy in between (a 1 ms timer's late ticks). Before the end, "end_anon_kb=",
//   "end_file_kb=" and "end_shmem_kb=" tell what the process holds then: its own memory, the
//   pages of mapped files (libraries, fonts) and shared memory (the window's back buffer).
//   Phases on the way: "main_ms=", "application_ms=", "show_ms=", "paint_begins_ms=".
// The window's size goes to standard output first when printSize is set.
class FirstPaintExit final : public QObject
{
public:
    using AfterPaint = std::function<void(QWidget* window, std::function<void()> finished)>;

    FirstPaintExit(QString windowName, bool printSize, AfterPaint afterPaint, QObject* parent);

    // Installs one on the running application.
    static void install(const QString& windowName, bool printSize, AfterPaint afterPaint = {});
    // Milliseconds since the spawn (ORVENDA_BENCH_T0), or -1 without it.
    static double sinceSpawnMs();
    // "name=" and the milliseconds since the spawn on standard output, when they are known.
    static void stamp(const char* name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void painted(QWidget* window);
    void watchBlocks();
    [[noreturn]] void finish();

    QString m_windowName;
    bool m_printSize = false;
    AfterPaint m_afterPaint;
    bool m_seen = false;
    qint64 m_lastTick = 0;
    qint64 m_maxBlock = 0;
};
