/*
 * Routes file, font and colour choosing through one replaceable backend, which starts out as the
 * desktop's dialogs. The desktop methods turn each dialog's own sign of cancelling (an empty name,
 * a cleared flag, an invalid colour) into an empty optional, so callers test for it in one way.
 */
#include "platform/ui/Pickers.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace {

// Returns the owning pointer by reference so that setInstance can replace it. Replacing destroys
// the former backend, so a reference obtained from instance() must not be kept across that call.
std::unique_ptr<Pickers>& current()
{
    static std::unique_ptr<Pickers> pickers = std::make_unique<DesktopPickers>();
    return pickers;
}

std::optional<QString> unlessEmpty(const QString& file)
{
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

} // namespace

Pickers& Pickers::instance()
{
    return *current();
}

void Pickers::setInstance(std::unique_ptr<Pickers> pickers)
{
    current() = pickers ? std::move(pickers) : std::make_unique<DesktopPickers>();
}

std::optional<QString> DesktopPickers::openFileName(QWidget* parent, const QString& caption,
                                                    const QString& folder, const QString& filter)
{
    return unlessEmpty(QFileDialog::getOpenFileName(parent, caption, folder, filter));
}

std::optional<QString> DesktopPickers::saveFileName(QWidget* parent, const QString& caption,
                                                    const QString& path, const QString& filter)
{
    return unlessEmpty(QFileDialog::getSaveFileName(parent, caption, path, filter));
}

std::optional<QFont> DesktopPickers::font(QWidget* parent, const QFont& initial,
                                          const QString& title)
{
    bool ok = false;
    // On cancel getFont returns the initial font, so the result alone cannot show whether the user
    // chose one.
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent, title);
    if (!ok)
        return std::nullopt;
    return chosen;
}

std::optional<QColor> DesktopPickers::color(QWidget* parent, const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}
