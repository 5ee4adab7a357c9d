#pragma once

#include <QByteArray>
#include <QString>

// One task as the sync sees it: a dated task of the store (an event on the server) or a to-do
// task (a to-do on the server). Texts are as the task files hold them.
struct SyncTask
{
    enum class Kind
    {
        Dated,
        Todo
    };
    Kind kind = Kind::Dated;
    int date = 0; // date serial; dated tasks only
    QString time; // as the store holds it; empty for a whole-day task
    QString category;
    QString notes;
    bool done = false;
    bool alarm = false; // dated tasks only

    // A digest of everything above; equal tasks have equal digests.
    QByteArray contentHash() const;
    bool operator==(const SyncTask&) const = default;
};
