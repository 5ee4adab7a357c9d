/*
 * Holds the one chooser backend the whole process shares, and the desktop version that turns the
 * outcome of each Qt dialog into an optional. Callers reach the installed backend through
 * instance(), and setInstance() swaps it. Opening and saving a file share one helper, while fonts
 * and colours go through Qt's static dialog functions.
 */
#include "platform/ui/Pickers.h"

#include "platform/ui/DesktopMessageBoxes.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace {

// Built on first use, and returned as a reference to the owning pointer so that setInstance() can
// replace what it holds.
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
    // Never leaves the pointer null, which instance() relies on when it dereferences it. The
    // previous backend is destroyed here, so a reference taken from instance() earlier must not be
    // used afterwards.
    current() = pickers ? std::move(pickers) : std::make_unique<DesktopPickers>();
}

namespace {
// The file dialog over its parent, and above it when the parent stays on top.
std::optional<QString> chooseFile(QWidget* parent, const QString& caption, const QString& path,
                                  const QString& filter, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, caption, path, filter);
    DesktopMessageBoxes::keepAbove(&dialog, parent);
    dialog.setAcceptMode(mode);
    // Saving needs AnyFile, because the name typed may belong to a file that does not exist yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // The emptiness test guards constFirst(), which requires a non-empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return unlessEmpty(dialog.selectedFiles().constFirst());
}
} // namespace

std::optional<QString> DesktopPickers::openFileName(QWidget* parent, const QString& caption,
                                                    const QString& folder, const QString& filter)
{
    return chooseFile(parent, caption, folder, filter, QFileDialog::AcceptOpen);
}

std::optional<QString> DesktopPickers::saveFileName(QWidget* parent, const QString& caption,
                                                    const QString& path, const QString& filter)
{
    return chooseFile(parent, caption, path, filter, QFileDialog::AcceptSave);
}

std::optional<QFont> DesktopPickers::font(QWidget* parent, const QFont& initial,
                                          const QString& title)
{
    bool ok = false;
    // On cancel getFont() returns the initial font, so only the flag tells a cancel from choosing
    // the same font again.
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent, title);
    if (!ok)
        return std::nullopt;
    return chosen;
}

std::optional<QColor> DesktopPickers::color(QWidget* parent, const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // QColorDialog reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}
