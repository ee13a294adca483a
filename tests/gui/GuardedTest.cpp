// The guarded slot, under a plain QApplication: with no general error handling behind it, an
// error that left a handler would reach Qt's own frames, so every message seen here is the wrapper's.

#include "gui/Guarded.h"
#include "base/CoreError.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <stdexcept>

namespace quillon::gui {
namespace {

    // What the opened box showed, copied out while it is still open and before OK closes it.
    struct Shown {
        QString title;
        QString text;
        QString objectName;
        QMessageBox::Icon icon;
    };

    // Runs `trigger` and answers the message box it opened (closed with OK), or nullopt when none opened.
    std::optional<Shown> messageShownBy(const std::function<void()>& trigger)
    {
        std::optional<Shown> shown;
        // Queued before `trigger` runs; when the trigger opens a modal box, the box's own event
        // loop fires this timer while the box is open, and the box is read and closed from here.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = Shown { box->windowTitle(), box->text(), box->objectName(), box->icon() };
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        });
        trigger();
        // Without a box the timer fires here and finds nothing.
        QCoreApplication::processEvents();
        return shown;
    }

    // The handler throws every time, the wrapper must show the error's text and let the slot
    // return, and a second click proves the first error left the button and the event loop usable.
    TEST(Guarded, AnErrorThatEndsAHandlerIsShownThereAndTheLoopGoesOn)
    {
        struct Case {
            const char* name;
            std::function<void()> fail;
            QString message;
        };
        // A CoreError with a code and a standard exception; in both cases only the message text
        // must reach the box.
        const Case cases[] = {
            { "core error", [] { throw CoreError(13, "Impossible d'écrire « plan.xml » : permission refusée"); },
                QStringLiteral("Impossible d'écrire « plan.xml » : permission refusée") },
            { "other exception", [] { throw std::out_of_range("grid row 9 out of range"); },
                QStringLiteral("grid row 9 out of range") },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QPushButton button(QStringLiteral("Go"));
            button.show();
            int started = 0;
            int finished = 0;
            // `started` counts entries into the handler; `finished` stays 0, because `fail` always
            // throws before it.
            QObject::connect(&button, &QPushButton::clicked, &button, guarded([&] {
                ++started;
                c.fail();
                ++finished;
            }));

            for (int click = 1; click <= 2; ++click) {
                const std::optional<Shown> shown = messageShownBy([&] { QTest::mouseClick(&button, Qt::LeftButton); });
                ASSERT_TRUE(shown.has_value()) << "click " << click;
                EXPECT_EQ(shown->text, c.message);
                EXPECT_EQ(shown->title, QStringLiteral("Quillon"));
                EXPECT_EQ(shown->icon, QMessageBox::Critical);
                EXPECT_EQ(shown->objectName, QStringLiteral("MessageBox"));
                EXPECT_EQ(started, click);
            }
            EXPECT_EQ(finished, 0);
            // The button is not left pressed: the mouse release still reached it after the handler
            // threw.
            EXPECT_FALSE(button.isDown());
        }
    }

    // guarded accepts a handler that takes the signal's QString and one that takes nothing; both
    // are connected to the same signal.
    TEST(Guarded, AHandlerGetsTheSignalArgumentsItTakesAndShowsNothingWhenItReturns)
    {
        QLineEdit edit;
        edit.show();
        QStringList seen;
        int bare = 0;
        QObject::connect(&edit, &QLineEdit::textEdited, &edit, guarded([&](const QString& text) { seen << text; }));
        QObject::connect(&edit, &QLineEdit::textEdited, &edit, guarded([&] { ++bare; }));

        // Typing "ab" emits textEdited twice, with "a" and then "ab"; handlers that return
        // normally must show no message.
        EXPECT_FALSE(messageShownBy([&] { QTest::keyClicks(&edit, QStringLiteral("ab")); }).has_value());
        EXPECT_EQ(seen, (QStringList { QStringLiteral("a"), QStringLiteral("ab") }));
        EXPECT_EQ(bare, 2);
    }

} // namespace
} // namespace quillon::gui
