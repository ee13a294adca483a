#pragma once

// The status bar's word on the last sitemap saved: its path, and a button that opens its folder.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class SavedNotice : public QWidget {
    Q_OBJECT
public:
    explicit SavedNotice(QWidget* parent = nullptr);

    // Says that `path` was saved; the button then opens its folder.
    void showSaved(const QString& path);
    // The text for `path` in the language in force, as the log and the status say it.
    static QString savedText(const QString& path);
    // Puts the loaded texts on the label and the button.
    void applyTexts();

    QLabel* LabelEnregistre = nullptr;
    QPushButton* ButtonOuvreDossier = nullptr;

private:
    QString m_path;
};
