/*
 * Checks that TaskCellDelegate paints exactly the same pixels as Qt's own QStyledItemDelegate. A
 * small table is built once per data row, painted with one delegate and then with the other, and
 * the two images are compared. Since model, size, selection and focus stay the same in between, a
 * difference can come only from the delegate.
 */
#include "main/ui/TaskCellDelegate.h"

#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

namespace {

// A list like the day list: rows of plain texts, one selected, alternate rows coloured.
struct List
{
    // Declared before the view, so the view is destroyed first and never outlives its model.
    QStandardItemModel model{0, 3};
    QTableView view;

    explicit List(bool strikeOutSecondRow)
    {
        const QStringList rows[] = {
            {QStringLiteral("9:15 AM"), QStringLiteral("Work"), QStringLiteral("Call the bank")},
            {QStringLiteral("10:30 AM"), QStringLiteral("Home"),
             QStringLiteral("A text far too long for its column, so the end of it is cut off "
                            "with an ellipsis")},
            {QString(), QString(), QString()},
            {QStringLiteral("12:00 PM"), QStringLiteral("Health"), QStringLiteral("Dentist")},
        };
        for (const QStringList& texts : rows) {
            QList<QStandardItem*> items;
            for (const QString& text : texts)
                items << new QStandardItem(text);
            // The model takes ownership of the items here.
            model.appendRow(items);
        }
        if (strikeOutSecondRow) {
            QFont struck = view.font();
            struck.setStrikeOut(true);
            // Row 1 also holds the overlong text, so strike-out and ellipsis are tested together.
            for (int column = 0; column < 3; ++column)
                model.item(1, column)->setFont(struck);
        }
        view.setModel(&model);
        view.setAlternatingRowColors(true);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        // Without wrapping, the long text has to be cut off at the 150 pixels of its column.
        view.setWordWrap(false);
        view.resize(420, 160);
        view.setColumnWidth(2, 150);
        view.selectRow(3);
        view.clearFocus();
    }

    // The view does not take ownership of the delegate. grab() renders off screen, so the view
    // need not be shown.
    QImage paintedWith(QAbstractItemDelegate* delegate)
    {
        view.setItemDelegate(delegate);
        return view.viewport()->grab().toImage();
    }
};

} // namespace

class tst_TaskCellDelegate final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintsAsTheStyleDoes_data();
    void paintsAsTheStyleDoes();
};

void tst_TaskCellDelegate::paintsAsTheStyleDoes_data()
{
    QTest::addColumn<bool>("strikeOut");
    QTest::newRow("plain rows") << false;
    QTest::newRow("a struck-out row") << true;
}

void tst_TaskCellDelegate::paintsAsTheStyleDoes()
{
    QFETCH(bool, strikeOut);
    List list(strikeOut);
    QStyledItemDelegate styled;
    TaskCellDelegate fast;
    const QImage expected = list.paintedWith(&styled);
    const QImage painted = list.paintedWith(&fast);
    QCOMPARE(painted, expected);
}

QTEST_MAIN(tst_TaskCellDelegate)
#include "tst_TaskCellDelegate.moc"
