/*
 * Fills the version macro into the about text and shows the result as an information box through
 * the shared MessageBoxes instance.
 */
#include "countdown/ui/CountdownAbout.h"

#include "platform/MessageBoxes.h"

namespace CountdownAbout {

QString text()
{
    return QStringLiteral("Clepsa %1\n\nCounts down time and will play a media file such as a WAV "
                          "or MPG file when the clock strikes 00:00.")
        .arg(QStringLiteral(ORVENDA_VERSION));
}

void show(QWidget*)
{
    MessageBoxes::instance().show(MessageBoxes::Kind::Information, QStringLiteral("About Clepsa"),
                                  text());
}

} // namespace CountdownAbout
