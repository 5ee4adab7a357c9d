#pragma once

#include "cli/TaskListing.h"
#include "sync/MassDeletion.h"

#include <QString>
#include <QStringList>

// The arguments of one orvenda-cli command, as read from its command line.
struct CliOptions
{
    // The shell's wait for a change that the running organiser holds while a dialog is open.
    static constexpr int DefaultWaitSeconds = 60;

    QStringList positional;
    TaskListing::Format format = TaskListing::Format::Text;
    QStringList categories;
    bool done = false;
    bool notDone = false;
    bool all = false;
    bool alarm = false;
    bool todos = false;
    bool help = false;
    QString output;
    QString after; // import: leave out what comes before this date
    // sync: what a sync that would delete many tasks does.
    MassDeletion massDeletion = MassDeletion::Ask;
    int waitSeconds = DefaultWaitSeconds;
    QString series; // done, delete, move: "later" or "all"
};
