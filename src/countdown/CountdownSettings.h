#pragma once

#include "countdown/CountdownOptions.h"
#include "platform/SettingsStore.h"

// The check marks and colours of the countdown window's popup menu.
struct CountdownChecks final
{
    bool repeat = false;
    bool stayOnTop = true;
    bool showHours = true;
    bool transparent = false;
    bool showButtons = true;
    bool showBorder = true;
    bool maximize = false;
    TColor digitColour = CountdownOpt::Lime;
    TColor backColour = CountdownOpt::Navy;
};

// What the start dialog shows and keeps.
struct CountdownStartValues final
{
    int hours = 0;
    int minutes = 5;
    int seconds = 0;
    QString mediaFile;
    QString message;
};

// Reads and writes the countdown's values under its own settings key.
class CountdownSettings final
{
public:
    CountdownSettings();

    // The check marks and the colours after the colour rules (CountdownRules::storedColours).
    CountdownChecks readChecks() const;
    // "FirstTime" first, then the check marks and colours; an error box when a value could not
    // be written (the rest is still attempted). False then.
    bool saveChecks(const CountdownChecks& checks);

    // The dialog's values; on a first run with no media file, "fanfare.wav" is proposed and
    // "Virgin" becomes "Nope".
    CountdownStartValues readStartValues();
    // "FirstTime", "Virgin" := "Nope", then the values; an error box when one could not be
    // written. False then.
    bool saveStartValues(const CountdownStartValues& values);

    QString placementText() const;
    bool savePlacementText(const QString& text);

    // The error text of a save that failed.
    static QString saveFailedMessage();
    static QString proposedMediaFile() { return QStringLiteral("fanfare.wav"); }

private:
    bool writeFirstTime();
    void reportIfFailed(bool ok);

    SettingsStore m_store;
};
