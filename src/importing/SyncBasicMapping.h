#pragma once

#include "importing/SyncTaskMapping.h"

// A small mapping of tasks to calendar objects: SUMMARY and DESCRIPTION hold the notes (first
// line and the rest), CATEGORIES the category, DTSTART the date and time (whole-day when the
// task has no time), a VALARM the alarm; a done to-do is STATUS:COMPLETED, a done event
// carries X-ORVENDA-DONE. Writing over a previous text keeps every line it does not own.
class SyncBasicMapping final : public SyncTaskMapping
{
public:
    QByteArray toCalendarObject(const SyncTask& task, const QString& uid,
                                const QByteArray& previous) const override;
    Parsed fromCalendarObject(const QByteArray& text) const override;
};
