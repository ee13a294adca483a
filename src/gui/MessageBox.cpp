/*
 * Builds every message box from the same parts: a modal QMessageBox titled kMessageTitle with one
 * OK button. The three-argument overload and showErrorMessage both go through the four-argument
 * one.
 */
#include "MessageBox.h"

#include <QApplication>

namespace quillon::gui {

void showOkMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    showOkMessage(parent, text, icon, QStringLiteral("MessageBox"));
}

void showOkMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon, const QString& objectName)
{
    QMessageBox box(icon, QString::fromUtf8(kMessageTitle), text, QMessageBox::Ok, parent);
    box.setObjectName(objectName);
    box.exec();
}

void showErrorMessage(const std::exception& error)
{
    showOkMessage(QApplication::activeWindow(), QString::fromUtf8(error.what()), QMessageBox::Critical);
}

} // namespace quillon::gui
