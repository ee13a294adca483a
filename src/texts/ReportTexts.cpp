#include "texts/ReportTexts.h"

#include "texts/Textes.h"

#include <map>
#include <utility>

namespace quillon {

namespace {

    // The set loaded last, whoever loaded it (the command line loads one without naming it).
    bool french()
    {
        return textesFrancais();
    }

    const std::pair<const char*, const char*>& texts(ReportText id)
    {
        // French first, then English.
        static const std::map<ReportText, std::pair<const char*, const char*>> table = {
            { ReportText::RedirectLoop, { "boucle de redirections", "redirect loop" } },
            { ReportText::WindowTitle, { "Rapport du parcours", "Crawl report" } },
            { ReportText::Summary, { "Résumé", "Summary" } },
            { ReportText::Broken, { "Liens cassés", "Broken links" } },
            { ReportText::Redirects, { "Redirections", "Redirects" } },
            { ReportText::LeftOut, { "Pages écartées", "Left out" } },
            { ReportText::Changes, { "Changements", "Changes" } },
            { ReportText::Filter, { "Filtrer :", "Filter:" } },
            { ReportText::Export, { "Exporter en CSV...", "Export as CSV..." } },
            { ReportText::Close, { "Fermer", "Close" } },
            { ReportText::FailedCount, { "Requêtes en échec : ", "Failed requests: " } },
            { ReportText::OpenReport, { "Rapport du parcours...", "Crawl report..." } },
            { ReportText::ReportFolder,
                { "Impossible d'écrire le rapport dans le dossier : ", "Cannot write the report in the folder: " } },
            { ReportText::ReportWriteFailed,
                { "Le rapport n'a pas pu être écrit : ", "The report could not be written: " } },
            { ReportText::Measure, { "Mesure", "Measure" } },
            { ReportText::Value, { "Valeur", "Value" } },
            { ReportText::Loop, { "boucle", "loop" } },
            { ReportText::Chain, { "chaîne", "chain" } },
        };
        return table.at(id);
    }

} // namespace

std::string reportText(ReportText id)
{
    const auto& [fr, en] = texts(id);
    return french() ? fr : en;
}

std::string reportMeasureName(const std::string& measure)
{
    static const std::map<std::string, std::pair<const char*, const char*>> names = {
        { "pages", { "Pages traitées", "Pages handled" } },
        { "status_2xx", { "Pages 2xx", "Pages 2xx" } },
        { "status_3xx", { "Pages 3xx", "Pages 3xx" } },
        { "status_4xx", { "Pages 4xx", "Pages 4xx" } },
        { "status_5xx", { "Pages 5xx", "Pages 5xx" } },
        { "failed", { "Pages en échec", "Pages failed" } },
        { "seconds", { "Durée (secondes)", "Time (seconds)" } },
        { "pages_per_second", { "Pages par seconde", "Pages a second" } },
        { "requests", { "Requêtes", "Requests" } },
        { "bytes", { "Octets reçus", "Bytes received" } },
        { "failed_requests", { "Requêtes en échec", "Failed requests" } },
    };
    if (const auto found = names.find(measure); found != names.end())
        return french() ? found->second.first : found->second.second;
    // "failed: REASON" and "left out: REASON" carry their reason in words already.
    if (measure.starts_with("failed: "))
        return (french() ? "En échec : " : "Failed: ") + measure.substr(8);
    if (measure.starts_with("left out: "))
        return (french() ? "Écartées : " : "Left out: ") + measure.substr(10);
    return measure;
}

} // namespace quillon
