/*
 * Reads an Outlook data file in a forked child process and rebuilds its folders and items here
 * from the bytes the child sends through a pipe. open checks the file's first bytes, loads libpst,
 * forks and then polls the pipe; in the child, runReader walks the folder tree and sends records
 * with Writer. takeRecords decodes them with Reader into m_folders, from which item answers later.
 * libpst has to be loaded before the fork, and both sides must handle a record's fields in the
 * same order, since the stream carries neither field names nor record lengths.
 */
#include "importing/PstFileSource.h"

#include "platform/MessageBoxes.h"
#include "platform/OptionalModule.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTimeZone>

#include <libpst/libpst.h>
#include <libpst/timeconv.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

// The reader's stream: records of one kind byte and fields; numbers little-endian, texts as a
// 32-bit length and UTF-8 bytes.
//   'F' name, item type (32-bit)
//   'I' folder index (32-bit), flags (32-bit), start (64-bit seconds since 1970 UTC),
//       subject, location, body
//   'E' the end of the file was reached
namespace {

// The bits add up in a record's flags: an appointment with a start, the whole-day mark and a
// reminder is 1 + 2 + 4 = 7.
enum ItemFlag : quint32
{
    HasStart = 1,
    AllDay = 2,
    Reminder = 4,
    Cancelled = 8,
    Completed = 16,
    Unreadable = 32,
    IsTask = 64
};

// In bytes. Writer cuts longer texts to this size and Reader refuses a larger length, so both
// sides must keep to the same limit.
constexpr qsizetype MaxText = 1024 * 1024;

// The functions of libpst the reader uses, typed as its headers declare them. The library is
// loaded by the organiser when the first Outlook data file is opened (before the reader
// process is forked), not when the program starts, and stays loaded.
struct PstApi
{
    decltype(&pst_open) open = nullptr;
    decltype(&pst_load_index) loadIndex = nullptr;
    decltype(&pst_load_extended_attributes) loadExtendedAttributes = nullptr;
    decltype(&pst_parse_item) parseItem = nullptr;
    decltype(&pst_freeItem) freeItem = nullptr;
    decltype(&pst_convert_utf8_null) convertUtf8 = nullptr;
    decltype(&pst_fileTimeToUnixTime) fileTimeToUnixTime = nullptr;
    decltype(&pst_close) close = nullptr;
};

// Returns a reference so that setLibrary can replace the name; pstApi compares it with the name it
// loaded last.
QString& pstLibraryName()
{
    static QString name = QStringLiteral(ORVENDA_LIBPST_LIBRARY);
    return name;
}

// libpst's functions, or nullptr after an error box that says why it could not be loaded.
const PstApi* pstApi()
{
    // The table is reused while the wanted name stays the same. After a failed load it is empty,
    // so the next file opened tries again.
    static std::optional<PstApi> loaded;
    static QString loadedName;
    if (loaded && loadedName == pstLibraryName())
        return &*loaded;
    loaded.reset();
    // Not deleted on success: the function pointers in the table are used as long as the program
    // runs.
    auto* library = new QLibrary(pstLibraryName());
    PstApi api;
    const auto resolve = [library](auto& function, const char* symbol) {
        return OptionalModule::resolveInto(*library, function, symbol);
    };
    // The chain stops at the first function that is missing, and the table is stored only when all
    // were found, so callers never get one with null entries.
    const bool complete = library->load() && resolve(api.open, "pst_open") &&
                          resolve(api.loadIndex, "pst_load_index") &&
                          resolve(api.loadExtendedAttributes, "pst_load_extended_attributes") &&
                          resolve(api.parseItem, "pst_parse_item") &&
                          resolve(api.freeItem, "pst_freeItem") &&
                          resolve(api.convertUtf8, "pst_convert_utf8_null") &&
                          resolve(api.fileTimeToUnixTime, "pst_fileTimeToUnixTime") &&
                          resolve(api.close, "pst_close");
    if (!complete) {
        MessageBoxes::instance().show(
            MessageBoxes::Kind::Error, QStringLiteral("Outlook data file"),
            QStringLiteral("Outlook data files cannot be read: libpst could not be loaded (%1).")
                .arg(library->errorString()));
        library->unload();
        delete library;
        return nullptr;
    }
    loaded = api;
    loadedName = pstLibraryName();
    return &*loaded;
}

// Child side ------------------------------------------------------------------------------

class Writer final
{
public:
    explicit Writer(int fd) : m_fd(fd) {}
    void byte(char c) { m_buffer.push_back(c); }
    // Lowest byte first: 258 goes out as 02 01 00 00, and Reader::u32 puts it together in the same
    // order.
    void u32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_buffer.push_back(char((v >> (8 * i)) & 0xff));
    }
    void i64(qint64 v)
    {
        for (int i = 0; i < 8; ++i)
            m_buffer.push_back(char((quint64(v) >> (8 * i)) & 0xff));
    }
    void text(const char* s)
    {
        if (!s) { // a field the file does not have: an empty text
            u32(0);
            return;
        }
        const size_t n = std::min<size_t>(std::strlen(s), MaxText);
        u32(quint32(n));
        m_buffer.insert(m_buffer.end(), s, s + n);
    }
    // write may take only part of the buffer, so the loop continues from done and repeats an
    // interrupted call. If the pipe takes no more, the child ends at once.
    void flush()
    {
        size_t done = 0;
        while (done < m_buffer.size()) {
            const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(2);
            done += size_t(n);
        }
        m_buffer.clear();
    }

private:
    int m_fd;
    std::vector<char> m_buffer;
};

