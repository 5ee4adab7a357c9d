#pragma once

// Installs the desktop backends of the message-box, sound and shell seams.
namespace DesktopServices {
void install();
}
