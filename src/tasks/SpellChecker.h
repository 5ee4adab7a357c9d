#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A dictionary that the notes can be checked against. The program's checker is the system's
// English Hunspell dictionary together with the user's own word list "orvenda.dic" in the
// program folder; tests put a fake in its place with setFactory.
class SpellChecker
{
public:
    using Factory = std::function<std::unique_ptr<SpellChecker>()>;

    // The most suggestions offered for one word.
    static constexpr int MaxSuggestions = 50;

    virtual ~SpellChecker() = default;

    virtual bool isCorrect(const QString& word) const = 0;
    // Better spellings, the likeliest first.
    virtual QStringList suggestions(const QString& word) const = 0;
    // Accepts the word from now on (the personal word list is written by the caller).
    virtual void addWord(const QString& word) = 0;

    // True when the dictionary files are found; with a factory installed, when it gives a
    // checker.
    static bool available();
    // The program's checker; nullptr when no dictionary is found or it cannot be read.
    static std::unique_ptr<SpellChecker> create();
    // Replaces the checker that create() makes (tests); a factory that gives nullptr stands for
    // a system without a dictionary; an empty factory restores the dictionary.
    static void setFactory(Factory factory);
};
