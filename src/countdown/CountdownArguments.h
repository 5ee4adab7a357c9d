#pragma once

#include <QString>
#include <QStringList>

// The command line: countdown [hours minutes seconds [media file]].
struct CountdownArguments final
{
    enum class Kind
    {
        // Fewer than three numbers: the start dialog asks, filled with the numbers given.
        Dialog,
        // Three valid numbers: the countdown starts at once.
        Direct,
    };

    Kind kind = Kind::Dialog;
    // Given numbers, the missing ones 0; set for Direct and for a dialog with one or two.
    bool hasTime = false;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    // The fourth argument without its double quotes; empty for none.
    QString mediaFile;
    // Not empty when the numbers were refused: the start dialog then asks instead.
    QString error;

    // The arguments after the program name.
    static CountdownArguments parse(const QStringList& arguments);
    static QString invalidTimeMessage(const QStringList& numbers);
};
