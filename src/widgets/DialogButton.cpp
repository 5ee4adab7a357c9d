/*
 * Builds the push buttons and the closing row that dialogs share, and centres a window. The
 * buttons and the row are made without a parent, so they belong to the caller until its layout
 * takes them in.
 */
#include "widgets/DialogButton.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

QPushButton* makeDialogButton(const QString& caption, const QString& name, const QString& hint)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    // A QDialog makes its push buttons auto-default unless told otherwise.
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
