#include "widgets/DialogButton.h"

#include <QPushButton>

QPushButton* makeDialogButton(const QString& caption, const QString& name, const QString& hint)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}
