#include "platform/ui/DesktopServices.h"

#include "platform/ui/DesktopMessageBoxes.h"
#include "platform/ui/DesktopNotifications.h"
#include "platform/ui/DesktopSecretStore.h"
#include "platform/ui/DesktopShell.h"
#include "platform/ui/DesktopSound.h"

namespace DesktopServices {

void install()
{
    MessageBoxes::setInstance(std::make_unique<DesktopMessageBoxes>());
    Sound::setInstance(std::make_unique<DesktopSound>());
    Shell::setInstance(std::make_unique<DesktopShell>());
    // Reaches the session bus only when the first message is shown.
    Notifications::setInstance(std::make_unique<DesktopNotifications>());
    // Reaches the session bus only when the password list's key is first needed.
    SecretStore::setInstance(std::make_unique<DesktopSecretStore>());
}

} // namespace DesktopServices
