/*
 * Paints an include cell as a check box centred in the cell. The box's state comes from the
 * model's bytes role, not the display text.
 */
#include "IncludeCheckDelegate.h"

#include "SitemapGridModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

void IncludeCheckDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cellOption = option;
    initStyleOption(&cellOption, index);
    // Background and selection as the grid draws any cell, without text or the item's own indicator.
    cellOption.text.clear();
    // Without these two lines, the base item would paint the marker text and a second indicator
    // beside the box.
    cellOption.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cellOption, painter, widget);

    QStyleOptionButton box;
    box.state = QStyle::State_Enabled;
    // The comparison with kOui is byte for byte, so any other marker or missing data shows an
    // empty box.
    const bool ticked = index.data(SitemapGridModel::BytesRole).toByteArray() == quillon::kOui;
    box.state |= ticked ? QStyle::State_On : QStyle::State_Off;
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
    box.rect = QRect(QPoint(0, 0), indicator.size());
    box.rect.moveCenter(option.rect.center());
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}
