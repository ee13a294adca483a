#pragma once

// The main window's word on the last sitemap written: its line for the site's robots.txt, a button
// that copies it, and whether the site's robots.txt names it already.

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class SitemapAnnounce : public QWidget {
    Q_OBJECT
public:
    explicit SitemapAnnounce(QWidget* parent = nullptr);

    // Shows `line` ("Sitemap: ..."); `named`: whether robots.txt names it, nullopt when it could not be read.
    void announce(const std::string& line, std::optional<bool> named);
    // Puts the loaded texts on the caption and the button, and the status shown.
    void applyTexts();

    QLabel* LabelLigneRobots = nullptr;
    QLineEdit* EditLigneRobots = nullptr;
    QPushButton* ButtonCopier = nullptr;
    QLabel* LabelRobotsTxt = nullptr;

private:
    std::optional<bool> m_named;
};
