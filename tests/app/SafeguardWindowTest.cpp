// The safeguard's pause in the window: a warning with Continue and Stop, Stop being what Escape gives.

#include "app/WindowFrontEnd.h"
#include "texts/GentleTexts.h"

#include "AppTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

namespace quillon::test {
namespace {

    using SafeguardWindowTest = AppTest;

    // Each case shows the failing-site warning through WindowFrontEnd and answers it three ways:
    // Continue, Stop, and Escape.
    TEST_F(SafeguardWindowTest, ContinueGoesOnStopAndEscapeStop)
    {
        startApp();
        WindowFrontEnd frontEnd(form());
        const QString message = QString::fromStdString(messageSiteDefaillant(30));
        struct Case {
            const char* button; // null: Escape
            bool goesOn;
        };
        // A null button means Escape is pressed, and only Continue makes continueAfterFailures
        // return true.
        const Case cases[] = { { "ButtonContinuer", true }, { "ButtonArreter", false }, { nullptr, false } };
        for (const Case& c : cases) {
            QString shown;
            QString caption;
            m_modals.setAnswer([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->objectName(), "MessageSiteDefaillant");
                shown = box->text();
                // With Escape no button is clicked, so caption stays empty and its check is
                // skipped.
                if (c.button == nullptr) {
                    QTest::keyClick(box, Qt::Key_Escape);
                    return;
                }
                auto* button = box->findChild<QAbstractButton*>(c.button);
                ASSERT_NE(button, nullptr);
                caption = button->text();
                button->click();
            });
            // The box's text must equal the same message, built with 30, that was passed in.
            EXPECT_EQ(frontEnd.continueAfterFailures(messageSiteDefaillant(30)), c.goesOn) << c.button;
            EXPECT_EQ(shown, message);
            if (c.button != nullptr) {
                EXPECT_EQ(caption, c.goesOn ? "Continuer" : "Arrêter");
            }
        }
    }

} // namespace
} // namespace quillon::test
