// The category files and the abbreviation file on any bytes: what is read is written and
// read back the same, and the abbreviation look-up takes any word.
#include "FuzzSupport.h"

#include "store/CategoryFile.h"
#include "store/FileError.h"
#include "tasks/AbbreviationList.h"

#include <cstdint>

namespace {
// Made once before the first input and kept for the whole run, so the inputs share one folder and
// write over the same file names.
Fuzz::Folders* g_folders = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folders = new Fuzz::Folders;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    const QStringList lines = CategoryFile::fromBytes(input);
    // Compares lines, not bytes: the input may differ from the form toBytes writes.
    Fuzz::require(CategoryFile::fromBytes(CategoryFile::toBytes(lines)) == lines);
    const QString categories = g_folders->homeFile(QStringLiteral("category.xxx"));
    Fuzz::writeFile(categories, input);
    // An empty optional fails here too, so even an empty input must read as a list.
    Fuzz::require(CategoryFile::read(categories) == std::optional<QStringList>(lines));

    const QString path = g_folders->homeFile(AbbreviationList::fileName());
    Fuzz::writeFile(path, input);
    AbbreviationList list;
    try {
        list.load(path);
    } catch (const FileError&) {
        // Refusing the bytes is a valid result; any other exception escapes and stops the fuzzer.
        return 0;
    }
    // The cut at 16 bytes may split a UTF-8 character, which fromUtf8 replaces.
    for (const QString& word : {QStringLiteral("ty"), QStringLiteral(" ty\t"), QString(),
                                lines.value(0), QString::fromUtf8(input.left(16))})
        list.find(word);
    const QString copy = g_folders->homeFile(QStringLiteral("copy.grd"));
    list.save(copy);
    AbbreviationList again;
    // Outside the try, so a FileError on the list's own output counts as a failure.
    Fuzz::require(again.load(copy));
    Fuzz::require(again.table() == list.table());
    return 0;
}