bool startsWith(const char* text, const char* prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Decides whether the folder's messages are parsed at all: a folder of OtherItems is still sent,
// but without items.
int itemTypeOf(const pst_item* folder)
{
    if (folder->type == PST_TYPE_APPOINTMENT)
        return CalendarSource::AppointmentItems;
    if (folder->type == PST_TYPE_TASK)
        return CalendarSource::TaskItems;
    return CalendarSource::OtherItems;
}

// The node is a folder (normal or search folder) by the type bits of its id.
bool isFolderNode(const pst_desc_tree* node)
{
    const quint64 type = node->d_id & 0x1f;
    return type == 0x02 || type == 0x03;
}

// A message (not an associated item or other node) by the type bits of its id.
bool isMessageNode(const pst_desc_tree* node)
{
    return (node->d_id & 0x1f) == 0x04;
}

void writeItem(const PstApi& pst, Writer& out, pst_item* item, quint32 folderIndex, bool taskFolder)
{
    out.byte('I');
    out.u32(folderIndex);
    // An item libpst could not parse still sends a full record with empty fields, because
    // takeRecords reads the same fields whatever the flags say.
    if (!item) {
        out.u32(Unreadable);
        out.i64(0);
        out.text(nullptr);
        out.text(nullptr);
        out.text(nullptr);
        return;
    }
    quint32 flags = taskFolder ? quint32(IsTask) : 0;
    qint64 start = 0;
    const char* location = nullptr;
    pst.convertUtf8(item, &item->subject);
    pst.convertUtf8(item, &item->body);
    if (pst_item_appointment* appointment = item->appointment) {
        // Without HasStart the 0 sent as start means "no start", not the first second of 1970.
        if (appointment->start) {
            flags |= HasStart;
            start = qint64(pst.fileTimeToUnixTime(appointment->start));
        }
        if (appointment->all_day)
            flags |= AllDay;
        if (appointment->alarm)
            flags |= Reminder;
        pst.convertUtf8(item, &appointment->location);
        // Points into the item's own memory, so the texts have to be copied to the writer before
        // the caller frees the item.
        location = appointment->location.str;
    }
    if (startsWith(item->ascii_type, "IPM.Schedule.Meeting.Canceled") ||
        startsWith(item->subject.str, "Canceled: "))
        flags |= Cancelled;
    out.u32(flags);
    out.i64(start);
    out.text(item->subject.str);
    out.text(location);
    out.text(item->body.str);
}

[[noreturn]] void runReader(const PstApi& pst, const QByteArray& path, int fd)
{
    // libpst may end the process itself; whatever happens, the child ends without running
    // the parent's exit handlers.
    std::atexit([] { _exit(3); });
    // Caps the child's address space at 2 GiB, so that a damaged file asking for huge amounts of
    // memory makes the allocation fail in the child and does not exhaust the machine.
    rlimit memory{};
    memory.rlim_cur = memory.rlim_max = rlim_t(2) * 1024 * 1024 * 1024;
    setrlimit(RLIMIT_AS, &memory);
    Writer out(fd);
    pst_file file;
    std::memset(&file, 0, sizeof file);
    if (pst.open(&file, path.constData(), nullptr) != 0 || pst.loadIndex(&file) != 0)
        _exit(1);
    pst.loadExtendedAttributes(&file);

    // Depth first over the folder tree; messages are parsed only in appointment and task
    // folders.
    std::vector<pst_desc_tree*> stack;
    for (pst_desc_tree* node = file.d_head; node; node = node->next)
        stack.push_back(node);
    // The stack is popped from its end, so the order is turned round to visit the first node
    // first.
    std::reverse(stack.begin(), stack.end());
    quint32 folders = 0;
    qint64 visited = 0;
    // The limit on visited nodes ends the walk even if a damaged tree leads back into itself.
    while (!stack.empty() && ++visited < 50'000'000) {
        pst_desc_tree* node = stack.back();
        stack.pop_back();
        // The first top node is parsed whatever its id says; other nodes must be folders.
        if (!isFolderNode(node) && node != file.d_head)
            continue;
        pst_item* folder = pst.parseItem(&file, node, nullptr);
        if (!folder || !folder->folder) {
            if (folder)
                pst.freeItem(folder);
            continue;
        }
        pst.convertUtf8(folder, &folder->file_as);
        const int type = itemTypeOf(folder);
        // Counts only the folders that are sent, so it equals the folder's position in the
        // parent's m_folders. The 'F' record has to go out before the items that refer to it.
        const quint32 index = folders++;
        out.byte('F');
        out.text(folder->file_as.str);
        out.u32(quint32(type));
        pst.freeItem(folder);
        std::vector<pst_desc_tree*> subfolders;
        for (pst_desc_tree* child = node->child; child; child = child->next) {
            if (isFolderNode(child)) {
                subfolders.push_back(child);
            } else if (isMessageNode(child) && type != CalendarSource::OtherItems) {
                pst_item* item = pst.parseItem(&file, child, nullptr);
                writeItem(pst, out, item, index, type == CalendarSource::TaskItems);
                if (item)
                    pst.freeItem(item);
                // Sent item by item: what was read reaches the parent even if libpst ends the
                // process on the next item, and each record restarts the parent's count of silent
                // seconds.
                out.flush();
            }
        }
        // Pushed last to first, so the first subfolder is on top: for subfolders B and C the stack
        // ends in C, B, and B with everything below it comes before C.
        stack.insert(stack.end(), subfolders.rbegin(), subfolders.rend());
        out.flush();
    }
    out.byte('E');
    out.flush();
    pst.close(&file);
    _exit(0);
}

// Parent side -----------------------------------------------------------------------------

class Reader final
{
public:
    // Keeps a reference to the bytes, so the buffer must not change while the reader is in use. A
    // failed read may leave the position in the middle of a record.
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool u32(quint32& v)
    {
        if (m_at + 4 > m_bytes.size())
            return false;
        v = 0;
        // The cast to quint8 matters where char is signed: a byte FF would otherwise widen to
        // FFFFFFFF and overwrite the higher bytes.
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(m_bytes[m_at + i])) << (8 * i);
        m_at += 4;
        return true;
    }
    bool i64(qint64& v)
    {
        if (m_at + 8 > m_bytes.size())
            return false;
        quint64 u = 0;
        for (int i = 0; i < 8; ++i)
            u |= quint64(quint8(m_bytes[m_at + i])) << (8 * i);
        v = qint64(u);
        m_at += 8;
        return true;
    }
    bool text(QString& s)
    {
        quint32 n = 0;
        if (!u32(n) || n > MaxText || m_at + qsizetype(n) > m_bytes.size())
            return false;
        s = QString::fromUtf8(m_bytes.constData() + m_at, n);
        m_at += n;
        return true;
    }
    bool byte(char& c)
    {
        if (m_at >= m_bytes.size())
            return false;
        c = m_bytes[m_at++];
        return true;
    }
    qsizetype at() const { return m_at; }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

// Brings all line ends to LF first and only then to CR LF. Without the first step an existing CR
// LF would become two line ends.
QString crlfText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace

// Takes effect at the next open, when pstApi sees that the name differs from the loaded one.
void PstFileSource::setLibrary(const QString& fileName)
{
    pstLibraryName() = fileName.isEmpty() ? QStringLiteral(ORVENDA_LIBPST_LIBRARY) : fileName;
}

// A file that cannot be opened or is shorter than four bytes also answers false.
bool PstFileSource::looksLikeOutlookData(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("!BDN");
}

std::unique_ptr<PstFileSource> PstFileSource::open(const QString& path,
                                                   const ReadProgress& progress)
{
    if (!looksLikeOutlookData(path))
        return nullptr;
    const PstApi* pst = pstApi();
    if (!pst)
        return nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    int fds[2];
    if (pipe(fds) != 0)
        return nullptr;
    // The child inherits the loaded library, the encoded path and the pipe, so all three are
    // prepared before this point.
    const pid_t child = fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return nullptr;
    }
    if (child == 0) {
        ::close(fds[0]);
        runReader(*pst, nativePath, fds[1]);
    }
    ::close(fds[1]);

    std::unique_ptr<PstFileSource> source(new PstFileSource);
    source->m_name = QFileInfo(path).fileName();
    QByteArray buffer;
    bool stopped = false;
    bool malformed = false;
    int silentSeconds = 0;
    char chunk[64 * 1024];
    for (;;) {
        pollfd wait{fds[0], POLLIN, 0};
        // Wakes at least once a second, so progress is called, and can stop the reading, even
        // while the child sends nothing.
        const int ready = poll(&wait, 1, 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            // Only timeouts in a row count: any wake-up for the pipe sets the count back to 0.
            if (++silentSeconds >= SilenceLimitSeconds) {
                stopped = true;
                break;
            }
        } else {
            silentSeconds = 0;
            const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            // The end of the stream looks the same whether the child finished or died; only the
            // 'E' record, kept in m_complete, tells them apart.
            if (n <= 0)
                break;
            // A chunk may end inside a record. takeRecords leaves that rest in the buffer, and the
            // next chunk is appended to it.
            buffer.append(chunk, n);
            if (!source->takeRecords(buffer)) {
                malformed = true;
                break;
            }
        }
        int items = 0;
        for (const Folder& folder : std::as_const(source->m_folders))
            items += int(folder.items.size());
        if (progress && !progress(items)) {
            stopped = true;
            break;
        }
    }
    ::close(fds[0]);
    // The child may still be busy or blocked on a full pipe; without the kill, the wait below
    // could last forever.
    if (stopped || malformed)
        kill(child, SIGKILL);
    int status = 0;
    // Collects the ended child so that it does not remain as a zombie. Its exit status is not
    // looked at.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A stop by the user or by silence drops everything, while a malformed stream keeps the
    // folders and items taken before the bad record.
    if (stopped || source->m_folders.isEmpty())
        return nullptr;
    return source;
}

