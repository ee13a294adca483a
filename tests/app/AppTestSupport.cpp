/*
 * Supports the window tests. AppTest clears the stored choices and points HOME at a folder of its
 * own before any window exists, and startApp then builds and shows the program. ModalAnswerer runs
 * a zero-interval timer, which also fires inside a modal window's own event loop, and hands each
 * active modal window to the current answer. SmallSite serves a fixed site and gives the URLs and
 * log that a full scan should produce.
 */
#include "AppTestSupport.h"

#include "app/ShellOpen.h"
#include "gui/SaveDialog.h"
#include "texts/Textes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

namespace quillon::test {

ModalAnswerer::ModalAnswerer()
{
    m_answer = [this](QWidget* modal) { answerMessage(modal); };
    m_timer.setInterval(0);
    // The timer fires on every idle pass of whichever loop is running, so an answer that leaves
    // the window open gets it again on the next tick, and answered counts it again.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++answered;
            m_answer(modal);
        }
    });
    m_timer.start();
}

void ModalAnswerer::answerMessage(QWidget* modal)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages.push_back(box->text());
        // The replace question is answered without the title check that every other box gets.
        if (box->objectName() == "ReplaceFile") {
            // Saves over an earlier file of the test: replaced, and written down as any message.
            icons.push_back(box->icon());
            box->findChild<QPushButton*>("ButtonReplace")->click();
            return;
        }
        icons.push_back(box->icon());
        // Every message box of the program carries its name.
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Quillon")) << box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
        return;
    }
    ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
    modal->close();
}

AppTest::AppTest()
    : m_previousHome(qgetenv("HOME"))
{
    // This runs before startApp, so the window reads only default choices.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillon"), QStringLiteral("quillon")).clear();
    // The save dialogs start from the home folder: never the user's own in a test.
    qputenv("HOME", QFile::encodeName(home()));
}

AppTest::~AppTest()
{
    // The program goes first, while the test's HOME is still in force.
    m_app.reset();
    // A save dialog answered by one test must not answer the next one's in the same process.
    SaveDialog::setAnswerForTesting({});
    qputenv("HOME", m_previousHome);
}

void AppTest::startApp()
{
    m_app = std::make_unique<QuillonApp>();
    m_app->show();
    settle();
}

void AppTest::settle()
{
    // The second pass handles whatever the posted events queued in turn.
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

void AppTest::scan(const std::string& url)
{
    // click() runs the handler directly, so scan returns only after the handler has returned.
    form().EditUrlScan->setText(QString::fromUtf8(url.c_str()));
    form().ButtonScan1->click();
}

void OpeningAppTest::SetUp()
{
    gui::setShellOpenerForTesting([this](const QUrl& url) {
        m_opened.push_back(url);
        return true;
    });
}

void OpeningAppTest::TearDown()
{
    gui::setShellOpenerForTesting({});
}

QStringList AppTest::memoLines() const
{
    return linesOf(m_app->Form1->Memo1->toPlainText());
}

void mouseClick(QWidget* widget)
{
    // The click point is the widget's centre in its own coordinates; the press reports the left
    // button held, and the release reports no button held.
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

QStringList linesOf(const QString& text)
{
    // A text ending in "\n" leaves a last empty line, since empty parts are kept: "a\nb\n" gives
    // "a", "b" and "".
    return text.split(QLatin1Char('\n'));
}

SmallSite::SmallSite()
    : FixtureSite({
        { "/",
            { "<html><a href=\"a.html\">A</a> <a href='sub/b.php'>B</a> <a href=\"missing.html\">?</a>"
              " <a href=\"mailto:me@site.test\">mail</a> <link href=\"style.css\"></html>" } },
        { "/a.html", { "<a HREF=\"sub/b.php\">B</a><a href=\"c.htm\">C</a>" } },
        { "/sub/b.php", { "<a href=\"../a.html\">A</a><a href=\"d.py\">D</a>" } },
        { "/c.htm", { "<p>no links</p>" } },
        { "/sub/d.py", { "<p>no links</p>" } },
    })
{
}

std::vector<std::string> SmallSite::expectedUrls() const
{
    // The mail link and the style sheet are not among them, while missing.html is.
    return { root(), url("/a.html"), url("/c.htm"), url("/missing.html"), url("/sub/b.php"), url("/sub/d.py") };
}

std::vector<std::string> SmallSite::expectedLog() const
{
    std::vector<std::string> lines = expectedUrls();
    // The one failed page is /missing.html.
    lines.push_back(nonIndexablesNotice(1));
    return lines;
}

std::string nonIndexablesNotice(int count)
{
    const std::string n = std::to_string(count);
    // The wording follows textesFrancais(), so the expected notice is in the same language as the
    // log.
    if (textesFrancais())
        return "Adresses listées qui échouent ou redirigent : " + n
            + ". Les moteurs de recherche ne les indexent pas ; l'option « Seulement les pages indexables » "
              "(--indexable) les écarte.";
    return "Listed addresses that failed or redirected: " + n
        + ". Search engines do not index them; the option \"Indexable pages only\" (--indexable) leaves them out.";
}

} // namespace quillon::test
