#pragma once

// What the window tests share: a started program in a fresh working folder, an answerer for the
// modal windows it opens, a small site on loopback, and helpers to read the windows.

#include "app/QuillonApp.h"
#include "app/TForm1.h"

#include "FixtureSite.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

namespace quillon::test {

// Hands every modal window that opens while it lives to `answer`, from inside that window's own
// event loop; the answer must close it. By default message boxes are written down and closed with
// OK, and any other modal window is a test failure.
class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget*)>;
    ModalAnswerer();
    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    // Writes down a message box's text and presses OK; fails the test for any other window.
    void answerMessage(QWidget* modal);

    std::vector<QString> messages;
    std::vector<QMessageBox::Icon> icons; // beside messages
    int answered = 0;

private:
    QTimer m_timer;
    Answer m_answer;
};

// A fresh working folder with the program started in it.
class AppTest : public ::testing::Test {
protected:
    // Every test starts with the window's remembered choices at their defaults (all off), and a home
    // folder of its own (home(), with no Documents folder in it).
    AppTest();
    ~AppTest() override;

    // Creates the seven windows and shows the main one; its activation loads the language.
    void startApp();
    TForm1& form() { return *m_app->Form1; }
    QuillonApp& app() { return *m_app; }
    // Lets the program handle what is waiting (activation, queued calls).
    static void settle();
    // Types `url` and clicks Scan; returns when the scan handler has returned.
    void scan(const std::string& url);
    // The lines of the main window's log.
    QStringList memoLines() const;
    // The bytes of a file of the working folder.
    std::string fileBytes(const std::string& name) const { return readFile(m_dir.file(name)); }
    QString home() const { return QString::fromStdString(m_home.path().string()); }

    TempDir m_dir { true };
    TempDir m_home;
    ModalAnswerer m_modals;
    std::unique_ptr<QuillonApp> m_app;

private:
    QByteArray m_previousHome;
};

// An AppTest whose opening of a page or folder by the desktop is written down in m_opened, not done.
class OpeningAppTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<QUrl> m_opened;
};

// A real mouse click, delivered through the application object like a user's.
void mouseClick(QWidget* widget);

// The lines of a plain text box.
QStringList linesOf(const QString& text);

// The notice of `count` listed addresses that failed or redirected, in the language in force.
std::string nonIndexablesNotice(int count);

// A site of five pages and one missing link, served on loopback:
// /  -> a.html, sub/b.php, missing.html, a mail link and a style sheet
// /a.html -> sub/b.php, c.htm;  /sub/b.php -> ../a.html, d.py;  /c.htm, /sub/d.py -> nothing
class SmallSite : public FixtureSite {
public:
    SmallSite();
    std::string root() const { return url(); }
    // Every URL a full scan finds, sorted as the log shows them at the end.
    std::vector<std::string> expectedUrls() const;
    // The log at the end of a full scan: those URLs, then the notice of the listed page that
    // failed (the missing one), which search engines do not index.
    std::vector<std::string> expectedLog() const;
};

} // namespace quillon::test
