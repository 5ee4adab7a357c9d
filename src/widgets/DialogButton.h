#pragma once

#include <QString>

class QPushButton;

// A dialog's push button with its control name and optional hint. Return or Enter presses it
// while it has the focus; it never becomes the dialog's default by itself, so Return in a list
// or an edit presses the default button the dialog names (setDefault once it is in the dialog).
QPushButton* makeDialogButton(const QString& caption, const QString& name,
                              const QString& hint = {});

class QDialog;
class QHBoxLayout;
class QWidget;

// The closing row of a small dialog: a stretch, "OK" (btOK, the default button) and "Cancel"
// (btCancel, which rejects the dialog). The caller connects OK, which it gets through ok.
QHBoxLayout* makeOkCancelRow(QDialog* dialog, QPushButton** ok);

// Puts the window in the middle of the primary screen's free area, at its current size.
void centreOnScreen(QWidget* window);
