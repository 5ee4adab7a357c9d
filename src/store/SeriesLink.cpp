#include "store/SeriesLink.h"

#include "platform/AtomicFile.h"
#include "platform/MessageBoxes.h"
#include "store/DamagedFile.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QByteArray kHeader = "orvenda series links ";
const QString kTodoKey = QStringLiteral("todo");

// Tabs part the fields and line feeds the lines of the file, so both are written as two plain
// characters. The backslash is doubled so that unescaped can tell a written \t from a real tab.
// Going byte by byte cannot split a character, since the bytes of a multi-byte UTF-8 character are
// 0x80 or above and match no case.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escaped. A backslash at the end, or before a character other than the four known ones,
// gives nullopt, which fromBytes counts as a damaged line.
std::optional<QString> unescaped(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return QString::fromUtf8(out);
}

// Accepts ASCII digits alone: no sign, space or empty text. The digit limit takes the place of an
// overflow test, since 18 digits fit a qint64 and the 9 passed for dates and sequences fit an int.
// After a false return, value may hold part of the number.
bool plainNumber(QByteArrayView text, qint64& value, int maxDigits = 18)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// "date.sequence" in the plain form MakeKey writes.
bool plainKey(QByteArrayView key, int& date, int& sequence)
{
    const qsizetype dot = key.indexOf('.');
    qint64 d = 0, s = 0;
    if (dot <= 0 || !plainNumber(key.first(dot), d, 9) || !plainNumber(key.sliced(dot + 1), s, 9))
        return false;
    // A leading zero is refused in both parts unless it is the whole part: 45000.7 and 45000.0
    // pass, 45000.07 does not, because the number 7 alone would not give that text back.
    if (key.sliced(dot + 1).size() > 1 && key[dot + 1] == '0')
        return false;
    if (key.first(dot).size() > 1 && key[0] == '0')
        return false;
    date = int(d);
    sequence = int(s);
    return true;
}

QString firstLine(const QString& notes)
{
    const qsizetype end = notes.indexOf(QLatin1Char('\r'));
    const qsizetype lf = notes.indexOf(QLatin1Char('\n'));
    // Where both breaks occur the earlier one counts, so texts with CR LF, LF or CR give the same
    // first line and with it the same fingerprint.
    qsizetype cut = end < 0 ? lf : (lf < 0 ? end : std::min(end, lf));
    return cut < 0 ? notes : notes.left(cut);
}

} // namespace

QString SeriesLink::pathFor(const QString& storePath)
{
    return QFileInfo(storePath).dir().filePath(QStringLiteral("series-links.txt"));
}

