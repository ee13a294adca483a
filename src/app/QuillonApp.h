#pragma once

// The program's seven windows, created at start-up and wired together. The main window comes
// first; the others are its children, hidden until shown modally.

#include <memory>

class TForm1;
class TFormApropos;
class TFormChoixFrequence;
class TFormChoixPriorite;
class TFormErreurs;
class TFormSitemapEvolue;
class TFormchoixlangage;

class QuillonApp {
public:
    QuillonApp();
    ~QuillonApp();
    QuillonApp(const QuillonApp&) = delete;
    QuillonApp& operator=(const QuillonApp&) = delete;

    // Shows the main window; its first activation loads the stored language into every window.
    void show();
    // Brings the main window to the front, as asked by a later start from the desktop.
    void raise();

    TForm1* Form1 = nullptr;
    TFormSitemapEvolue* FormSitemapEvolue = nullptr;
    TFormChoixFrequence* FormChoixFrequence = nullptr;
    TFormChoixPriorite* FormChoixPriorite = nullptr;
    TFormApropos* FormApropos = nullptr;
    TFormErreurs* FormErreurs = nullptr;
    TFormchoixlangage* Formchoixlangage = nullptr;

private:
    std::unique_ptr<TForm1> m_form1;
};
