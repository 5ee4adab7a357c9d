// The desktop's choice box: the options as buttons in their order with a Cancel after them,
// the default option as the default button, Escape and Cancel as a cancel.
#include "platform/ui/DesktopMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

MessageBoxes::Choice threeWays()
{
    MessageBoxes::Choice choice;
    choice.title = QStringLiteral("Change a repeated task");
    choice.text = QStringLiteral("Which tasks?");
    choice.options = {QStringLiteral("Only this task"),
                      QStringLiteral("This and all later tasks of the series"),
                      QStringLiteral("All tasks of the series")};
    return choice;
}

// Acts on the box once it is shown.
void onBox(const std::function<void(QMessageBox*)>& action)
{
    QTimer::singleShot(0, [action] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        action(box);
    });
}

QStringList captions(QMessageBox* box)
{
    QStringList out;
    for (QAbstractButton* button : box->findChildren<QPushButton*>())
        out << button->text();
    return out;
}

} // namespace

class tst_DesktopMessageBoxes final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choiceButtonsDefaultAndEscape()
    {
        DesktopMessageBoxes boxes;
        QStringList shown;
        QString defaultCaption;
        onBox([&](QMessageBox* box) {
            shown = captions(box);
            defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(boxes.choose(threeWays()), std::nullopt);
        QCOMPARE(shown.size(), 4);
        for (const QString& option : threeWays().options)
            QVERIFY2(shown.contains(option), qPrintable(shown.join(" | ")));
        QCOMPARE(defaultCaption, QStringLiteral("Only this task"));

        // Return takes the default; a click takes its option.
        onBox([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        QCOMPARE(boxes.choose(threeWays()), 0);
        onBox([](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QLatin1String("All tasks of the series"))
                    button->click();
        });
        QCOMPARE(boxes.choose(threeWays()), 2);
        onBox([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
        QCOMPARE(boxes.choose(threeWays()), std::nullopt);
    }
};

QTEST_MAIN(tst_DesktopMessageBoxes)
#include "tst_DesktopMessageBoxes.moc"
