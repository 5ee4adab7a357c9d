#pragma once

#include <QString>

class QPushButton;

// A dialog's push button with its control name and optional hint. It never becomes the
// automatic default, so Enter in a list or an edit does not press it.
QPushButton* makeDialogButton(const QString& caption, const QString& name,
                              const QString& hint = {});