// Covers the first line alone, so an edit further down the notes does not break a link. The
// product wraps modulo 2^32, and an empty first line gives the start value 2166136261. The values
// are stored in the file, so another formula here would leave the saved links without matches.
quint32 SeriesLink::fingerprintOf(const QString& notes)
{
    // FNV-1a over the UTF-16 units: the same on every machine and run.
    quint32 hash = 2166136261u;
    for (const QChar c : firstLine(notes)) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

// Packs a recurrence id of the form date, local time or UTC time into one number, days times 86400
// plus seconds. 20240305T101500Z becomes 2460375 * 86400 + 36900 = 212576436900 with kind Utc.
// Other texts get kind Text and are handed out through asText, which is not written otherwise; the
// caller must store that text under the member's index.
void SeriesLink::packId(const QString& text, Member& member, QString* asText)
{
    member.kind = IdKind::None;
    member.id = 0;
    if (text.isEmpty())
        return;
    QString value = text;
    const bool utc = value.endsWith(QLatin1Char('Z'));
    if (utc)
        value.chop(1);
    const QDate date = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
    bool ok = date.isValid() && value.size() >= 8;
    int seconds = 0;
    if (ok && value.size() == 15 && value.at(8) == QLatin1Char('T')) {
        const QTime time = QTime::fromString(value.mid(9), QStringLiteral("HHmmss"));
        ok = time.isValid();
        seconds = time.msecsSinceStartOfDay() / 1000;
    } else if (value.size() != 8 || utc) {
        // A date alone followed by Z, or a length that is neither 8 nor 15 after the Z is cut, has
        // no kind that idText could write back, so it stays a text.
        ok = false;
    }
    // Only a text that comes back the same is packed.
    if (ok) {
        member.id = date.toJulianDay() * 86400 + seconds;
        member.kind = value.size() == 8 ? IdKind::Date : (utc ? IdKind::Utc : IdKind::Local);
        return;
    }
    member.kind = IdKind::Text;
    *asText = text;
}

// The reverse of packId: 212576436900 / 86400 gives day 2460375 and the remainder 36900 gives
// 10:15:00. The kind decides whether the time and the Z are written.
QString SeriesLink::idText(int memberIndex) const
{
    const Member& m = m_members.at(memberIndex);
    if (m.kind == IdKind::None)
        return {};
    if (m.kind == IdKind::Text)
        return m_textIds.value(memberIndex);
    const QDate date = QDate::fromJulianDay(m.id / 86400);
    QString text = date.toString(QStringLiteral("yyyyMMdd"));
    if (m.kind == IdKind::Date)
        return text;
    text += QTime(0, 0).addSecs(int(m.id % 86400)).toString(QStringLiteral("'T'HHmmss"));
    if (m.kind == IdKind::Utc)
        text += QLatin1Char('Z');
    return text;
}

SeriesLink::IdKey SeriesLink::idKeyOf(int memberIndex) const
{
    const Member& m = m_members.at(memberIndex);
    qint64 id = m.id;
    if (m.kind == IdKind::Text)
        id = qint64(qHash(m_textIds.value(memberIndex)));
    return {m.series, id, int(m.kind) | (int(m.day) << 8) | (m.todo ? 1 << 30 : 0)};
}

std::optional<SeriesLink::IdKey> SeriesLink::idKeyFor(int series, const QString& recurrenceId,
                                                      int day) const
{
    Member probe;
    QString text;
    packId(recurrenceId, probe, &text);
    probe.series = series;
    probe.day = quint16(day);
    qint64 id = probe.id;
    if (probe.kind == IdKind::Text)
        id = qint64(qHash(text));
    return IdKey{series, id, int(probe.kind) | (day << 8)};
}

int SeriesLink::memberOf(const QString& uid, const QString& recurrenceId, int day) const
{
    const int series = seriesIndex(uid);
    if (series < 0)
        return -1;
    const auto key = idKeyFor(series, recurrenceId, day);
    int found = m_byId.value(*key, -1);
    if (found < 0) {
        IdKey todo = *key;
        todo.kindAndDay |= 1 << 30;
        found = m_byId.value(todo, -1);
    }
    if (found >= 0 && m_members.at(found).kind == IdKind::Text &&
        m_textIds.value(found) != recurrenceId)
        return -1;
    return found;
}

void SeriesLink::index()
{
    changed();
    m_byUid.clear();
    for (int i = 0; i < m_series.size(); ++i)
        m_byUid.insert(m_series.at(i).uid, i);
    m_byId.clear();
    m_byDate.clear();
    for (int i = 0; i < m_members.size(); ++i) {
        m_byId.insert(idKeyOf(i), i);
        if (!m_members.at(i).todo)
            m_byDate.insert(m_members.at(i).date, i);
    }
}

int SeriesLink::addMember(const Member& member, const QString& textId)
{
    changed();
    const int index = int(m_members.size());
    m_members.append(member);
    // The text must be in m_textIds before idKeyOf runs below, because the key of a text id is
    // hashed from it.
    if (member.kind == IdKind::Text)
        m_textIds.insert(index, textId);
    m_byId.insert(idKeyOf(index), index);
    if (!member.todo)
        m_byDate.insert(member.date, index);
    return index;
}

void SeriesLink::removeMember(int index)
{
    changed();
    // The last member takes the place of the removed one.
    const int last = int(m_members.size()) - 1;
    m_byId.remove(idKeyOf(index));
    m_byDate.remove(m_members.at(index).date, index);
    if (index != last) {
        m_byId.remove(idKeyOf(last));
        m_byDate.remove(m_members.at(last).date, last);
        m_members[index] = m_members.at(last);
        // The moved member brings its text along. If it has none, a text left by the removed
        // member must go, or it would stay behind under an index that now has a packed id.
        if (m_textIds.contains(last))
            m_textIds.insert(index, m_textIds.take(last));
        else
            m_textIds.remove(index);
        m_byId.insert(idKeyOf(index), index);
        if (!m_members.at(index).todo)
            m_byDate.insert(m_members.at(index).date, index);
    } else {
        m_textIds.remove(index);
    }
    m_members.removeLast();
}

std::optional<SeriesLink::Series> SeriesLink::series(const QString& uid) const
{
    const int i = seriesIndex(uid);
    if (i < 0)
        return std::nullopt;
    return m_series.at(i);
}

void SeriesLink::setSeries(const QString& uid, const QString& rule)
{
    const int i = seriesIndex(uid);
    if (i >= 0) {
        m_series[i].rule = rule;
        return;
    }
    // Members refer to a series by its position in m_series, so a new one is appended and the
    // existing positions stay valid.
    m_byUid.insert(uid, int(m_series.size()));
    m_series.append({uid, rule});
}

void SeriesLink::removeSeries(const QString& uid)
{
    const int i = seriesIndex(uid);
    if (i < 0)
        return;
    // Members of the series are dropped and the rest close up, which changes member indexes and
    // series numbers alike. With series 1 removed, a member of series 2 now belongs to series 1,
    // and the texts are filed under the new member indexes. index() comes last because it reads
    // the finished lists.
    QList<Member> kept;
    QHash<int, QString> texts;
    for (int m = 0; m < m_members.size(); ++m) {
        Member member = m_members.at(m);
        if (member.series == i)
            continue;
        if (member.series > i)
            --member.series;
        if (member.kind == IdKind::Text)
            texts.insert(int(kept.size()), m_textIds.value(m));
        kept.append(member);
    }
    m_members = kept;
    m_textIds = texts;
    m_series.removeAt(i);
    index();
}

void SeriesLink::linkRow(const QString& uid, const GridTable& store, int row,
                         const QString& recurrenceId, int day)
{
    if (seriesIndex(uid) < 0)
        setSeries(uid, QString());
    // An earlier link of the same id and day is replaced, which keeps the id from leading to two
    // members.
    unlink(uid, recurrenceId, day);
    Member member;
    member.series = seriesIndex(uid);
    const QByteArray key = store.cell(StoreColumn::Key, row).toUtf8();
    // A row whose key is not in plain form is remembered by date and fingerprint; sequence -1
    // keeps it out of the search by key.
    if (!plainKey(key, member.date, member.sequence)) {
        member.date = RowDate(store, row);
        member.sequence = -1;
    }
    member.fingerprint = fingerprintOf(store.cell(StoreColumn::Notes, row));
    member.day = quint16(std::clamp(day, 0, 65535));
    QString text;
    packId(recurrenceId, member, &text);
    addMember(member, text);
}

void SeriesLink::linkTodo(const QString& uid, const QString& notes, const QString& recurrenceId)
{
    if (seriesIndex(uid) < 0)
        setSeries(uid, QString());
    unlink(uid, recurrenceId, 0);
    Member member;
    member.series = seriesIndex(uid);
    member.todo = true;
    member.fingerprint = fingerprintOf(notes);
    QString text;
    packId(recurrenceId, member, &text);
    addMember(member, text);
}

void SeriesLink::unlink(const QString& uid, const QString& recurrenceId, int day)
{
    const int m = memberOf(uid, recurrenceId, day);
    if (m >= 0)
        removeMember(m);
}

// Gives the rows of a date's members, by member index; a member without a row is absent. The cache
// holds for one table with one content stamp and is emptied for another. The returned reference
// lies inside m_resolved, so it must not be used after a call for another date, which may move the
// entries.
const QHash<int, int>& SeriesLink::resolvedDate(const GridTable& store, int date) const
{
    if (m_resolvedFor != &store || m_resolvedStamp != store.contentStamp()) {
        m_resolved.clear();
        m_resolvedFor = &store;
        m_resolvedStamp = store.contentStamp();
    }
    auto found = m_resolved.find(date);
    if (found != m_resolved.end())
        return *found;
    // The entry is made before the search, so a date without members is cached as empty too.
    QHash<int, int>& rows = m_resolved[date];
    QList<int> members = m_byDate.values(date);
    if (members.isEmpty())
        return rows;
    // The hash gives its values in no useful order. Sorted by index, members with equal
    // fingerprints get their rows in the same order on each run.
    std::sort(members.begin(), members.end());
    // The date's rows by key and by fingerprint, each list in store order.
    QHash<QString, QList<int>> byKey;
    QHash<quint32, QList<int>> byFingerprint;
    for (int r = LowerBoundOfDate(store, date); r < store.rowCount() && RowDate(store, r) == date;
         ++r) {
        byKey[store.cell(StoreColumn::Key, r)].append(r);
        byFingerprint[fingerprintOf(store.cell(StoreColumn::Notes, r))].append(r);
    }
    // A row goes to one member at most, across both passes.
    QSet<int> claimed;
    auto take = [&](const QList<int>& candidates) {
        for (const int r : candidates)
            if (!claimed.contains(r))
                return r;
        return -1;
    };
    // Those still under their key first, then the others by fingerprint.
    for (const int m : std::as_const(members)) {
        // The fingerprint must match as well as the key, or a different task that has since
        // received the key would take over the link.
        const Member& member = m_members.at(m);
        if (member.sequence < 0)
            continue;
        const auto keyed = byKey.constFind(MakeKey(member.date, member.sequence));
        if (keyed == byKey.constEnd())
            continue;
        int r = -1;
        for (const int candidate : *keyed)
            if (!claimed.contains(candidate) &&
                fingerprintOf(store.cell(StoreColumn::Notes, candidate)) == member.fingerprint) {
                r = candidate;
                break;
            }
        if (r >= 0) {
            rows.insert(m, r);
            claimed.insert(r);
        }
    }
    // Members left over take the first free row with their fingerprint. Say members 45000.1 and
    // 45000.2 share a first line and the rows are now 45000.2 and 45000.3: the second member has
    // already claimed its own row by key, so the first gets 45000.3. In a single pass the first
    // could have taken 45000.2.
    for (const int m : std::as_const(members)) {
        if (rows.contains(m))
            continue;
        const int r = take(byFingerprint.value(m_members.at(m).fingerprint));
        if (r >= 0) {
            rows.insert(m, r);
            claimed.insert(r);
        }
    }
    return rows;
}

int SeriesLink::resolve(const GridTable& store, int memberIndex) const
{
    const Member& m = m_members.at(memberIndex);
    if (m.todo)
        return -1;
    return resolvedDate(store, m.date).value(memberIndex, -1);
}

std::optional<SeriesLink::Found> SeriesLink::linkOf(const GridTable& store, int row) const
{
    const QHash<int, int>& rows = resolvedDate(store, RowDate(store, row));
    // The map runs from member to row, so the way back is a scan over the members of one date.
    // Rows are claimed once, so the first hit is the sole one.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (it.value() == row)
            return Found{m_series.at(m_members.at(it.key()).series), idText(it.key()),
                         m_members.at(it.key()).day};
    return std::nullopt;
}

int SeriesLink::rowOf(const GridTable& store, const QString& uid, const QString& recurrenceId,
                      int day) const
{
    const int m = memberOf(uid, recurrenceId, day);
    if (m < 0 || m_members.at(m).todo)
        return -1;
    return resolve(store, m);
}

int SeriesLink::todoRowOf(const GridTable& todos, const QString& uid,
                          const QString& recurrenceId) const
{
    const int m = memberOf(uid, recurrenceId, 0);
    if (m < 0 || !m_members.at(m).todo)
        return -1;
    for (int r = 1; r < todos.rowCount(); ++r)
        if (fingerprintOf(todos.cell(TodoColumn::Notes, r)) == m_members.at(m).fingerprint &&
            !todos.cell(TodoColumn::Notes, r).isEmpty())
            return r;
    return -1;
}

QList<SeriesLink::Occurrence> SeriesLink::occurrencesOf(const GridTable& store,
                                                        const QString& uid) const
{
    QList<Occurrence> out;
    const int series = seriesIndex(uid);
    if (series < 0)
        return out;
    // A member whose row cannot be found stays in the list with row -1, so the caller still learns
    // of the occurrence.
    for (int m = 0; m < m_members.size(); ++m)
        if (m_members.at(m).series == series && !m_members.at(m).todo)
            out.append({rowOf(store, uid, idText(m), m_members.at(m).day), idText(m),
                        m_members.at(m).day});
    return out;
}

// Takes over the keys the matched rows have now. A member stored as 45000.2 but found by
// fingerprint in row 45000.5 gets sequence 5, so the next search finds it by key even beside rows
// with the same first line. Only the sequence changes, which neither m_byId nor m_byDate uses, so
// no index has to be rebuilt.
void SeriesLink::rebind(const GridTable& store)
{
    const QList<int> dates = m_byDate.uniqueKeys();
    for (const int date : dates) {
        const QHash<int, int> rows = resolvedDate(store, date);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            int d = 0, s = -1;
            if (plainKey(store.cell(StoreColumn::Key, it.value()).toUtf8(), d, s) && d == date)
                m_members[it.key()].sequence = s;
        }
    }
    changed();
}

