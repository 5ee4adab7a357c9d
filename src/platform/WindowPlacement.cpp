/*
 * Converts a window placement to and from its settings text, and its normal rectangle to and from
 * QRect. Reading and writing must list the ten fields in the same order, since position alone
 * tells which value is which.
 */
#include "platform/WindowPlacement.h"

#include "platform/SettingsStore.h"

#include <QStringList>

#include <array>

WindowPlacement WindowPlacement::fromText(const QString& text)
{
    WindowPlacement placement;
    std::array<int*, 10> fields{&placement.flags, &placement.showCommand, &placement.minX,
                                &placement.minY,  &placement.maxX,        &placement.maxY,
                                &placement.left,  &placement.top,         &placement.right,
                                &placement.bottom};
    QStringView rest(text);
    for (int* field : fields) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        const QStringView item = blank < 0 ? rest : rest.left(blank);
        // After the last blank the rest is empty, so the remaining fields take their defaults: "0
        // 3" gives flags 0, showCommand 3 and 0 for the others.
        rest = blank < 0 ? QStringView() : rest.mid(blank + 1);
        const std::optional<int> value =
            item.isEmpty() ? std::nullopt : SettingsStore::parseInteger(item);
        *field = value.value_or(field == &placement.showCommand ? ShowNormal : 0);
    }
    return placement;
}

QString WindowPlacement::toText() const
{
    QString text;
    for (int value : {flags, showCommand, minX, minY, maxX, maxY, left, top, right, bottom})
        text += QString::number(value) + QLatin1Char(' ');
    return text;
}

QRect WindowPlacement::normalRect() const
{
    // right and bottom are exclusive, while QRect's corners are inclusive: left 10 and right 110
    // give columns 10 to 109, a width of 100.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void WindowPlacement::setNormalRect(const QRect& rect)
{
    left = rect.left();
    top = rect.top();
    right = rect.right() + 1;
    bottom = rect.bottom() + 1;
}
