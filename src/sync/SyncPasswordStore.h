#pragma once

#include <QString>

// The sync password in the desktop's secret store (QtKeychain), under the service "Orvenda
// sync" and the key user@server. Nothing is written to the settings file.
namespace SyncPasswordStore {

// The password, or an empty text when the store has none or cannot be reached; *error gets
// the store's reason then (empty when there simply is none).
QString read(const QString& server, const QString& user, QString* error = nullptr);
// False when the store refused; *error gets its reason.
bool write(const QString& server, const QString& user, const QString& password,
           QString* error = nullptr);

} // namespace SyncPasswordStore
