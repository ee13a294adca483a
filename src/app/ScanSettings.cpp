/*
 * Moves the scan options between the user's QSettings file, the dialog's fields and the scan
 * setup. readScanFields loads every key, with defaults for missing ones and the two counts
 * clamped; fieldProblem checks the typed texts in a fixed order and reports the first that fails;
 * writeScanFields stores them trimmed, with blank pattern lines dropped; scanSetupOf turns them
 * into a ScanSetup, with a fallback for anything that does not parse. The choices share their keys
 * with the Options menu, so the menu and the dialog read and write the same values.
 */
#include "ScanSettings.h"

#include "ScanOptionsTexts.h"
#include "web/Politeness.h"

#include <QFileInfo>
#include <QSettings>

namespace quillon::app {

namespace {

    // Where TForm1's Options menu keeps its choices.
    QSettings scanSettings()
    {
        // QSettings cannot be copied; returning it by value relies on guaranteed copy elision.
        // Each call opens the same INI file, and changes are written when the object is destroyed.
        return QSettings(
            QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillon"), QStringLiteral("quillon"));
    }

    std::string bytes(const QString& text)
    {
        // The parsers and validators take std::string, so text goes to them as UTF-8 bytes.
        return text.toUtf8().toStdString();
    }

    // The lines typed, without white space around them and without empty ones.
    QStringList patterns(const QStringList& lines)
    {
        QStringList kept;
        for (const QString& line : lines) {
            // For example, {"/a", "  ", " /b "} gives {"/a", "/b"}, so the pattern checks see each
            // line without its surrounding spaces.
            if (!line.trimmed().isEmpty())
                kept.push_back(line.trimmed());
        }
        return kept;
    }

    std::vector<std::string> patternBytes(const QStringList& lines)
    {
        std::vector<std::string> out;
        for (const QString& line : patterns(lines))
            out.push_back(bytes(line));
        return out;
    }

    // kMostDepth also bounds segment repeats and fits in an int, which the casts in scanSetupOf
    // need; kMostPages needs long long.
    constexpr long long kMostPages = 1'000'000'000'000;
    constexpr long long kMostDepth = 1'000'000;

} // namespace

ScanFields readScanFields()
{
    const QSettings settings = scanSettings();
    ScanFields fields;
    for (std::size_t i = 0; i < kScanChoices.size(); ++i)
        fields.choices[i] = settings.value(QLatin1String(kScanChoices[i].settingsKey), false).toBool();
    fields.cacert = settings.value(QStringLiteral("scan/cacert")).toString();
    fields.exclusions = settings.value(QStringLiteral("scan/exclusions")).toStringList();
    // A hand-edited file may hold any value, so connections are clamped to
    // kMinConnections..kMaxConnections. A missing key gives kDefaultConnections, and a non-numeric
    // value reads as 0 and is raised to kMinConnections.
    fields.connections = std::clamp(settings.value(QStringLiteral("scan/connections"), kDefaultConnections).toInt(),
        kMinConnections, kMaxConnections);
    fields.userAgent = settings.value(QStringLiteral("scan/userAgent")).toString();
    fields.maxRate = settings.value(QStringLiteral("scan/maxRate")).toString();
    fields.retries = std::clamp(settings.value(QStringLiteral("scan/retries"), 0).toInt(), 0, kMaxRetries);
    fields.stripParams = settings.value(QStringLiteral("scan/stripParams")).toString();
    fields.stripTracking = settings.value(QStringLiteral("scan/stripTracking"), false).toBool();
    fields.stripSessions = settings.value(QStringLiteral("scan/stripSessions"), false).toBool();
    fields.sortParams = settings.value(QStringLiteral("scan/sortParams"), false).toBool();
    fields.noList = settings.value(QStringLiteral("scan/noList")).toStringList();
    fields.maxRepeats = settings.value(QStringLiteral("scan/maxRepeats")).toString();
    fields.maxPages = settings.value(QStringLiteral("scan/maxPages")).toString();
    fields.maxDepth = settings.value(QStringLiteral("scan/maxDepth")).toString();
    fields.maxTime = settings.value(QStringLiteral("scan/maxTime")).toString();
    return fields;
}

void writeScanFields(const ScanFields& fields)
{
    QSettings settings = scanSettings();
    for (std::size_t i = 0; i < kScanChoices.size(); ++i)
        settings.setValue(QLatin1String(kScanChoices[i].settingsKey), fields.choices[i]);
    // Texts are trimmed before they are kept, except the user agent, which is kept exactly as
    // typed and is also checked untrimmed by fieldProblem.
    settings.setValue(QStringLiteral("scan/cacert"), fields.cacert.trimmed());
    settings.setValue(QStringLiteral("scan/exclusions"), patterns(fields.exclusions));
    settings.setValue(QStringLiteral("scan/connections"), fields.connections);
    settings.setValue(QStringLiteral("scan/userAgent"), fields.userAgent);
    settings.setValue(QStringLiteral("scan/maxRate"), fields.maxRate.trimmed());
    settings.setValue(QStringLiteral("scan/retries"), fields.retries);
    settings.setValue(QStringLiteral("scan/stripParams"), fields.stripParams.trimmed());
    settings.setValue(QStringLiteral("scan/stripTracking"), fields.stripTracking);
    settings.setValue(QStringLiteral("scan/stripSessions"), fields.stripSessions);
    settings.setValue(QStringLiteral("scan/sortParams"), fields.sortParams);
    settings.setValue(QStringLiteral("scan/noList"), patterns(fields.noList));
    settings.setValue(QStringLiteral("scan/maxRepeats"), fields.maxRepeats.trimmed());
    settings.setValue(QStringLiteral("scan/maxPages"), fields.maxPages.trimmed());
    settings.setValue(QStringLiteral("scan/maxDepth"), fields.maxDepth.trimmed());
    settings.setValue(QStringLiteral("scan/maxTime"), fields.maxTime.trimmed());
}

std::optional<FieldProblem> fieldProblem(const ScanFields& fields)
{
    const ScanOptionsTexts& texts = scanOptionsTexts();
    // Builds the problem from the control's object name and the invalidField text, with %1 the
    // caption, %2 the text as checked and %3 what is needed.
    const auto problem = [&](const char* field, const FieldText& caption, const QString& typed, const QString& need) {
        return FieldProblem { QLatin1String(field),
            QString::fromUtf8(texts.invalidField).arg(QString::fromUtf8(caption.caption), typed, need) };
    };
    const QString cacert = fields.cacert.trimmed();
    // Only existence as a regular file is checked here: a folder or a missing path fails, and an
    // empty field passes.
    if (!cacert.isEmpty() && !QFileInfo(cacert).isFile())
        return problem("EditCertificat", texts.cacert, cacert, QString::fromUtf8(texts.needFile));
    // Only the first bad pattern is named, even when several lines fail.
    for (const QString& pattern : patterns(fields.exclusions)) {
        if (!validPathPattern(bytes(pattern)))
            return problem("EditExclusions", texts.exclusions, pattern, QString::fromUtf8(texts.needPattern));
    }
    if (!fields.userAgent.isEmpty() && !validUserAgent(bytes(fields.userAgent)))
        return problem("EditAgent", texts.userAgent, fields.userAgent, QString::fromUtf8(texts.needOneLine));
    const QString rate = fields.maxRate.trimmed();
    if (!rate.isEmpty() && !parseRequestRate(bytes(rate)))
        return problem("EditDebitMax", texts.maxRate, rate, QString::fromUtf8(texts.needRate));
    const QString params = fields.stripParams.trimmed();
    if (!params.isEmpty() && !parseParamList(bytes(params)))
        return problem("EditParametres", texts.stripParams, params, QString::fromUtf8(texts.needParams));
    for (const QString& pattern : patterns(fields.noList)) {
        if (!validPathPattern(bytes(pattern)))
            return problem("EditNonListees", texts.noList, pattern, QString::fromUtf8(texts.needPattern));
    }
    // The three whole-number fields share one loop. Each entry holds references that are valid
    // only during this call. Depth may be 0, the root alone, while repeats and pages start at 1.
    const struct {
        const char* field;
        const FieldText& caption;
        const QString& typed;
        long long low;
        long long high;
    } numbers[] = {
        { "EditRepetitionsMax", texts.maxRepeats, fields.maxRepeats, 1, kMostDepth },
        { "EditPagesMax", texts.maxPages, fields.maxPages, 1, kMostPages },
        { "EditProfondeurMax", texts.maxDepth, fields.maxDepth, 0, kMostDepth },
    };
    for (const auto& number : numbers) {
        const QString typed = number.typed.trimmed();
        // For example, 0 typed for pages fails the range 1 to 1000000000000, and needWhole then
        // reads: a whole number from 1 to 1000000000000 is needed.
        if (!typed.isEmpty() && !parseWholeNumber(bytes(typed), number.low, number.high))
            return problem(number.field, number.caption, typed,
                QString::fromUtf8(texts.needWhole).arg(number.low).arg(number.high));
    }
    const QString time = fields.maxTime.trimmed();
    if (!time.isEmpty() && !parseScanDuration(bytes(time)))
        return problem("EditDureeMax", texts.maxTime, time, QString::fromUtf8(texts.needDuration));
    // The checks run in a fixed order, so when several fields are wrong, the earliest in that
    // order is the one reported.
    return std::nullopt;
}

ScanSetup scanSetupOf(const ScanFields& fields)
{
    ScanSetup setup;
    // Each choice is written to the ScanSetup member that its kScanChoices entry points to, so
    // choices stays aligned only while both follow kScanChoices order.
    for (std::size_t i = 0; i < kScanChoices.size(); ++i)
        setup.scan.*(kScanChoices[i].flag) = fields.choices[i];
    setup.cacert = bytes(fields.cacert.trimmed());
    setup.scan.exclusions = patternBytes(fields.exclusions);
    // Unlike fieldProblem, this drops bad patterns without a word, so a setup can still be built
    // from fields that were never checked.
    std::erase_if(setup.scan.exclusions, [](const std::string& pattern) { return !validPathPattern(pattern); });
    setup.connections = std::clamp(fields.connections, kMinConnections, kMaxConnections);
    if (validUserAgent(bytes(fields.userAgent)))
        setup.userAgent = bytes(fields.userAgent);
    // An empty or unparsable rate falls back to 0.
    setup.maxRate = parseRequestRate(bytes(fields.maxRate.trimmed())).value_or(0);
    setup.retries = std::clamp(fields.retries, 0, kMaxRetries);
    UrlPolicyOptions& policy = setup.scan.policy;
    policy.stripParams = parseParamList(bytes(fields.stripParams.trimmed())).value_or(std::vector<std::string> {});
    policy.stripTracking = fields.stripTracking;
    policy.stripSessions = fields.stripSessions;
    policy.sortParams = fields.sortParams;
    policy.noList = patternBytes(fields.noList);
    std::erase_if(policy.noList, [](const std::string& pattern) { return !validPathPattern(pattern); });
    policy.maxRepeats
        = static_cast<int>(parseWholeNumber(bytes(fields.maxRepeats.trimmed()), 1, kMostDepth).value_or(0));
    setup.scan.limits.maxPages = parseWholeNumber(bytes(fields.maxPages.trimmed()), 1, kMostPages).value_or(0);
    // Because 0 is a legal depth, the fallback is -1, outside the accepted range; repeats and
    // pages fall back to 0, below their ranges.
    setup.scan.limits.maxDepth
        = static_cast<int>(parseWholeNumber(bytes(fields.maxDepth.trimmed()), 0, kMostDepth).value_or(-1));
    // A missing or unparsable duration becomes zero seconds.
    setup.scan.limits.maxTime = parseScanDuration(bytes(fields.maxTime.trimmed())).value_or(std::chrono::seconds(0));
    return setup;
}

} // namespace quillon::app
