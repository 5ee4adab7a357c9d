#pragma once

#include "tasks/SpellChecker.h"

#include <memory>

struct Hunhandle;

// The spell checker over a Hunspell dictionary (an .aff and a .dic file), with the words of a
// personal word list added when it is opened. The Hunspell library is loaded when it is first
// needed (libraryLoaded, open), not when the program starts.
class HunspellChecker final : public SpellChecker
{
public:
    // The system's American English dictionary.
    static QString defaultAffixPath();
    static QString defaultDictionaryPath();
    static bool dictionaryFound();
    // Loads the Hunspell library on the first call; when it cannot be loaded, says why once
    // (an error box) and answers false from then on.
    static bool libraryLoaded();
    // Test seam: the library to load (a name such as "hunspell-1.7" and its major version);
    // an empty name restores the one the program was built with. Forgets an earlier load.
    static void setLibrary(const QString& name, int version = 0);

    // nullptr when either dictionary file is missing or the library cannot be loaded.
    static std::unique_ptr<HunspellChecker>
    open(const QString& affixPath, const QString& dictionaryPath, const QString& personalPath);
    ~HunspellChecker() override;

    bool isCorrect(const QString& word) const override;
    QStringList suggestions(const QString& word) const override;
    void addWord(const QString& word) override;

    // The library's functions, resolved once.
    struct Api;

private:
    HunspellChecker(const Api& api, Hunhandle* handle);
    static const Api* loadedApi();
    QByteArray encoded(const QString& word) const;
    QString decoded(const char* word) const;

    const std::unique_ptr<const Api> m_api;
    Hunhandle* m_handle;
    // The dictionary's words are Latin-1 ("SET ISO8859-1"); otherwise UTF-8.
    bool m_latin1 = false;
};
