#pragma once

#include <QString>

// The task that repeated copies are made of, as the task editor hands it over: the time text
// (long time format), the category, the notes (every line followed by CR LF) and the alarm
// text "Yes" or "No".
struct TaskCopy
{
    QString time;
    QString category;
    QString notes;
    QString alarm;
};
