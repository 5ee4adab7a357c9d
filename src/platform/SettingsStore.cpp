#include "platform/SettingsStore.h"

#include "platform/AtomicFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QThread>

#include <limits>

namespace {

constexpr int kLockWaitMs = 5000;
constexpr int kLockPollMs = 5;

// One "name=value" line; a line without an unescaped "=" is kept as it was read.
struct Entry
{
    QString name;
    QString value;
    QString raw;
    bool valid = true;
};

// One "[key path]" header and the lines under it. A header without its closing bracket is
// kept as read (raw) and its lines belong to no key; so do the lines before the first header.
struct Section
{
    QString path;
    QString raw;
    bool valid = true;
    QList<Entry> entries;
};

struct Document
{
    QList<Section> sections;
};

bool samePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Backslash, line feed and carriage return are escaped everywhere; "=" and a leading "[" in
// names only, so that a name never ends early and never looks like a header.
QString escape(const QString& text, bool isName)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            out += u"\\\\";
        } else if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else if (isName && (c == u'=' || (i == 0 && c == u'['))) {
            out += u'\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// The reverse of escape; an unknown escape (a hand-written "C:\x") is kept as it stands.
QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        if (next == u'n') {
            out += u'\n';
        } else if (next == u'r') {
            out += u'\r';
        } else if (next == u'\\' || next == u'=' || next == u'[') {
            out += next;
        } else {
            out += c;
            out += next;
        }
    }
    return out;
}

// Index of the first "=" that no backslash escapes, or -1.
qsizetype findSeparator(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'\\')
            ++i;
        else if (line.at(i) == u'=')
            return i;
    }
    return -1;
}

Document parse(const QByteArray& bytes)
{
    Document doc;
    doc.sections.append(Section{{}, {}, false, {}});
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            Section section;
            const QStringView trimmed = line.trimmed();
            if (trimmed.size() >= 2 && trimmed.endsWith(u']')) {
                section.path = trimmed.mid(1, trimmed.size() - 2).toString();
            } else {
                section.valid = false;
                section.raw = line.toString();
            }
            doc.sections.append(section);
            continue;
        }
        Entry entry;
        const qsizetype separator = findSeparator(line);
        if (separator < 0) {
            entry.valid = false;
            entry.raw = line.toString();
        } else {
            entry.name = unescape(line.left(separator));
            entry.value = unescape(line.mid(separator + 1));
        }
        doc.sections.last().entries.append(entry);
    }
    return doc;
}

QByteArray serialize(const Document& doc)
{
    QString out;
    for (const Section& section : doc.sections) {
        if (section.valid || !section.raw.isEmpty()) {
            if (!out.isEmpty())
                out += u'\n';
            out += section.valid ? u'[' + section.path + u']' : section.raw;
            out += u'\n';
        }
        for (const Entry& entry : section.entries) {
            if (entry.valid)
                out += escape(entry.name, true) + u'=' + escape(entry.value, false);
            else
                out += entry.raw;
            out += u'\n';
        }
    }
    return out.toUtf8();
}

// The document in the file; empty when there is no file, nothing when it cannot be read.
std::optional<Document> load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? std::nullopt : std::optional<Document>(parse({}));
    return parse(file.readAll());
}

std::optional<QString> find(const Document& doc, const QString& path, const QString& name)
{
    for (const Section& section : doc.sections) {
        if (!section.valid || !samePath(section.path, path))
            continue;
        for (const Entry& entry : section.entries) {
            if (entry.valid && samePath(entry.name, name))
                return entry.value;
        }
    }
    return std::nullopt;
}

// Sets the value, keeping the spelling of a name and key already in the file; later copies of
// the same value (a hand-edited file) are dropped.
void set(Document& doc, const QString& path, const QString& name, const QString& value)
{
    Section* target = nullptr;
    bool done = false;
    for (Section& section : doc.sections) {
        if (!section.valid || !samePath(section.path, path))
            continue;
        if (!target)
            target = &section;
        for (qsizetype i = 0; i < section.entries.size();) {
            Entry& entry = section.entries[i];
            if (!entry.valid || !samePath(entry.name, name)) {
                ++i;
            } else if (!done) {
                entry.value = value;
                done = true;
                ++i;
            } else {
                section.entries.removeAt(i);
            }
        }
    }
    if (done)
        return;
    if (target)
        target->entries.append(Entry{name, value, {}, true});
    else
        doc.sections.append(Section{path, {}, true, {Entry{name, value, {}, true}}});
}

