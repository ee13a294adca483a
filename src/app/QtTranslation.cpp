#include "QtTranslation.h"

#include "texts/Textes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace quillon::gui {

namespace {
    struct InForce {
        std::string langue;
        std::unique_ptr<QTranslator> translator;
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
    if (state.langue == langue)
        return;
    state.langue = langue;
    if (state.translator) {
        QCoreApplication::removeTranslator(state.translator.get());
        state.translator.reset();
    }
    if (langue != kFrancais)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator.get()))
        state.translator = std::move(translator);
}

} // namespace quillon::gui
