#pragma once

#include "tasks/SeriesRule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rule a series keeps beside its tasks (SeriesLink's rule text): its DTSTART, RRULE, RDATE
// and EXDATE lines, read as moments of the series' own wall-clock time (the zone of its start),
// changed as the series is ended, split or moved, and written back in the same lines. Lines of
// other names are kept as they are; a text that was not changed is written back unchanged.
class SeriesDefinition final
{
public:
    using Moment = SeriesRule::Moment;

    // How DTSTART is written, and with it every moment of the series: whole days
    // ("VALUE=DATE"), a floating local time, a UTC time ("Z") or a time of a named zone (TZID).
    enum class Form
    {
        Date,
        Floating,
        Utc,
        Zoned
    };

    // The widest span, in days from the start, that is expanded (the Repeat dialog's range),
    // and the most occurrences that are read.
    static constexpr int MaxRangeDays = 7400;
    static constexpr int MaxOccurrences = 10000;

    static SeriesDefinition parse(const QString& text);
    QString toText() const;
    // A series of the moments (DTSTART at the first, RDATEs), written in the form.
    static SeriesDefinition ofMoments(Form form, const QList<Moment>& moments,
                                      const QString& tzid = QString());
    // The form of a RECURRENCE-ID as written: "20260105" whole days, "...Z" UTC, else floating.
    static Form formOfId(const QString& recurrenceId);

    // DTSTART was read.
    bool hasStart() const { return m_hasStart; }
    // Every RRULE line reads and DTSTART is there: the occurrences can be told.
    bool isExpandable() const { return m_hasStart && m_rulesRead; }
    // A rule (RRULE) that can make further occurrences.
    bool hasRule() const { return !m_rules.isEmpty(); }
    Form form() const { return m_form; }
    Moment start() const { return m_start; }
    // The TZID of a zoned series.
    QString tzid() const { return m_tzid; }

    // The moment of an occurrence's RECURRENCE-ID ("20260105", "20260105T090000",
    // "20260105T080000Z"), in the series' wall-clock time; nothing for a text of another form.
    std::optional<Moment> momentOf(const QString& recurrenceId) const;
    // The RECURRENCE-ID of an occurrence at the moment, in the series' form.
    QString idOf(const Moment& moment) const;

    struct Occurrences
    {
        QList<Moment> moments; // in time order, each once
        QString shortened;     // why the list stops short of the series (empty when it does not)
    };
    // The series' occurrences from..to (both included): DTSTART, the rules' and the RDATEs,
    // without the EXDATEs; at most MaxRangeDays from the start and MaxOccurrences.
    Occurrences occurrences(const Moment& from, const Moment& to) const;
    // The last moment the series allows: its start plus MaxRangeDays, at the day's end.
    Moment horizon() const;

    // The occurrence is no longer the series' (one occurrence deleted).
    void addExdate(const Moment& moment);
    // The series ends at `last` (included): every rule gets UNTIL `last` in place of COUNT or
    // UNTIL, and the RDATEs after it go. A later `last` lengthens a rule that ended before.
    void endAt(const Moment& last);
    // The series from the occurrence `from` on, moved by days and seconds, as a series of its
    // own: DTSTART at `from` moved, each rule with the COUNT left after the occurrences before
    // `from`, and the RDATEs and EXDATEs from `from` on, all moved alike. When the rule cannot
    // say the same occurrences (a move of "the second Tuesday" by a day), the part is written
    // as its dates: DTSTART and RDATEs.
    SeriesDefinition tail(const Moment& from, int days, int seconds) const;
    // The series with an occurrence at `earlier`, before its start: DTSTART there (COUNT one
    // more) when the rule makes that day its own, else an RDATE of it.
    SeriesDefinition startingEarlier(const Moment& earlier) const;

private:
    struct DateList
    {
        QString name; // RDATE or EXDATE
        QList<Moment> moments;
    };

    // Moments of a value as written ("20260105", "...T090000", "...Z") under the line's
    // parameters, converted to the series' wall-clock time.
    std::optional<Moment> readValue(const QString& value, const QString& tzid) const;
    QString writeValue(const Moment& moment) const;
    QString formParameters() const;
    void addDate(const QString& name, const Moment& moment);
    // The moment in UTC, and back, for a zoned series.
    Moment toUtc(const Moment& wall) const;
    Moment fromUtc(const Moment& utc) const;
    // The wall-clock UNTIL of a rule (a "Z" UNTIL converted).
    std::optional<Moment> untilOf(const SeriesRule& rule) const;
    void setUntil(SeriesRule& rule, const Moment& last) const;
    QList<Moment> ruleOccurrences(const SeriesRule& rule, const Moment& from, const Moment& to,
                                  QString* shortened) const;
    // The definition with every moment moved; nothing when a rule cannot say the moved days.
    std::optional<SeriesDefinition> moved(int days, int seconds) const;
    // The same moments as DTSTART and RDATEs.
    static SeriesDefinition asDates(const SeriesDefinition& like, const QList<Moment>& moments);

    QString m_original;
    bool m_changed = false;
    bool m_hasStart = false;
    bool m_rulesRead = true;
    Form m_form = Form::Date;
    QString m_startParameters; // as written, ";TZID=Europe/Berlin" or ";VALUE=DATE"
    QString m_tzid;
    Moment m_start;
    QList<SeriesRule> m_rules;
    QList<DateList> m_dates;
    QStringList m_otherLines;
};
