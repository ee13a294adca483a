/*
 * Shows a modal box titled "quillon" with one OK button, named "MessageBox" for lookups, and
 * returns only once it is closed.
 */
#include "MessageBox.h"

#include <QMessageBox>

namespace quillon::gui {

void showOkMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("quillon"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

} // namespace quillon::gui
