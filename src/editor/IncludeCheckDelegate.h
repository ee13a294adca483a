#pragma once

// Draws an include cell as a standard check box through the style: ticked for exactly quillon::kOui,
// empty for any other marker. The marker itself is never painted as text.

#include <QStyledItemDelegate>

class IncludeCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
