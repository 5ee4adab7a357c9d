/*
 * Picks the source of the checker: an installed factory first, otherwise Hunspell. available and
 * create ask in the same order.
 */
#include "tasks/SpellChecker.h"

#include "tasks/HunspellChecker.h"
#include "tasks/PersonalWordList.h"

namespace {

SpellChecker::Factory& installedFactory()
{
    // Built on first use and empty until setFactory is called, which selects Hunspell.
    static SpellChecker::Factory factory;
    return factory;
}

} // namespace

bool SpellChecker::available()
{
    // The checker is made only to see whether there is one, then destroyed.
    if (installedFactory())
        return installedFactory()() != nullptr;
    return HunspellChecker::dictionaryFound() && HunspellChecker::libraryLoaded();
}

std::unique_ptr<SpellChecker> SpellChecker::create()
{
    if (installedFactory())
        return installedFactory()();
    return HunspellChecker::open(HunspellChecker::defaultAffixPath(),
                                 HunspellChecker::defaultDictionaryPath(),
                                 PersonalWordList::path());
}

void SpellChecker::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
