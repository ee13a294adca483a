/*
 * A modal dialog for the scan options, spread over five tabs: site, requests, addresses, limits
 * and sitemap. Each field is registered through addField() with a caption and an explanation, and
 * applyTexts() later fills them in the language in force. setFields() and fields() copy a
 * ScanFields value into the widgets and back. accept() checks that value and keeps the dialog open
 * on a problem. A test link is re-tried live through tryUrl whenever a field that changes its fate
 * is edited, and setSiteRoot() supplies the site it is judged against.
 */
#include "ScanOptionsDialog.h"

#include "ScanOptionsTexts.h"
#include "crawl/UrlTrial.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "gui/MessageBox.h"
#include "texts/Textes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using quillon::gui::guarded;

namespace {

QStringList linesOf(const QPlainTextEdit* edit)
{
    // Empty lines are dropped: "a\n\nb\n" gives ["a", "b"].
    return edit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString joined(const QStringList& lines)
{
    // The inverse of linesOf() for lists without empty entries, used to put stored lists back into
    // the editors.
    return lines.join(QLatin1Char('\n'));
}

// The check box of the Options menu's item `action` ("MenuItemHttps" gives "CheckBoxHttps").
QString checkBoxName(const char* action)
{
    QString name = QLatin1String(action);
    // Every occurrence of "MenuItem" is replaced, not only the prefix.
    name.replace(QLatin1String("MenuItem"), QLatin1String("CheckBox"));
    return name;
}

// The tab a choice of the Options menu goes in: the site's reach, or the sitemap's content.
bool siteChoice(const char* action)
{
    const QLatin1String name(action);
    // Only the HTTPS and robots choices go on the site tab; every other choice goes on the sitemap
    // tab.
    return name == QLatin1String("MenuItemHttps") || name == QLatin1String("MenuItemRobots");
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPlainTextEdit* linesEdit(const char* name, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Tab moves focus out of the editor instead of typing a tab character.
    edit->setTabChangesFocus(true);
    // Tall enough for four lines plus 12 pixels of frame and margin.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
    return edit;
}

QSpinBox* spinBox(const char* name, int low, int high, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // Values outside [low, high] are clamped by the spin box.
    spin->setRange(low, high);
    return spin;
}

QCheckBox* checkBox(const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TFormOptionsParcours::TFormOptionsParcours(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOptionsParcours"));
    setModal(true);
    TabsOptions = new QTabWidget(this);
    TabsOptions->setObjectName(QStringLiteral("TabsOptions"));

    // In each tab, each field under its caption and above its explanation; the keyboard goes through
    // them in the order they are made, then to the buttons.
    QWidget* site = addTab("TabSite");
    auto* siteLayout = static_cast<QVBoxLayout*>(site->layout());
    QWidget* sitemap = nullptr;
    // Both loops fill CheckBoxChoices at the same index as kScanChoices, and their tests are
    // opposites, so each choice gets exactly one box.
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i) {
        if (siteChoice(quillon::kScanChoices[i].action)) {
            CheckBoxChoices[i] = checkBox(checkBoxName(quillon::kScanChoices[i].action), site);
            addField(siteLayout, CheckBoxChoices[i], false);
        }
    }
    EditCertificat = lineEdit("EditCertificat", site);
    addField(siteLayout, EditCertificat, true);
    EditExclusions = linesEdit("EditExclusions", site);
    addField(siteLayout, EditExclusions, true);

    QWidget* requests = addTab("TabRequetes");
    auto* requestsLayout = static_cast<QVBoxLayout*>(requests->layout());
    SpinConnexions = spinBox("SpinConnexions", quillon::kMinConnections, quillon::kMaxConnections, requests);
    addField(requestsLayout, SpinConnexions, true);
    EditAgent = lineEdit("EditAgent", requests);
    addField(requestsLayout, EditAgent, true);
    EditDebitMax = lineEdit("EditDebitMax", requests);
    addField(requestsLayout, EditDebitMax, true);
    SpinEssais = spinBox("SpinEssais", 0, quillon::kMaxRetries, requests);
    addField(requestsLayout, SpinEssais, true);

    QWidget* addresses = addTab("TabAdresses");
    auto* addressesLayout = static_cast<QVBoxLayout*>(addresses->layout());
    EditParametres = lineEdit("EditParametres", addresses);
    addField(addressesLayout, EditParametres, true);
    CheckBoxSuivi = checkBox(QStringLiteral("CheckBoxSuivi"), addresses);
    addField(addressesLayout, CheckBoxSuivi, false);
    CheckBoxSessions = checkBox(QStringLiteral("CheckBoxSessions"), addresses);
    addField(addressesLayout, CheckBoxSessions, false);
    CheckBoxTriParametres = checkBox(QStringLiteral("CheckBoxTriParametres"), addresses);
    addField(addressesLayout, CheckBoxTriParametres, false);
    EditNonListees = linesEdit("EditNonListees", addresses);
    addField(addressesLayout, EditNonListees, true);
    EditRepetitionsMax = lineEdit("EditRepetitionsMax", addresses);
    addField(addressesLayout, EditRepetitionsMax, true);
    EditTestUrl = lineEdit("EditTestUrl", addresses);
    addField(addressesLayout, EditTestUrl, true);
    LabelTestUrl = new QLabel(addresses);
    LabelTestUrl->setObjectName(QStringLiteral("LabelTestUrl"));
    LabelTestUrl->setWordWrap(true);
    LabelTestUrl->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    addressesLayout->addWidget(LabelTestUrl);

    QWidget* limits = addTab("TabLimites");
    auto* limitsLayout = static_cast<QVBoxLayout*>(limits->layout());
    EditPagesMax = lineEdit("EditPagesMax", limits);
    addField(limitsLayout, EditPagesMax, true);
    EditProfondeurMax = lineEdit("EditProfondeurMax", limits);
    addField(limitsLayout, EditProfondeurMax, true);
    EditDureeMax = lineEdit("EditDureeMax", limits);
    addField(limitsLayout, EditDureeMax, true);

    sitemap = addTab("TabPlan");
    auto* sitemapLayout = static_cast<QVBoxLayout*>(sitemap->layout());
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i) {
        if (!siteChoice(quillon::kScanChoices[i].action)) {
            CheckBoxChoices[i] = checkBox(checkBoxName(quillon::kScanChoices[i].action), sitemap);
            addField(sitemapLayout, CheckBoxChoices[i], false);
        }
    }
    // The stretch keeps each tab's fields at the top when the dialog is taller than they need.
    for (QWidget* tab : { site, requests, addresses, limits, sitemap })
        static_cast<QVBoxLayout*>(tab->layout())->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    // Buttons start without text; applyTexts() names them.
    ButtonDefauts = buttons->addButton(QString(), QDialogButtonBox::ResetRole);
    ButtonDefauts->setObjectName(QStringLiteral("ButtonDefauts"));
    ButtonOK = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonAnnuler = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    // accepted goes to this class's accept(), which checks the fields before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, guarded([this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, guarded([this] { reject(); }));
    // Defaults only refill the widgets with a fresh ScanFields; nothing is kept until OK passes
    // the check.
    connect(ButtonDefauts, &QPushButton::clicked, this, guarded([this] { setFields(quillon::app::ScanFields {}); }));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabsOptions, 1);
    layout->addWidget(buttons);

    // The test's verdict follows the link typed and every field that changes it.
    for (QLineEdit* edit : { EditTestUrl, EditParametres, EditRepetitionsMax })
        connect(edit, &QLineEdit::textChanged, this, guarded([this] { showTrial(); }));
    for (QCheckBox* box : { CheckBoxSuivi, CheckBoxSessions, CheckBoxTriParametres })
        connect(box, &QCheckBox::toggled, this, guarded([this] { showTrial(); }));
    for (QPlainTextEdit* edit : { EditExclusions, EditNonListees })
        connect(edit, &QPlainTextEdit::textChanged, this, guarded([this] { showTrial(); }));

    resize(620, 560);
    applyTexts();
}

// The vertical layout made here is what the constructor and applyTexts() later cast each tab's
// layout back to.
QWidget* TFormOptionsParcours::addTab(const char* name)
{
    auto* tab = new QWidget(TabsOptions);
    tab->setObjectName(QLatin1String(name));
    new QVBoxLayout(tab);
    TabsOptions->addTab(tab, QString());
    return tab;
}

void TFormOptionsParcours::addField(QVBoxLayout* layout, QWidget* field, bool captioned)
{
    QLabel* caption = nullptr;
    if (captioned) {
        // The caption and the explanation share the field's parent, which is its tab page.
        caption = new QLabel(field->parentWidget());
        // The caption and explanation are named after the field: for EditAgent they are
        // LabelEditAgent and AideEditAgent.
        caption->setObjectName(QStringLiteral("Label") + field->objectName());
        caption->setBuddy(field);
        layout->addWidget(caption);
    }
    layout->addWidget(field);
    auto* explanation = new QLabel(field->parentWidget());
    explanation->setObjectName(QStringLiteral("Aide") + field->objectName());
    explanation->setWordWrap(true);
    QFont small = explanation->font();
    // The explanation is drawn at 90% of the normal size and in the placeholder colour, so it
    // reads as secondary.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    explanation->setFont(small);
    explanation->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(explanation);
    layout->addSpacing(6);
    // Remembered so that applyTexts() can find a field's two labels; check boxes get no caption
    // label, which is recorded as null.
    m_described.push_back({ field, caption, explanation });
}

void TFormOptionsParcours::applyTexts()
{
    const quillon::app::ScanOptionsTexts& texts = quillon::app::scanOptionsTexts();
    const auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
    setWindowTitle(text(texts.title));
    // The order must match the addTab() calls in the constructor, since tabs are named by
    // position.
    const char* tabs[] = { texts.tabSite, texts.tabRequests, texts.tabAddresses, texts.tabLimits, texts.tabSitemap };
    for (int i = 0; i < TabsOptions->count(); ++i)
        TabsOptions->setTabText(i, text(tabs[i]));

    const struct {
        QWidget* field;
        const quillon::app::FieldText& words;
    } fields[] = {
        { EditCertificat, texts.cacert },
        { EditExclusions, texts.exclusions },
        { SpinConnexions, texts.connections },
        { EditAgent, texts.userAgent },
        { EditDebitMax, texts.maxRate },
        { SpinEssais, texts.retries },
        { EditParametres, texts.stripParams },
        { CheckBoxSuivi, texts.stripTracking },
        { CheckBoxSessions, texts.stripSessions },
        { CheckBoxTriParametres, texts.sortParams },
        { EditNonListees, texts.noList },
        { EditRepetitionsMax, texts.maxRepeats },
        { EditTestUrl, texts.testUrl },
        { EditPagesMax, texts.maxPages },
        { EditProfondeurMax, texts.maxDepth },
        { EditDureeMax, texts.maxTime },
    };
    // A field without a caption label that is a check box shows the caption as its own text.
    const auto describe = [this](QWidget* field, const QString& caption, const QString& explanation) {
        for (const Described& described : m_described) {
            if (described.field != field)
                continue;
            if (described.caption)
                described.caption->setText(caption);
            else if (auto* box = qobject_cast<QCheckBox*>(field))
                box->setText(caption);
            described.explanation->setText(explanation);
        }
        QString name = caption;
        // The accessible name drops a trailing colon and the space before it: "Agent :" gives
        // "Agent".
        if (name.endsWith(QLatin1Char(':')))
            name = name.chopped(1).trimmed();
        field->setAccessibleName(name);
        field->setAccessibleDescription(explanation);
        field->setToolTip(explanation);
    };
    for (const auto& field : fields)
        describe(field.field, text(field.words.caption), text(field.words.explanation));
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i) {
        const QLatin1String action(quillon::kScanChoices[i].action);
        // Any choice not named here gets an empty explanation.
        const char* explained = action == QLatin1String("MenuItemHttps") ? texts.httpsExplained
            : action == QLatin1String("MenuItemRobots")                  ? texts.robotsExplained
            : action == QLatin1String("MenuItemRemember")                ? texts.rememberExplained
            : action == QLatin1String("MenuItemHonestDates")             ? texts.honestDatesExplained
            : action == QLatin1String("MenuItemIndexable")               ? texts.indexableExplained
                                                                         : "";
        describe(CheckBoxChoices[i], quillon::gui::displayText(*quillon::kScanChoices[i].caption), text(explained));
    }
    LabelTestUrl->setAccessibleDescription(text(texts.testUrl.caption));
    ButtonDefauts->setText(text(texts.reset));
    ButtonOK->setText(QStringLiteral("OK"));
    ButtonAnnuler->setText(text(texts.cancel));
    // The verdict text is rebuilt so it too follows the new language.
    showTrial();
}

