/*
 * Joins a task's fields into one text and gives its SHA-1 digest in hex.
 */
#include "sync/SyncTask.h"

#include <QCryptographicHash>

QByteArray SyncTask::contentHash() const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Keeps neighbours apart: without it, time "1" with category "2" would hash like time "12"
    // with none.
    const QChar separator(0x1f);
    // A to-do's date and alarm count as 0, so to-dos differing only there share a digest, though
    // == tells them apart.
    const QString text = QString::number(kind == Kind::Dated ? 0 : 1) + separator +
                         QString::number(kind == Kind::Dated ? date : 0) + separator + time +
                         separator + category + separator + notes + separator +
                         QString::number(done) + separator +
                         QString::number(kind == Kind::Dated && alarm);
    hash.addData(text.toUtf8());
    return hash.result().toHex();
}
