#include "tasks/HunspellChecker.h"

#include "tasks/PersonalWordList.h"

#include <QFile>

#include <hunspell/hunspell.hxx>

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

std::unique_ptr<HunspellChecker> HunspellChecker::open(const QString& affixPath,
                                                       const QString& dictionaryPath,
                                                       const QString& personalPath)
{
    if (!QFile::exists(affixPath) || !QFile::exists(dictionaryPath))
        return nullptr;
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(affixPath).constData(),
                                               QFile::encodeName(dictionaryPath).constData());
    std::unique_ptr<HunspellChecker> checker(new HunspellChecker(std::move(hunspell)));
    for (const QString& word : PersonalWordList::read(personalPath))
        checker->addWord(word);
    return checker;
}

HunspellChecker::HunspellChecker(std::unique_ptr<Hunspell> hunspell)
    : m_hunspell(std::move(hunspell))
{
    const QString encoding = QString::fromStdString(m_hunspell->get_dict_encoding()).toUpper();
    m_latin1 = encoding == QLatin1String("ISO8859-1") || encoding == QLatin1String("ISO-8859-1");
}

HunspellChecker::~HunspellChecker() = default;

bool HunspellChecker::isCorrect(const QString& word) const
{
    const QByteArray bytes = encoded(word);
    return m_hunspell->spell(std::string(bytes.constData(), size_t(bytes.size())));
}

QStringList HunspellChecker::suggestions(const QString& word) const
{
    const QByteArray bytes = encoded(word);
    QStringList out;
    for (const std::string& suggestion :
         m_hunspell->suggest(std::string(bytes.constData(), size_t(bytes.size())))) {
        if (out.size() == MaxSuggestions)
            break;
        out.append(decoded(suggestion));
    }
    return out;
}

void HunspellChecker::addWord(const QString& word)
{
    const QByteArray bytes = encoded(word);
    m_hunspell->add(std::string(bytes.constData(), size_t(bytes.size())));
}

QByteArray HunspellChecker::encoded(const QString& word) const
{
    return m_latin1 ? word.toLatin1() : word.toUtf8();
}

QString HunspellChecker::decoded(const std::string& word) const
{
    const auto size = qsizetype(word.size());
    return m_latin1 ? QString::fromLatin1(word.data(), size) : QString::fromUtf8(word.data(), size);
}
