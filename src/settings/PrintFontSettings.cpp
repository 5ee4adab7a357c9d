/*
 * Moves the print font between the settings store and a FontSpec one field at a time, so a field
 * that is absent falls back to its own default.
 */
#include "settings/PrintFontSettings.h"

#include "platform/SettingsStore.h"

OptionValues::FontSpec ReadFontSettings()
{
    const SettingsStore store;
    return {read(store, Opt::PrintFontName),  read(store, Opt::PrintFontSize),
            read(store, Opt::PrintFontBold),  read(store, Opt::PrintFontItalic),
            read(store, Opt::PrintFontUnder), read(store, Opt::PrintFontStrike)};
}

bool SaveFontSettings(const OptionValues::FontSpec& font)
{
    SettingsStore store;
    bool written = write(store, Opt::PrintFontName, font.name);
    // The call stands left of && so that it runs even after an earlier failure.
    written = write(store, Opt::PrintFontSize, font.size) && written;
    written = write(store, Opt::PrintFontBold, font.bold) && written;
    written = write(store, Opt::PrintFontItalic, font.italic) && written;
    written = write(store, Opt::PrintFontUnder, font.underline) && written;
    return write(store, Opt::PrintFontStrike, font.strikeOut) && written;
}
