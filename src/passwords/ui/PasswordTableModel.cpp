/*
 * Presents a GridTable it does not own to Qt views, shifting rows by one because the table keeps
 * its headings in row 0. Reads go straight to the table, and an edit that changes a cell writes
 * there first, then tells the views and emits edited(). Changes made directly in the table need
 * refresh().
 */
#include "passwords/ui/PasswordTableModel.h"

#include "passwords/PasswordList.h"
#include "store/GridTable.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

PasswordTableModel::PasswordTableModel(GridTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{}

int PasswordTableModel::rowCount(const QModelIndex& parent) const
{
    // The heading row is left out: a table of 4 rows shows 3. The table must therefore hold at
    // least that row.
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int PasswordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

bool PasswordTableModel::isMaskedColumn(int column) const
{
    // Found by its exact heading, not by position, so the mask follows the column wherever it
    // stands in the table.
    return m_masked && m_table.cell(column, 0) == QLatin1String("Password");
}

QVariant PasswordTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString& text = m_table.cell(index.column(), index.row() + 1);
    switch (role) {
    case Qt::DisplayRole:
        // One mask character for each character of the text, so the length stays visible.
        if (isMaskedColumn(index.column()))
            return QString(text.size(), u'*');
        return text;
    case Qt::EditRole:
        return text;
    case Qt::ToolTipRole:
        // Without this a tooltip would show the password that the cell hides.
        return isMaskedColumn(index.column()) ? QVariant() : QVariant(text);
    case Qt::ForegroundRole:
        if (!isMaskedColumn(index.column()) && PasswordList::isLink(text))
            return QBrush(QGuiApplication::palette().color(QPalette::Link));
        return {};
    case Qt::FontRole:
        if (!isMaskedColumn(index.column()) && PasswordList::isLink(text)) {
            QFont font;
            font.setUnderline(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignTop);
    default:
        return {};
    }
}

bool PasswordTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Unchanged text counts as success but emits nothing, so closing an editor without a change is
    // not an edit.
    if (text == m_table.cell(index.column(), index.row() + 1))
        return true;
    m_table.setCell(index.column(), index.row() + 1, text);
    Q_EMIT dataChanged(index, index);
    Q_EMIT edited();
    return true;
}

Qt::ItemFlags PasswordTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant PasswordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.cell(section, 0);
    return section + 1;
}

void PasswordTableModel::setMasked(bool masked)
{
    if (masked == m_masked)
        return;
    m_masked = masked;
    // An empty table has no first or last cell to name in the signal.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void PasswordTableModel::refresh()
{
    // The table has already changed, so nothing stands between the two calls; the reset makes
    // views read counts, headings and cells anew.
    beginResetModel();
    endResetModel();
}
