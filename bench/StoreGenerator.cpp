/*
 * Builds a task store row by row from a seeded generator. Dates and key numbers follow from the
 * row index alone, so the keys come out in rising order without a sort; the remaining cells are
 * random draws.
 */
#include "StoreGenerator.h"

#include "store/StoreTables.h"

#include <QStringList>

#include <random>

GridTable generateStore(int count, unsigned seed)
{
    constexpr int firstDate = 39083; // 1 January 2007
    constexpr int days = 20 * 365;
    const QStringList categories{QStringLiteral("Work"),   QStringLiteral("Home"),
                                 QStringLiteral("Garden"), QStringLiteral("Doctor"),
                                 QStringLiteral("Family"), QString()};
    const QStringList words{
        QStringLiteral("Call"), QStringLiteral("Anna"),      QStringLiteral("about"),
        QStringLiteral("the"),  QStringLiteral("quarterly"), QStringLiteral("report"),
        QStringLiteral("buy"),  QStringLiteral("bread"),     QStringLiteral("and"),
        QStringLiteral("milk"), QStringLiteral("dentist"),   QStringLiteral("at")};
    // All draws share this generator, so adding, dropping or moving one changes the values after
    // it for the same seed.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pickWord(0, static_cast<int>(words.size()) - 1);
    std::uniform_int_distribution<int> pickCategory(0, static_cast<int>(categories.size()) - 1);
    std::uniform_int_distribution<int> pickLength(2, 9);
    std::uniform_int_distribution<int> pickHour(6, 21);
    std::uniform_int_distribution<int> pickPercent(0, 99);

    GridTable store(6, count + 1);
    for (int i = 0; i < count; ++i) {
        // Spreads the tasks evenly: with 100000 tasks, i = 13 gives 94900 / 100000 = 0 and i = 14
        // gives day 1. The product is taken in long long because a million tasks would overflow an
        // int.
        const int date = firstDate + static_cast<int>(static_cast<long long>(i) * days / count);
        const int previous =
            i == 0 ? -1
                   : firstDate + static_cast<int>(static_cast<long long>(i - 1) * days / count);
        static int sequence = 100;
        // Numbers the tasks within a date from 101: 14 tasks on the first day get 101 to 114. The
        // -1 above matches no date, so the count left in the static by an earlier call is dropped
        // at row 1.
        sequence = date == previous ? sequence + 1 : 101;
        QStringList notes;
        for (int w = pickLength(rng); w > 0; --w)
            notes.append(words.at(pickWord(rng)));
        QString text = notes.join(QLatin1Char(' '));
        if (pickPercent(rng) < 10)
            text += QStringLiteral("\r\nSecond line of the note");
        const int row = i + 1;
        store.setCell(StoreColumn::Key, row, MakeKey(date, sequence));
        store.setCell(
            StoreColumn::Time, row,
            QStringLiteral("%1:%2")
                .arg(pickHour(rng), 2, 10, QLatin1Char('0'))
                .arg(pickPercent(rng) < 50 ? QStringLiteral("00") : QStringLiteral("30")));
        store.setCell(StoreColumn::Category, row, categories.at(pickCategory(rng)));
        store.setCell(StoreColumn::Notes, row, text);
        // Tasks older than the last 400 days are all done, and take no draw here; of the later
        // ones about 30 in 100 are.
        store.setCell(StoreColumn::Done, row,
                      date < firstDate + days - 400 || pickPercent(rng) < 30
                          ? QStringLiteral("Yes")
                          : QStringLiteral("No"));
        store.setCell(StoreColumn::Alarm, row,
                      pickPercent(rng) < 20 ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    return store;
}