// Takes as many whole records as the buffer holds. consumed moves on only after a complete record,
// so one that is cut off is read again from its kind byte on the next call.
bool PstFileSource::takeRecords(QByteArray& buffer)
{
    Reader in(buffer);
    qsizetype consumed = 0;
    for (;;) {
        char kind = 0;
        if (!in.byte(kind))
            break;
        if (kind == 'E') {
            m_complete = true;
            consumed = in.at();
            continue;
        }
        if (kind == 'F') {
            Folder folder;
            quint32 type = 0;
            if (!in.text(folder.name) || !in.u32(type))
                break;
            folder.itemType = int(type);
            m_folders.append(folder);
            consumed = in.at();
            continue;
        }
        // With an unknown kind byte there is no way to tell where the next record begins, so the
        // stream is given up.
        if (kind != 'I')
            return false;
        quint32 index = 0, flags = 0;
        qint64 start = 0;
        QString subject, location, body;
        if (!in.u32(index) || !in.u32(flags) || !in.i64(start) || !in.text(subject) ||
            !in.text(location) || !in.text(body))
            break;
        consumed = in.at();
        if (index >= quint32(m_folders.size()))
            return false;
        if (flags & Unreadable) {
            // The empty entry keeps the item's place in the folder; item throws when it is asked
            // for.
            m_folders[index].items.append(std::nullopt);
            continue;
        }
        OutlookItem item;
        item.subject = crlfText(subject);
        item.location = crlfText(location);
        item.body = crlfText(body);
        if (flags & IsTask) {
            item.status = (flags & Completed) ? 2 : 0;
        } else {
            if (flags & HasStart) {
                // With the twelve hours added, a day that began at 22:00 UTC the evening before
                // (zone UTC+2) gives 10:00 of the right day, and one that began at 05:00 UTC
                // (UTC-5) gives 17:00 of the same day.
                const QDateTime utc = QDateTime::fromSecsSinceEpoch(start, QTimeZone::utc());
                // A whole-day event starts at midnight of the zone it was made in, within
                // twelve hours of midnight UTC of its day.
                item.start = (flags & AllDay)
                                 ? QDateTime(utc.addSecs(12 * 3600).date(), QTime(0, 0))
                                 : utc.toLocalTime();
            }
            item.meetingStatus = (flags & Cancelled) ? 5 : 0;
            item.reminderSet = (flags & Reminder) != 0;
        }
        m_folders[index].items.append(item);
    }
    // Only now, with the reading done, may the buffer that the Reader refers to change.
    buffer.remove(0, consumed);
    return true;
}

// Both indexes must be in range. The exception stands for an unreadable item, so the caller can
// skip it and go on with the next.
OutlookItem PstFileSource::item(int folder, int index)
{
    const std::optional<OutlookItem>& item = m_folders.at(folder).items.at(index);
    if (!item)
        throw AutomationError(QStringLiteral("item cannot be read"));
    return *item;
}
