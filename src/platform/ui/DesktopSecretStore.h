#pragma once

#include "platform/SecretStore.h"

// The desktop's secret store through QtKeychain (the Secret Service over D-Bus, or KWallet).
// Unavailable when the session bus has no such service to answer or to start; each other call
// waits for the store's answer in a local event loop that takes no user input.
class DesktopSecretStore final : public SecretStore
{
public:
    Answer read(const QString& service, const QString& name) override;
    Answer write(const QString& service, const QString& name, const QString& secret) override;
    Answer remove(const QString& service, const QString& name) override;
};
