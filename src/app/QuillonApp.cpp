/*
 * Builds every window of the program once, starting with the main form, and publishes each in its
 * global pointer. It then gives the main form the full list of windows. show and raise act only on
 * the main form.
 */
#include "QuillonApp.h"

#include "TForm1.h"
#include "TFormApropos.h"
#include "TFormErreurs.h"
#include "app/TFormchoixlangage.h"
#include "editor/TFormChoixFrequence.h"
#include "editor/TFormChoixPriorite.h"
#include "editor/TFormSitemapEvolue.h"
#include "texts/LanguageFile.h"
#include "texts/Textes.h"

QuillonApp::QuillonApp()
{
    // The windows are built with the loaded texts: French until the first activation reads the
    // stored language.
    if (quillon::langue.empty())
        quillon::chargeLangue(quillon::kFrancais);
    // Form1 is created first because every later window is given it, and the error window reads
    // its state().
    m_form1 = std::make_unique<TForm1>();
    Form1 = m_form1.get();
    FormSitemapEvolue = new TFormSitemapEvolue(nullptr, nullptr, Form1);
    FormChoixFrequence = new TFormChoixFrequence(Form1);
    FormChoixPriorite = new TFormChoixPriorite(Form1);
    // The sitemap editor is built without pickers, so they are attached here once both exist.
    FormSitemapEvolue->setPickers(FormChoixFrequence, FormChoixPriorite);
    FormApropos = new TFormApropos(Form1);
    FormErreurs = new TFormErreurs(Form1->state().listeerreurs, Form1);
    Formchoixlangage = new TFormchoixlangage(Form1);

    Form1->setWindows(
        { FormSitemapEvolue, FormChoixFrequence, FormChoixPriorite, FormApropos, FormErreurs, Formchoixlangage });
}

// Only m_form1 is owned here. Destroying it ends the main form.
QuillonApp::~QuillonApp() = default;

void QuillonApp::show()
{
    Form1->show();
}

void QuillonApp::raise()
{
    // A minimized window is restored first, because raising and activating alone would leave it
    // minimized.
    if (Form1->isMinimized())
        Form1->showNormal();
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
}
