#pragma once

#include <QAbstractTableModel>

class GridTable;

// The password table for editing in place: row 0 gives the headings, data rows start at
// row 1. While masking is on, the cells of the column headed "Password" show mask characters
// (their edit text stays the real one); cells holding a web address show as links.
class PasswordTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PasswordTableModel(GridTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    bool masked() const { return m_masked; }
    void setMasked(bool masked);
    // Call after the table changed behind the model's back.
    void refresh();

Q_SIGNALS:
    // A cell was edited by the user.
    void edited();

private:
    bool isMaskedColumn(int column) const;

    GridTable& m_table;
    bool m_masked = true;
};
