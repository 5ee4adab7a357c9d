#pragma once

#include "store/GridTable.h"
#include "store/StoreTables.h"

#include <QString>

// A store of `perDay` tasks on each date firstDate..lastDate, in key order, as the organiser
// writes it. Every task's notes name its key; every seventh has a second line, and every
// 97th has notes long enough to span several of the blocks a file is read in.
inline GridTable largeStore(int firstDate, int lastDate, int perDay)
{
    const int count = (lastDate - firstDate + 1) * perDay;
    GridTable store(StoreColumn::Count, count + 1);
    int row = 1;
    for (int date = firstDate; date <= lastDate; ++date) {
        for (int i = 0; i < perDay; ++i, ++row) {
            const QString key = MakeKey(date, 101 + i);
            QString notes = QStringLiteral("Task ") + key;
            if (row % 7 == 0)
                notes += QStringLiteral("\r\nSecond line");
            if (row % 97 == 0)
                notes += QString(40000, QLatin1Char('x'));
            store.setRow(row, {key, QStringLiteral("%1:00").arg(8 + i % 10),
                               i % 3 == 0 ? QStringLiteral("Work") : QString(), notes,
                               i % 2 == 0 ? QStringLiteral("Yes") : QStringLiteral("No"),
                               QStringLiteral("No")});
        }
    }
    return store;
}
