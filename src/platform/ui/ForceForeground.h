#pragma once

class QWidget;

// Restores the widget's window when it is minimised, shows it, brings it to the top and asks
// for it to become the active window. Returns whether it is the active window afterwards; a
// window manager may refuse or delay the focus change, and the answer is then false.
bool ForceForeground(QWidget* window);
