#pragma once

#include "output/TableExport.h"

#include <QByteArray>
#include <QString>

class GridTable;

// The password list's HTML export: the table form of the task lists, with every non-empty
// cell aligned to the top and a cell holding "://" or "mailto:" (and no "</") written as a
// link to its own text. Every cell is written in clear text, passwords included.
namespace PasswordExport {

QByteArray ToHtml(const GridTable& table, const TableExport::HtmlColors& colors);
// Writes the file whole (temporary file, then rename), readable by the user alone. False with
// "Cannot Create file <path>" in *error when it could not be written.
bool ExportHtml(const QString& path, const GridTable& table, const TableExport::HtmlColors& colors,
                QString* error = nullptr);

} // namespace PasswordExport
