#pragma once

// Installs the desktop backends of the message-box, sound, shell and notification seams.
namespace DesktopServices {
void install();
}
