// The result grid as the window shows it: row 0 is the fixed header row, every cell centred.
#pragma once

#include "statgrid.h"

#include <QAbstractTableModel>
#include <QColor>

class StatGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StatGridModel(const StatGrid& grid, QObject* parent = nullptr);

    // The grid changed as a whole.
    void Refresh();
    void SetColors(const QColor& text, const QColor& fixedBackground);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const StatGrid& grid_;
    QColor text_ = Qt::black;
    QColor fixed_;
};
