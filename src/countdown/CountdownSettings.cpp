/*
 * Moves the countdown's values between the settings store and two plain structs, one for the popup
 * menu's checks and one for the start dialog. Both saves write the FirstTime mark first, try every
 * value and report at the end. The window placement is written by itself, without the mark or an
 * error box, so its caller learns of a failure only from the result.
 */
#include "countdown/CountdownSettings.h"

#include "countdown/CountdownRules.h"
#include "platform/MessageBoxes.h"

using namespace CountdownOpt;

CountdownSettings::CountdownSettings() : m_store(QString::fromLatin1(KeyPath)) {}

CountdownChecks CountdownSettings::readChecks() const
{
    CountdownChecks checks;
    checks.repeat = read(m_store, Repeat);
    checks.stayOnTop = read(m_store, StayOnTop);
    checks.showHours = read(m_store, ShowHours);
    checks.transparent = read(m_store, Transparent);
    checks.showButtons = read(m_store, ShowButtons);
    checks.showBorder = read(m_store, ShowBorder);
    checks.maximize = read(m_store, Maximize);
    // The two colours are read together because the rule compares them. Corrected colours go only
    // into the result; the stored values stay as they are until the next save.
    const CountdownRules::Colours colours =
        CountdownRules::storedColours(read(m_store, ColorDigit), read(m_store, ColorBack));
    checks.digitColour = colours.digit;
    checks.backColour = colours.back;
    return checks;
}

bool CountdownSettings::saveChecks(const CountdownChecks& checks)
{
    bool ok = writeFirstTime();
    // &= still runs the write after an earlier failure, where && would skip it.
    ok &= write(m_store, Repeat, checks.repeat);
    ok &= write(m_store, StayOnTop, checks.stayOnTop);
    ok &= write(m_store, ShowHours, checks.showHours);
    ok &= write(m_store, Transparent, checks.transparent);
    ok &= write(m_store, ShowButtons, checks.showButtons);
    ok &= write(m_store, ShowBorder, checks.showBorder);
    ok &= write(m_store, Maximize, checks.maximize);
    ok &= write(m_store, ColorDigit, checks.digitColour);
    ok &= write(m_store, ColorBack, checks.backColour);
    // Called once after all writes, so several failures give a single box.
    reportIfFailed(ok);
    return ok;
}

// Not const, unlike readChecks, because it may write the Virgin mark.
CountdownStartValues CountdownSettings::readStartValues()
{
    CountdownStartValues values;
    values.hours = read(m_store, HH);
    values.minutes = read(m_store, MM);
    values.seconds = read(m_store, SS);
    values.mediaFile = read(m_store, Media);
    values.message = read(m_store, Message);
    // Both conditions are needed: a media file already stored is kept, and once the mark is "Nope"
    // an empty name stays empty.
    if (read(m_store, Virgin) == QLatin1String("yes") && values.mediaFile.isEmpty()) {
        values.mediaFile = proposedMediaFile();
        write(m_store, Virgin, QStringLiteral("Nope")); // a failure only proposes it again
    }
    return values;
}

bool CountdownSettings::saveStartValues(const CountdownStartValues& values)
{
    bool ok = writeFirstTime();
    // Confirming the dialog with no media file must also end the proposal, or the next read could
    // fill the name in again.
    ok &= write(m_store, Virgin, QStringLiteral("Nope"));
    ok &= write(m_store, HH, values.hours);
    ok &= write(m_store, MM, values.minutes);
    ok &= write(m_store, SS, values.seconds);
    ok &= write(m_store, Media, values.mediaFile);
    ok &= write(m_store, Message, values.message);
    reportIfFailed(ok);
    return ok;
}

QString CountdownSettings::placementText() const
{
    return read(m_store, frmMainTimer);
}

bool CountdownSettings::savePlacementText(const QString& text)
{
    return write(m_store, frmMainTimer, text);
}

// The text takes the key from KeyPath, the same constant the constructor opens the store with, so
// the two cannot differ.
QString CountdownSettings::saveFailedMessage()
{
    return QStringLiteral("Clepsa is attempting to save your settings in the registry under the "
                          "key HKEY_CURRENT_USER\\") +
           QString::fromLatin1(KeyPath) +
           QStringLiteral(".  Perhaps an anti-virus program is disallowing legitimate use of the "
                          "windows registry?");
}

bool CountdownSettings::writeFirstTime()
{
    return write(m_store, FirstTime, QStringLiteral("first"));
}

void CountdownSettings::reportIfFailed(bool ok)
{
    if (!ok)
        ErrorBox(saveFailedMessage());
}
