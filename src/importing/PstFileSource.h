#pragma once

#include "importing/CalendarSource.h"

#include <QList>

#include <functional>
#include <memory>

// An Outlook data file (.pst, .ost) as a calendar source, read with libpst. Every folder of
// the file is one folder of the source, in the file's order (subfolders such as a holiday
// calendar under "Calendar" included); appointment folders answer defaultitemtype 1, task
// folders 3, the others 0, and only the items of the first two kinds are read.
//   start        the appointment's start in local time (a whole-day event at 00:00 of its day)
//   subject, location, body   as stored; a task answers an empty location
//   meetingstatus  5 for a cancelled meeting (class IPM.Schedule.Meeting.Canceled, or the
//                  "Canceled: " subject Outlook gives it in a calendar), else 0
//   reminderset    the appointment's reminder flag
//   status         0: libpst does not read a task's state, so no task reads as completed
// libpst ends the process on some damaged files, so the file is read by a child process that
// sends the items back through a pipe: a damaged, cut-off or random file fails or gives what
// could be read, and the organiser goes on. The file is read as a stream by libpst; only the
// items of appointment and task folders are kept. libpst is loaded when the first file is
// opened, not when the program starts; when it cannot be loaded, open says why in an error
// box and fails.
class PstFileSource final : public CalendarSource
{
public:
    // Called while the file is read with the number of items so far; answering false stops
    // the reading (open then fails).
    using ReadProgress = std::function<bool(int items)>;

    // Nothing when the file is no Outlook data file or nothing could be read from it.
    static std::unique_ptr<PstFileSource> open(const QString& path,
                                               const ReadProgress& progress = {});
    // Whether the file starts like an Outlook data file.
    static bool looksLikeOutlookData(const QString& path);
    // Test seam: the file name of libpst to load ("libpst.so.4"); empty restores the one the
    // program was built with.
    static void setLibrary(const QString& fileName);

    QString storeName() const override { return m_name; }
    int folderCount() const override { return int(m_folders.size()); }
    QString folderName(int folder) const override { return m_folders.at(folder).name; }
    int folderItemType(int folder) const override { return m_folders.at(folder).itemType; }
    int itemCount(int folder) override { return int(m_folders.at(folder).items.size()); }
    OutlookItem item(int folder, int index) override;
    // False when the reading ended early (a damaged file); what was read is kept.
    bool complete() const { return m_complete; }

    // Seconds the reader may stay silent before it is given up.
    static constexpr int SilenceLimitSeconds = 60;

private:
    struct Folder
    {
        QString name;
        int itemType = OtherItems;
        QList<std::optional<OutlookItem>> items; // nothing: the item could not be read
    };
    PstFileSource() = default;
    // Takes the records of the reader's stream; false on a malformed stream.
    bool takeRecords(QByteArray& buffer);

    QString m_name;
    QList<Folder> m_folders;
    bool m_complete = false;
};