QByteArray SeriesLink::toBytes() const
{
    QByteArray out = kHeader + QByteArray::number(Version) + '\n';
    out.reserve(int(m_members.size()) * 40 + 64);
    // The series come before the members because a T line names its series by position, and
    // fromBytes accepts just positions it has already read.
    for (const Series& s : m_series)
        out += "S\t" + escaped(s.uid) + '\t' + escaped(s.rule) + '\n';
    char hex[9];
    for (int i = 0; i < m_members.size(); ++i) {
        const Member& m = m_members.at(i);
        out += "T\t";
        if (m.todo)
            out += "todo";
        else if (m.sequence >= 0)
            out += QByteArray::number(m.date) + '.' + QByteArray::number(m.sequence);
        else
            out += QByteArray::number(m.date);
        // Padded to eight digits, the one length fromBytes accepts; the ninth byte is for the
        // closing zero.
        std::snprintf(hex, sizeof hex, "%08x", m.fingerprint);
        out += '\t';
        out += hex;
        out += '\t' + QByteArray::number(m.series) + '\t' + escaped(idText(i));
        // Day 0 is left out and read back as 0 from a line of five fields.
        if (m.day)
            out += '\t' + QByteArray::number(m.day);
        out += '\n';
    }
    return out;
}

// Reads what toBytes wrote. A line that fails a test is left out and sets damaged, and reading
// goes on with the next. An unknown header or a newer version gives an empty link; a blank file is
// not counted as damaged.
SeriesLink SeriesLink::fromBytes(const QByteArray& bytes, bool* damaged, bool* newer)
{
    *damaged = false;
    *newer = false;
    SeriesLink link;
    qsizetype at = bytes.indexOf('\n');
    const QByteArrayView header = QByteArrayView(bytes).first(at < 0 ? bytes.size() : at).trimmed();
    qint64 version = 0;
    if (!header.startsWith(kHeader) || !plainNumber(header.sliced(kHeader.size()), version, 6)) {
        *damaged = !bytes.trimmed().isEmpty();
        return link;
    }
    if (version > Version) {
        *newer = true;
        return link;
    }
    at = at < 0 ? bytes.size() : at + 1;
    QList<QByteArrayView> fields;
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = QByteArrayView(bytes).sliced(at, end - at);
        at = end + 1;
        // A CR belonging to the text was written as an escape, so one at the line's end can only
        // be part of the line break.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        fields.clear();
        // Empty fields are kept: an S line ending in a tab has three fields, the last being an
        // empty rule, and so passes the count below.
        for (qsizetype from = 0;;) {
            const qsizetype tab = line.indexOf('\t', from);
            fields.append(line.sliced(from, (tab < 0 ? line.size() : tab) - from));
            if (tab < 0)
                break;
            from = tab + 1;
        }
        bool ok = false;
        if (fields.at(0) == "S" && fields.size() == 3) {
            const auto uid = unescaped(fields.at(1));
            const auto rule = unescaped(fields.at(2));
            // A repeated uid is refused, because m_byUid can lead to one position only.
            ok = uid && rule && !uid->isEmpty() && !link.m_byUid.contains(*uid);
            if (ok) {
                link.m_byUid.insert(*uid, int(link.m_series.size()));
                link.m_series.append({*uid, *rule});
            }
        } else if (fields.at(0) == "T" && (fields.size() == 5 || fields.size() == 6)) {
            Member m;
            qint64 number = 0;
            const QByteArrayView key = fields.at(1);
            ok = true;
            if (key == "todo")
                m.todo = true;
            else if (!plainKey(key, m.date, m.sequence)) {
                ok = plainNumber(key, number, 9);
                m.date = int(number);
                m.sequence = -1;
            }
            bool hexOk = fields.at(2).size() == 8;
            m.fingerprint = hexOk ? fields.at(2).toUInt(&hexOk, 16) : 0;
            ok = ok && hexOk && plainNumber(fields.at(3), number, 9) &&
                 number < link.m_series.size();
            m.series = int(number);
            qint64 day = 0;
            // The limit of 65535 keeps the cast to quint16 below from cutting the number.
            if (ok && fields.size() == 6)
                ok = plainNumber(fields.at(5), day, 5) && day <= 65535;
            m.day = quint16(day);
            const auto id = ok ? unescaped(fields.at(4)) : std::nullopt;
            ok = ok && id.has_value();
            if (ok) {
                QString text;
                packId(*id, m, &text);
                link.addMember(m, text);
            }
        }
        if (!ok)
            *damaged = true;
    }
    return link;
}

