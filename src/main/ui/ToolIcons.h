#pragma once

#include <QIcon>
#include <QString>

// The program's icon `name` ("add", "filter-on", "orvenda", ...): PNG files drawn from the SVG
// sources of src/main/ui/icons by tools/render_icons.cpp, one a size, each read only when a
// size close to it is first painted.
QIcon ToolIcon(const QString& name);