void TFormOptionsParcours::setFields(const quillon::app::ScanFields& fields)
{
    // Checking a watched box or setting a watched editor re-runs the trial along the way.
    for (std::size_t i = 0; i < CheckBoxChoices.size(); ++i)
        CheckBoxChoices[i]->setChecked(fields.choices[i]);
    EditCertificat->setText(fields.cacert);
    EditExclusions->setPlainText(joined(fields.exclusions));
    SpinConnexions->setValue(fields.connections);
    EditAgent->setText(fields.userAgent);
    EditDebitMax->setText(fields.maxRate);
    SpinEssais->setValue(fields.retries);
    EditParametres->setText(fields.stripParams);
    CheckBoxSuivi->setChecked(fields.stripTracking);
    CheckBoxSessions->setChecked(fields.stripSessions);
    CheckBoxTriParametres->setChecked(fields.sortParams);
    EditNonListees->setPlainText(joined(fields.noList));
    EditRepetitionsMax->setText(fields.maxRepeats);
    EditPagesMax->setText(fields.maxPages);
    EditProfondeurMax->setText(fields.maxDepth);
    EditDureeMax->setText(fields.maxTime);
    // Called once more for the case where no watched field actually changed.
    showTrial();
}

quillon::app::ScanFields TFormOptionsParcours::fields() const
{
    quillon::app::ScanFields fields;
    for (std::size_t i = 0; i < CheckBoxChoices.size(); ++i)
        fields.choices[i] = CheckBoxChoices[i]->isChecked();
    fields.cacert = EditCertificat->text();
    // The list editors lose their empty lines on the way back.
    fields.exclusions = linesOf(EditExclusions);
    fields.connections = SpinConnexions->value();
    fields.userAgent = EditAgent->text();
    fields.maxRate = EditDebitMax->text();
    fields.retries = SpinEssais->value();
    fields.stripParams = EditParametres->text();
    fields.stripTracking = CheckBoxSuivi->isChecked();
    fields.stripSessions = CheckBoxSessions->isChecked();
    fields.sortParams = CheckBoxTriParametres->isChecked();
    fields.noList = linesOf(EditNonListees);
    fields.maxRepeats = EditRepetitionsMax->text();
    fields.maxPages = EditPagesMax->text();
    fields.maxDepth = EditProfondeurMax->text();
    fields.maxTime = EditDureeMax->text();
    return fields;
}

