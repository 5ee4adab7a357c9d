#pragma once

#include "sync/SyncTask.h"
#include "sync/SyncTaskMapping.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The calendar object of a series the Repeat dialog made here: one VEVENT whose RRULE makes
// the copies' dates (COUNT in place of the dialog's end date), an EXDATE for each date of the
// rule that has no copy left, and an override (RECURRENCE-ID) for each copy that differs from
// the rest. Nothing when the copies are not what such an object says: their dates are not
// the rule's, the rule is not one RRULE of whole days, or the object does not read back as
// exactly these tasks; those copies are sent as events of their own.
class RepeatSeriesObject final
{
public:
    struct Made
    {
        QByteArray object;
        // What the object reads back as (canonical tasks), as the sync keeps a series.
        SyncTaskMapping::Parsed parsed;
        // Each copy's occurrence: its link's occurrence (the date, "20270105") -> the
        // RECURRENCE-ID in the object.
        QList<std::pair<QString, QString>> occurrenceIds;
    };

    // rule: the series' lines as the link keeps them (DTSTART;VALUE=DATE, RRULE, EXDATE);
    // copies: the link's occurrence of each copy (its date, "20270105") -> its task
    // (canonical).
    static std::optional<Made> make(const SyncTaskMapping& mapping, const QString& uid,
                                    const QString& rule, const QMap<QString, SyncTask>& copies);
};
