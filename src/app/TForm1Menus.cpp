// The main window's menus: Options (the language, then the scan's choices of kScanChoices) and Help,
// with the keys that reach them.

#include "TForm1.h"

#include "gui/Guarded.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>

#include <memory>

using quillon::gui::guarded;

namespace {

// The scan's choices live in the user's configuration folder; quillon.cfg keeps its one line.
std::unique_ptr<QSettings> choicesSettings()
{
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillon"), QStringLiteral("quillon"));
}

} // namespace

void TForm1::buildMenus()
{
    MenuOptions = menuBar()->addMenu(QStringLiteral("Options"));
    MenuOptions->setObjectName(QStringLiteral("MenuOptions"));
    MenuItemLangage = MenuOptions->addAction(QString());
    MenuItemLangage->setObjectName(QStringLiteral("MenuItemLangage"));
    MenuOptions->addSeparator();
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i) {
        const quillon::ScanChoice& choice = quillon::kScanChoices[i];
        QAction* action = MenuOptions->addAction(QString());
        action->setObjectName(QLatin1String(choice.action));
        action->setCheckable(true);
        connect(action, &QAction::toggled, this,
            guarded([key = choice.settingsKey](bool on) { choicesSettings()->setValue(QLatin1String(key), on); }));
        MenuItemChoices[i] = action;
    }
    MenuItemHttps = findChild<QAction*>(QStringLiteral("MenuItemHttps"));
    MenuItemRobots = findChild<QAction*>(QStringLiteral("MenuItemRobots"));
    MenuAide = menuBar()->addMenu(QString());
    MenuAide->setObjectName(QStringLiteral("MenuAide"));
    MenuItemAide = MenuAide->addAction(QString());
    MenuItemAide->setObjectName(QStringLiteral("MenuItemAide"));
    MenuItemAide->setShortcut(QKeySequence::HelpContents);
    MenuItemApropos = MenuAide->addAction(QString());
    MenuItemApropos->setObjectName(QStringLiteral("MenuItemApropos"));
    // The captions carry no mnemonics (they are the interface texts as written), so F10 opens the menu bar.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
        guarded([this] { menuBar()->setActiveAction(MenuOptions->menuAction()); }));
    // Quits as the Quit button does (the same close, with its own checks).
    auto* quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quitKey->setObjectName(QStringLiteral("QuitKey"));
    connect(quitKey, &QShortcut::activated, this, guarded([this] { ButtonQuitterClick(); }));

    connect(MenuItemLangage, &QAction::triggered, this, guarded([this] { MenuItemLangageClick(); }));
    connect(MenuItemAide, &QAction::triggered, this, guarded([this] { MenuItemAideClick(); }));
    connect(MenuItemApropos, &QAction::triggered, this, guarded([this] { MenuAproposClick(); }));
}

void TForm1::restoreChoices()
{
    const std::unique_ptr<QSettings> settings = choicesSettings();
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i)
        MenuItemChoices[i]->setChecked(
            settings->value(QLatin1String(quillon::kScanChoices[i].settingsKey), false).toBool());
}
