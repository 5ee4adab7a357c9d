#pragma once

#include "tasks/SpellChecker.h"

#include <memory>

class Hunspell;

// The spell checker over a Hunspell dictionary (an .aff and a .dic file), with the words of a
// personal word list added when it is opened.
class HunspellChecker final : public SpellChecker
{
public:
    // The system's American English dictionary.
    static QString defaultAffixPath();
    static QString defaultDictionaryPath();
    static bool dictionaryFound();

    // nullptr when either dictionary file is missing.
    static std::unique_ptr<HunspellChecker>
    open(const QString& affixPath, const QString& dictionaryPath, const QString& personalPath);
    ~HunspellChecker() override;

    bool isCorrect(const QString& word) const override;
    QStringList suggestions(const QString& word) const override;
    void addWord(const QString& word) override;

private:
    explicit HunspellChecker(std::unique_ptr<Hunspell> hunspell);
    QByteArray encoded(const QString& word) const;
    QString decoded(const std::string& word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    // The dictionary's words are Latin-1 ("SET ISO8859-1"); otherwise UTF-8.
    bool m_latin1 = false;
};
