#pragma once

#include <QString>

// The sync password in the desktop's secret store (QtKeychain), under the service "Orvenda
// sync" and the key user@server. Nothing is written to the settings file.
namespace SyncPasswordStore {

// Whether a desktop session bus is there to reach the store over (without one the store is
// not asked at all: asking would try to start a bus, which fails without a desktop).
bool reachable();
// The password, or an empty text when the store has none or cannot be reached; *error gets
// the store's reason then (empty when there simply is none).
QString read(const QString& server, const QString& user, QString* error = nullptr);
// False when the store refused; *error gets its reason.
bool write(const QString& server, const QString& user, const QString& password,
           QString* error = nullptr);

} // namespace SyncPasswordStore