void TFormOptionsParcours::setSiteRoot(const QString& root)
{
    // Surrounding spaces are dropped before the root is used as the trial's site.
    m_siteRoot = root.trimmed();
    showTrial();
}

void TFormOptionsParcours::accept()
{
    // The problem names a field by object name; its message is shown, then the field's tab is
    // brought forward and the field focused, and the dialog stays open.
    if (const std::optional<quillon::app::FieldProblem> problem = quillon::app::fieldProblem(fields())) {
        quillon::gui::showOkMessage(this, problem->message, QMessageBox::Warning, QStringLiteral("MessageOption"));
        if (auto* field = findChild<QWidget*>(problem->field)) {
            // Every field is created directly on its tab page, so its parent widget is the page to
            // show.
            TabsOptions->setCurrentWidget(field->parentWidget());
            field->setFocus();
        }
        return;
    }
    QDialog::accept();
}

void TFormOptionsParcours::showTrial()
{
    const QString typed = EditTestUrl->text().trimmed();
    // With no link typed, the verdict label is emptied and nothing is tried.
    if (typed.isEmpty()) {
        LabelTestUrl->clear();
        return;
    }
    // The trial uses the options as currently typed, not as last accepted.
    const quillon::ScanSetup setup = quillon::app::scanSetupOf(fields());
    const quillon::UrlTrial trial
        = quillon::tryUrl(typed.toUtf8().toStdString(), m_siteRoot.toUtf8().toStdString(), setup.scan);
    const quillon::app::ScanOptionsTexts& texts = quillon::app::scanOptionsTexts();
    const char* verdict = texts.kept;
    using Trial = quillon::UrlTrial;
    // Rewriting wins over any refusal; otherwise the first matching refusal is reported, and a
    // link with none of them is reported as kept.
    if (trial.outcome == Trial::Outcome::Rewritten)
        verdict = texts.rewritten;
    else if (trial.refusal == Trial::Refusal::Excluded)
        verdict = texts.refusedExcluded;
    else if (trial.refusal == Trial::Refusal::Trap)
        verdict = texts.refusedTrap;
    else if (trial.refusal == Trial::Refusal::NotWebAddress)
        verdict = texts.refusedNotWeb;
    // Each verdict text takes the tried address in its %1 place.
    QString shown = QString::fromUtf8(verdict).arg(QString::fromUtf8(trial.url));
    // A note is added when the link would be crawled but not listed in the sitemap.
    if (trial.unlisted)
        shown += QString::fromUtf8(texts.unlisted);
    LabelTestUrl->setText(shown);
}
