#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace quillon::gui {

void showOkMessage(QWidget* parent, const QString& text)
{
    showOkMessage(parent, QStringLiteral("quillon"), text, QStringLiteral("MessageBox"));
}

void showOkMessage(QWidget* parent, const QString& title, const QString& text, const QString& objectName)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setObjectName(objectName);
    box.exec();
}

void showErrorMessage(const std::exception& error)
{
    showOkMessage(QApplication::activeWindow(), QString::fromUtf8(error.what()));
}

} // namespace quillon::gui