// Removes every copy of the value; false when there was none.
bool remove(Document& doc, const QString& path, const QString& name)
{
    qsizetype removed = 0;
    for (Section& section : doc.sections) {
        if (section.valid && samePath(section.path, path)) {
            removed += section.entries.removeIf(
                [&](const Entry& entry) { return entry.valid && samePath(entry.name, name); });
        }
    }
    return removed > 0;
}

// Waits a while for another writer (this or another program) to finish.
bool acquire(QLockFile& lock)
{
    const QDeadlineTimer deadline(kLockWaitMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(kLockPollMs);
    }
}

// Reads the file, applies the change and writes the file back atomically, all under the lock.
// The change returns false when it has nothing to write.
template <typename Change> bool modify(Change change)
{
    const QString path = SettingsStore::filePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QLockFile lock(path + QLatin1String(".lock"));
    if (!acquire(lock))
        return false;
    // A file that exists but cannot be read is never overwritten: its values would be lost.
    std::optional<Document> doc = load(path);
    if (!doc || !change(*doc))
        return false;
    const QByteArray bytes = serialize(*doc);
    return WriteFileAtomically(path, bytes);
}

QString trimBackslashes(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u'\\')
        ++begin;
    while (end > begin && text.at(end - 1) == u'\\')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString SettingsStore::defaultKeyPath()
{
    return QStringLiteral("SOFTWARE\\Quillmere Corporation\\Task");
}

SettingsStore::SettingsStore(const QString& keyPath) : m_keyPath(trimBackslashes(keyPath)) {}

QString SettingsStore::filePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return QDir::cleanPath(base) + QLatin1String("/orvenda/HKEY_CURRENT_USER.ini");
}

std::optional<QString> SettingsStore::sectionPath(const QString& section) const
{
    const QString sub = trimBackslashes(section);
    QString path = m_keyPath;
    if (!sub.isEmpty())
        path += (path.isEmpty() ? QString() : QStringLiteral("\\")) + sub;
    // A header is one line.
    if (path.contains(u'\n') || path.contains(u'\r'))
        return std::nullopt;
    return path;
}

std::optional<QString> SettingsStore::readValue(const QString& section, const QString& name) const
{
    const std::optional<QString> path = sectionPath(section);
    if (!path)
        return std::nullopt;
    const std::optional<Document> doc = load(filePath());
    if (!doc)
        return std::nullopt;
    return find(*doc, *path, name);
}

std::optional<int> SettingsStore::parseInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 magnitude = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

QString SettingsStore::ReadString(const QString& section, const QString& name,
                                  const QString& fallback) const
{
    return readValue(section, name).value_or(fallback);
}

int SettingsStore::ReadInteger(const QString& section, const QString& name, int fallback) const
{
    const std::optional<QString> text = readValue(section, name);
    if (!text)
        return fallback;
    return parseInteger(*text).value_or(fallback);
}

bool SettingsStore::ReadBool(const QString& section, const QString& name, bool fallback) const
{
    return ReadInteger(section, name, fallback ? 1 : 0) != 0;
}

bool SettingsStore::ValueExists(const QString& section, const QString& name) const
{
    return readValue(section, name).has_value();
}

bool SettingsStore::WriteString(const QString& section, const QString& name, const QString& text)
{
    const std::optional<QString> path = sectionPath(section);
    if (!path)
        return false;
    return modify([&](Document& doc) {
        set(doc, *path, name, text);
        return true;
    });
}

bool SettingsStore::WriteInteger(const QString& section, const QString& name, int value)
{
    return WriteString(section, name, QString::number(value));
}

bool SettingsStore::WriteBool(const QString& section, const QString& name, bool value)
{
    return WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::DeleteValue(const QString& section, const QString& name)
{
    const std::optional<QString> path = sectionPath(section);
    if (!path)
        return false;
    return modify([&](Document& doc) { return remove(doc, *path, name); });
}
