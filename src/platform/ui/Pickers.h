#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

// The desktop's file, font and colour choosers. Every window asks for them here, so a test can
// answer in their place instead of driving a system dialog.
class Pickers
{
public:
    virtual ~Pickers() = default;
    // The chosen file; nothing when the user cancelled.
    virtual std::optional<QString> openFileName(QWidget* parent, const QString& caption,
                                                const QString& folder, const QString& filter) = 0;
    virtual std::optional<QString> saveFileName(QWidget* parent, const QString& caption,
                                                const QString& path, const QString& filter) = 0;
    virtual std::optional<QFont> font(QWidget* parent, const QFont& initial,
                                      const QString& title) = 0;
    virtual std::optional<QColor> color(QWidget* parent, const QColor& initial) = 0;

    static Pickers& instance();
    // Replaces the backend; nullptr restores the desktop's dialogs.
    static void setInstance(std::unique_ptr<Pickers> pickers);
};

// QFileDialog, QFontDialog and QColorDialog.
class DesktopPickers final : public Pickers
{
public:
    std::optional<QString> openFileName(QWidget* parent, const QString& caption,
                                        const QString& folder, const QString& filter) override;
    std::optional<QString> saveFileName(QWidget* parent, const QString& caption,
                                        const QString& path, const QString& filter) override;
    std::optional<QFont> font(QWidget* parent, const QFont& initial, const QString& title) override;
    std::optional<QColor> color(QWidget* parent, const QColor& initial) override;
};
