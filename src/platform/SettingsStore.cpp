#include "platform/SettingsStore.h"

#include "platform/AtomicFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>

#include <limits>

#include <sys/stat.h>

namespace {

constexpr int kLockWaitMs = 5000;
constexpr int kLockPollMs = 5;

// One "name=value" line; a line without an unescaped "=" (or a blank one) is kept as it was
// read. `original` holds the line's bytes with their line end as read: an unchanged line is
// written back with exactly these bytes; a new or changed line has none.
struct Entry
{
    QString name;
    QString value;
    QByteArray original;
    bool valid = true;
};

// One "[key path]" header and the lines under it. A header without its closing bracket is
// kept as read and its lines belong to no key; so do the lines before the first header.
struct Section
{
    QString path;
    QByteArray original;
    bool valid = true;
    QList<Entry> entries;
};

struct Document
{
    QList<Section> sections;
};

// Windows-1252 bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A line's text: UTF-8 when its bytes are valid UTF-8, else Windows-1252, as the data files.
QString decodeLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar((c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : c);
    }
    return text;
}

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
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray original = bytes.mid(start, end - start);
        QByteArrayView content(bytes.constData() + start, end - start);
        if (start == 0 && content.startsWith("\xEF\xBB\xBF"))
            content = content.sliced(3);
        start = end;
        if (content.endsWith('\n'))
            content.chop(1);
        if (content.endsWith('\r'))
            content.chop(1);
        const QString text = decodeLine(content);
        const QStringView line(text);
        if (line.trimmed().isEmpty()) {
            doc.sections.last().entries.append(Entry{{}, {}, original, false});
            continue;
        }
        if (line.startsWith(u'[')) {
            Section section;
            section.original = original;
            const QStringView trimmed = line.trimmed();
            if (trimmed.size() >= 2 && trimmed.endsWith(u']'))
                section.path = trimmed.mid(1, trimmed.size() - 2).toString();
            else
                section.valid = false;
            doc.sections.append(section);
            continue;
        }
        Entry entry;
        entry.original = original;
        const qsizetype separator = findSeparator(line);
        if (separator < 0) {
            entry.valid = false;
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
    QByteArray out;
    // A new line never continues the last line of the file read.
    auto startLine = [&out] {
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += '\n';
    };
    for (const Section& section : doc.sections) {
        if (!section.original.isEmpty()) {
            out += section.original;
        } else if (section.valid) {
            startLine();
            if (!out.isEmpty())
                out += '\n';
            out += (u'[' + section.path + u']').toUtf8();
            out += '\n';
        }
        for (const Entry& entry : section.entries) {
            if (!entry.original.isEmpty()) {
                out += entry.original;
            } else if (entry.valid) {
                startLine();
                out += (escape(entry.name, true) + u'=' + escape(entry.value, false)).toUtf8();
                out += '\n';
            }
        }
    }
    return out;
}

// What tells a changed file from the one read last: its identity, size and times.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp stampOf(const QString& path)
{
    FileStamp stamp;
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    return stamp;
}

// The file as parsed last, shared by every store of the process: the file is parsed again only
// when its stamp changed, not at every read. Values are found through an index of the first
// copy of each (key path, name), both case-folded.
struct ParsedFile
{
    QString path;
    FileStamp stamp;
    Document doc;
    QHash<QString, QString> values;
    bool indexed = false;
};

QString valueKey(const QString& path, const QString& name)
{
    return path.toCaseFolded() + QChar(0) + name.toCaseFolded();
}

QMutex& cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<ParsedFile>& cachedFile()
{
    static std::optional<ParsedFile> file;
    return file;
}

// The document in the file; empty when there is no file, nothing when it cannot be read.
// Called with cacheMutex() held.
ParsedFile* load(const QString& path)
{
    std::optional<ParsedFile>& cached = cachedFile();
    const FileStamp stamp = stampOf(path);
    if (cached && cached->path == path && cached->stamp == stamp)
        return &*cached;
    ParsedFile parsed;
    parsed.path = path;
    parsed.stamp = stamp;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            cached.reset();
            return nullptr;
        }
        parsed.doc = parse(bytes);
    } else if (file.exists()) {
        cached.reset();
        return nullptr;
    } else {
        parsed.doc = parse({});
    }
    cached = std::move(parsed);
    return &*cached;
}

std::optional<QString> find(ParsedFile& file, const QString& path, const QString& name)
{
    if (!file.indexed) {
        file.values.clear();
        for (const Section& section : file.doc.sections) {
            if (!section.valid)
                continue;
            for (const Entry& entry : section.entries)
                if (entry.valid)
                    file.values.insert(valueKey(section.path, entry.name), entry.value);
        }
        file.indexed = true;
    }
    const auto it = file.values.constFind(valueKey(path, name));
    if (it == file.values.constEnd())
        return std::nullopt;
    return *it;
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
                if (entry.value != value) {
                    entry.value = value;
                    entry.original.clear();
                }
                done = true;
                ++i;
            } else {
                section.entries.removeAt(i);
            }
        }
    }
    if (done)
        return;
    if (target) {
        // After the section's last value, before the blank lines that end it.
        qsizetype at = target->entries.size();
        while (at > 0 && !target->entries.at(at - 1).valid &&
               target->entries.at(at - 1).original.trimmed().isEmpty())
            --at;
        target->entries.insert(at, Entry{name, value, {}, true});
    } else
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
    // The folder holds the user's settings alone (the access password's hash among them).
    if (!MakeUserOnlyFolder(QFileInfo(path).absolutePath()))
        return false;
    QLockFile lock(path + QLatin1String(".lock"));
    if (!acquire(lock))
        return false;
    // A file that exists but cannot be read is never overwritten: its values would be lost.
    QMutexLocker locked(&cacheMutex());
    ParsedFile* file = load(path);
    if (!file)
        return false;
    Document doc = file->doc;
    if (!change(doc))
        return false;
    // The settings hold the password list's key and the access password's hash: the file is
    // the user's alone, whatever mode an older copy had.
    if (!WriteFileAtomicallyOwnerOnly(path, serialize(doc)))
        return false;
    std::optional<ParsedFile>& cached = cachedFile();
    cached = ParsedFile{path, stampOf(path), std::move(doc), {}, false};
    return true;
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
    QMutexLocker locked(&cacheMutex());
    ParsedFile* file = load(filePath());
    if (!file)
        return std::nullopt;
    return find(*file, *path, name);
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