SeriesLink SeriesLink::load(const QString& path)
{
    // A file that is missing or cannot be opened gives an empty link without a message.
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    bool damaged = false;
    bool newer = false;
    SeriesLink link = fromBytes(bytes, &damaged, &newer);
    if (damaged || newer) {
        const QString copy = DamagedFile::copyPath(path, bytes);
        // A copy made earlier (same bytes) was already reported.
        if (!QFile::exists(copy)) {
            if (!WriteFileAtomically(copy, bytes)) {
                // Without a copy the file on disk is the sole record of what was not read, so
                // m_keepFile stops save from replacing it.
                link.m_keepFile = true;
                return link;
            }
            WarningBox(newer ? QStringLiteral("%1 was written by a newer version of Orvenda and "
                                              "is not read; the tasks are not linked to their "
                                              "series. The file as it was is kept as %2.")
                                   .arg(path, copy)
                             : QStringLiteral("Part of %1 could not be read and is left out. The "
                                              "file as it was is kept as %2.")
                                   .arg(path, copy));
        }
    }
    return link;
}

bool SeriesLink::save(const QString& path) const
{
    // With m_keepFile set this returns false and leaves the file untouched, the same result as a
    // failed write.
    return !m_keepFile && WriteFileAtomically(path, toBytes());
}
