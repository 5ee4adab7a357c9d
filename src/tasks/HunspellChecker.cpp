/*
 * Checks spelling through the Hunspell C library, which is loaded at run time when it is first
 * needed. loadedApi finds the functions and keeps the outcome in one Loader shared by the whole
 * program, so later calls reuse a success or a failure. open combines those functions with a
 * dictionary pair and adds the personal words; the resulting checker owns its Hunspell handle
 * until it is destroyed. Text crosses the C boundary through encoded and decoded, in the encoding
 * the constructor chose.
 */
#include "tasks/HunspellChecker.h"

#include "platform/MessageBoxes.h"
#include "platform/OptionalModule.h"
#include "tasks/PersonalWordList.h"

#include <QFile>
#include <QLibrary>

#include <hunspell/hunspell.h>

#include <optional>

// The functions of the Hunspell library's C interface that the checker uses, typed as the
// library's header declares them.
struct HunspellChecker::Api
{
    decltype(&Hunspell_create) create = nullptr;
    decltype(&Hunspell_destroy) destroy = nullptr;
    decltype(&Hunspell_spell) spell = nullptr;
    decltype(&Hunspell_get_dic_encoding) encoding = nullptr;
    decltype(&Hunspell_suggest) suggest = nullptr;
    decltype(&Hunspell_free_list) freeList = nullptr;
    decltype(&Hunspell_add) add = nullptr;
};

namespace {

struct Loader
{
    QString name = QStringLiteral(ORVENDA_HUNSPELL_LIBRARY);
    int version = 0;
    // Tells "not attempted yet" from "failed": when this is true and api is empty, the load has
    // failed and is not repeated until setLibrary is called.
    bool tried = false;
    // Filled when every function was found; the library then stays loaded.
    std::optional<HunspellChecker::Api> api;
};

Loader& loader()
{
    static Loader state;
    return state;
}

} // namespace

const HunspellChecker::Api* HunspellChecker::loadedApi()
{
    Loader& state = loader();
    if (state.tried)
        return state.api ? &*state.api : nullptr;
    // Set before the attempt, so a failure is remembered too and its message appears once, not at
    // each check.
    state.tried = true;
    auto* library = new QLibrary(state.name, state.version);
    HunspellChecker::Api api;
    const auto resolve = [library](auto& function, const char* symbol) {
        return OptionalModule::resolveInto(*library, function, symbol);
    };
    // The chain stops at the first step that fails, so a library lacking just one of the functions
    // counts as not loaded.
    const bool complete =
        library->load() && resolve(api.create, "Hunspell_create") &&
        resolve(api.destroy, "Hunspell_destroy") && resolve(api.spell, "Hunspell_spell") &&
        resolve(api.encoding, "Hunspell_get_dic_encoding") &&
        resolve(api.suggest, "Hunspell_suggest") && resolve(api.freeList, "Hunspell_free_list") &&
        resolve(api.add, "Hunspell_add");
    if (!complete) {
        // The message reads the library's error text, so it has to come before the unload and
        // delete below.
        MessageBoxes::instance().show(
            MessageBoxes::Kind::Error, QStringLiteral("Spelling"),
            QStringLiteral("Spelling cannot be checked: the Hunspell library could not be "
                           "loaded (%1).")
                .arg(library->errorString()));
        library->unload();
        delete library;
        return nullptr;
    }
    // The QLibrary object is deliberately not deleted on this path; the stored function pointers
    // point into the library and need it to stay loaded.
    state.api = api;
    return &*state.api;
}

QString HunspellChecker::defaultAffixPath()
{
    return QStringLiteral("/usr/share/hunspell/en_US.aff");
}

QString HunspellChecker::defaultDictionaryPath()
{
    return QStringLiteral("/usr/share/hunspell/en_US.dic");
}

bool HunspellChecker::dictionaryFound()
{
    return QFile::exists(defaultAffixPath()) && QFile::exists(defaultDictionaryPath());
}

bool HunspellChecker::libraryLoaded()
{
    return loadedApi() != nullptr;
}

// Only later calls of loadedApi see the change. Checkers already open go on working, since each
// has its own copy of the function pointers and the earlier library is not unloaded here. An empty
// name restores the default library and ignores the version.
void HunspellChecker::setLibrary(const QString& name, int version)
{
    Loader& state = loader();
    state.name = name.isEmpty() ? QStringLiteral(ORVENDA_HUNSPELL_LIBRARY) : name;
    state.version = name.isEmpty() ? 0 : version;
    state.tried = false;
    state.api.reset();
}

std::unique_ptr<HunspellChecker> HunspellChecker::open(const QString& affixPath,
                                                       const QString& dictionaryPath,
                                                       const QString& personalPath)
{
    // Tested before the library is loaded, so a missing dictionary returns null without a load
    // attempt or its error message.
    if (!QFile::exists(affixPath) || !QFile::exists(dictionaryPath))
        return nullptr;
    const Api* api = loadedApi();
    if (!api)
        return nullptr;
    // The temporary byte arrays live until the end of this statement, long enough for the call
    // that reads their pointers.
    Hunhandle* handle = api->create(QFile::encodeName(affixPath).constData(),
                                    QFile::encodeName(dictionaryPath).constData());
    if (!handle)
        return nullptr;
    // From here the checker owns the handle, so its destructor frees it even if reading the
    // personal words throws. The constructor has also chosen the encoding that addWord needs.
    std::unique_ptr<HunspellChecker> checker(new HunspellChecker(*api, handle));
    for (const QString& word : PersonalWordList::read(personalPath))
        checker->addWord(word);
    return checker;
}

HunspellChecker::HunspellChecker(const Api& api, Hunhandle* handle)
    : m_api(std::make_unique<const Api>(api)), m_handle(handle)
{
    // The dictionary names its own encoding, and words have to be passed in it. Both spellings of
    // ISO 8859-1 select Latin-1; any other name, or none, selects UTF-8.
    const char* name = m_api->encoding(m_handle);
    const QString encoding = QString::fromLatin1(name ? name : "").toUpper();
    m_latin1 = encoding == QLatin1String("ISO8859-1") || encoding == QLatin1String("ISO-8859-1");
}

HunspellChecker::~HunspellChecker()
{
    m_api->destroy(m_handle);
}

bool HunspellChecker::isCorrect(const QString& word) const
{
    return m_api->spell(m_handle, encoded(word).constData()) != 0;
}

QStringList HunspellChecker::suggestions(const QString& word) const
{
    char** list = nullptr;
    const int count = m_api->suggest(m_handle, &list, encoded(word).constData());
    QStringList out;
    // Stops at MaxSuggestions even when the library returned more; decoded copies each word, so
    // the strings outlive the list freed below.
    for (int i = 0; i < count && out.size() < MaxSuggestions; ++i)
        out.append(decoded(list[i]));
    // The full count goes back, not the number of words kept, because the library has to free
    // every entry it allocated.
    if (list)
        m_api->freeList(m_handle, &list, count);
    return out;
}

void HunspellChecker::addWord(const QString& word)
{
    // Hunspell adds the word to its dictionary in memory only, so it lasts as long as this handle
    // and the .dic file is not changed.
    m_api->add(m_handle, encoded(word).constData());
}

QByteArray HunspellChecker::encoded(const QString& word) const
{
    return m_latin1 ? word.toLatin1() : word.toUtf8();
}

QString HunspellChecker::decoded(const char* word) const
{
    return m_latin1 ? QString::fromLatin1(word) : QString::fromUtf8(word);
}
