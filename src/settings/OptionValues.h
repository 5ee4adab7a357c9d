#pragma once

#include "settings/Options.h"

#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>

#include <variant>

// The current value of every option of the options dialog for the whole run. ReadSettings
// loads them from the settings store once, at start-up; from then on the dialog edits them
// here and every part of the program reads them here. SaveSettings writes them back (the
// dialog's OK and the popup-summary commands); a change that was not saved stays in force
// until the program ends.
//
// The values of the "Options" section that other commands own ("FirstTime", "SnoozeIndex",
// "Days", the print font, the chart values, "MaskPass") are not held: their value() and
// setValue() go straight to the store, which their owners write at once.
class OptionValues final : public QObject
{
    Q_OBJECT
public:
    // A font as the options keep it: name, size in points and style flags.
    struct FontSpec
    {
        QString name;
        int size = 8;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;

        bool operator==(const FontSpec&) const = default;
    };
    enum class FontKind
    {
        Calendar,
        Grid,
        Title
    };

    static constexpr int MaxAlarmMinutes = 120;
    static constexpr int MinRowHeight = 8;
    static constexpr int MaxRowHeight = 50;
    // The name changed() reports for the start-at-login box.
    static constexpr QLatin1String StartAtLoginName{"StartAtLogin"};

    // Holds the defaults until ReadSettings.
    explicit OptionValues(QObject* parent = nullptr);

    // Loads every held value from the store, with its default when absent or not of its type;
    // the start-at-login box is the autostart entry's state, or checked while "FirstTime"
    // still reads "000".
    void ReadSettings();
    // Writes "FirstTime" := "first" (an error box when that fails, then on), every held value
    // in the fixed order, and last the autostart entry.
    void SaveSettings();

    bool value(const Setting<bool>& setting) const;
    int value(const Setting<int>& setting) const;
    TColor value(const Setting<TColor>& setting) const;
    QString value(const Setting<QString>& setting) const;
    // "AlarmMin" is kept within 0 to 120 and "RowHeight" within 8 to 50, as their spin boxes
    // keep them.
    void setValue(const Setting<bool>& setting, bool value);
    void setValue(const Setting<int>& setting, int value);
    void setValue(const Setting<TColor>& setting, TColor value);
    void setValue(const Setting<QString>& setting, const QString& value);

    FontSpec font(FontKind kind) const;
    void setFont(FontKind kind, const FontSpec& font);

    // "Orvenda placed in system tray on reboot": SaveSettings makes the autostart entry match.
    bool startAtLogin() const { return m_startAtLogin; }
    void setStartAtLogin(bool on);

    // Whether the value of that name is held here (rather than passed to the store).
    static bool holds(const QString& name);
    // The held values in the order SaveSettings writes them.
    static const QList<OptionInfo>& savedOptions();

    static QString saveFailureMessage();

Q_SIGNALS:
    // A held value, or one written through setValue, changed; the value's name.
    void changed(const QString& name);

private:
    using Value = std::variant<bool, int, TColor, QString>;

    template <typename T> T heldValue(const Setting<T>& setting) const;
    template <typename T> void setHeldValue(const Setting<T>& setting, const T& value);
    void setAt(int index, const Value& value);

    QList<Value> m_values;
    bool m_startAtLogin = false;
};
