#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// orvenda-cli check: the shape of a grid data file and every problem a load would meet,
// found without changing the file.
namespace GridCheck {

struct Report
{
    bool readable = true; // the header could be read; the shape lines below hold
    QStringList shape;    // "columns: 6", ...
    QStringList problems; // "line 12: cell 0,12 lies outside the 6 x 10 table", ...
    QStringList notes;    // harmless findings (lines out of order)
};

Report check(const QByteArray& bytes, const QString& path);

} // namespace GridCheck
