/*
 * Keeps one Qt translator in force and replaces it whenever the language word changes. Its state
 * lives in a function-local static that records the last requested word and follows the translator
 * through a QPointer.
 */
#include "QtTranslation.h"

#include "texts/Textes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace quillon::gui {

namespace {
    struct InForce {
        std::string langue;
        // Owned by the application object, so it goes with it; the pointer only follows it.
        QPointer<QTranslator> translator;
    };

    InForce& inForce()
    {
        static InForce state;
        return state;
    }
} // namespace

void applyQtTranslation(const std::string& langue)
{
    InForce& state = inForce();
    // The stored word starts empty, so the first call with any non-empty word goes on.
    if (state.langue == langue)
        return;
    state.langue = langue;
    // The old translator is removed before the new one is chosen. Switching to English therefore
    // leaves none installed.
    if (state.translator) {
        QCoreApplication::removeTranslator(state.translator);
        delete state.translator;
    }
    QCoreApplication* application = QCoreApplication::instance();
    // The word is recorded even when no application exists yet. A later call with the same word
    // then does nothing.
    if (langue != kFrancais || !application)
        return;
    auto* translator = new QTranslator(application);
    // The translator is kept only when both loading and installing succeed. Otherwise the pointer
    // stays null, and Qt's English texts remain.
    if (translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        state.translator = translator;
    else
        delete translator;
}

} // namespace quillon::gui
