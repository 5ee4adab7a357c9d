#pragma once

#include <QString>

class QWidget;

// The countdown's about box: the program name and what it does.
namespace CountdownAbout {
QString text();
void show(QWidget* parent);
} // namespace CountdownAbout
