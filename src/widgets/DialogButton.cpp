#include "widgets/DialogButton.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {
// Return or Enter on the button while it has the focus presses it, as a desktop user expects
// ("Cancel" with the focus cancels); elsewhere in the dialog they press the default button.
class DialogPushButton final : public QPushButton
{
public:
    explicit DialogPushButton(const QString& caption) : QPushButton(caption) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};
} // namespace

QPushButton* makeDialogButton(const QString& caption, const QString& name, const QString& hint)
{
    auto* button = new DialogPushButton(caption);
    button->setObjectName(name);
    // Never picked as the dialog's default when it shows (the dialog names its own).
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QHBoxLayout* makeOkCancelRow(QDialog* dialog, QPushButton** ok)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    *ok = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    // The default is set once the button is in the dialog, so that the dialog keeps it.
    (*ok)->setParent(dialog);
    (*ok)->setDefault(true);
    auto* cancel = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    row->addWidget(*ok);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The size excludes the window frame, so the contents are centred.
        QRect place(QPoint(), window->size());
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}
