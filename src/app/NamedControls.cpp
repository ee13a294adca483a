#include "NamedControls.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace quillon::gui {

// Each factory creates the control with its parent, sets its object name, and hands it back. The
// name is set from Latin-1, so names are expected to be ASCII.
QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* namedButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

void letValueClip(QLabel* label)
{
    // The Ignored horizontal policy lets the layout shrink the label below its text's width. The
    // minimum of 40 pixels keeps part of the value visible.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(40);
}

} // namespace quillon::gui
