#include "crawl/Crawler.h"

#include "texts/Textes.h"
#include "web/AsciiCase.h"
#include "web/UrlPaths.h"

#include <cmath>
#include <string_view>
#include <unordered_set>

namespace quillon {

const std::array<const char*, kFileTypeCount> kFileTypeCaptions
    = { "html", "shtml", "php", "asp/aspx", "perl", "python", "xml" };

namespace {

    // The extensions each file type adds, in item order.
    const std::array<std::vector<std::string>, kFileTypeCount> kExtensionsByType = { {
        { "htm", "html" },
        { "shtm" },
        { "php" },
        { "asp", "aspx" },
        { "pl" },
        { "py" },
        { "xml" },
    } };

    constexpr std::string_view kHttp = "http://";

    bool contains(std::string_view text, std::string_view part)
    {
        return text.find(part) != std::string_view::npos;
    }

    // Keeps running() true for the life of a handler, whichever way it leaves.
    class RunningGuard {
    public:
        explicit RunningGuard(bool& flag)
            : m_flag(flag)
            , m_previous(flag)
        {
            m_flag = true;
        }
        ~RunningGuard() { m_flag = m_previous; }
        RunningGuard(const RunningGuard&) = delete;
        RunningGuard& operator=(const RunningGuard&) = delete;

    private:
        bool& m_flag;
        bool m_previous;
    };

} // namespace

Crawler::Crawler(UrlStore& store, ScanState& state, ScanFrontEnd& frontEnd, Fetcher* fetcher)
    : m_store(store)
    , m_state(state)
    , m_frontEnd(frontEnd)
    , m_fetcher(fetcher ? *fetcher : m_curlFetcher)
{
}

std::vector<std::string> Crawler::extensionsFor(const FileTypes& ticked)
{
    std::vector<std::string> extensions;
    for (int i = 0; i < kFileTypeCount; ++i) {
        if (ticked[i])
            extensions.insert(extensions.end(), kExtensionsByType[i].begin(), kExtensionsByType[i].end());
    }
    return extensions;
}

void Crawler::videtable()
{
    m_store.videtable();
}

void Crawler::creetable()
{
    m_store.creetable();
    m_state.listeerreurs = {};
}

bool Crawler::recording()
{
    return m_frontEnd.montreErreurs();
}

void Crawler::record(std::string line)
{
    m_state.listeerreurs.push_back(std::move(line));
}

void Crawler::pourcentfaitdufichier(int n)
{
    m_frontEnd.setLabelPourcent(std::to_string(n) + "%");
    if (n == 100)
        m_frontEnd.processEvents();
}

Crawler::Outcome Crawler::ButtonScan1Click(const std::string& editUrlScan, const FileTypes& ticked)
{
    // A launch from inside a running scan (a click handled while the scan lets events through)
    // would reset the store under the running loop: it is ignored.
    if (m_running)
        return Outcome::Refused;
    // One scan per store: while another scan (of this process or another) holds it, the launch is refused
    // with StoreBusyError before anything is touched; this one holds it until the handler returns.
    const ScanLock scanLock = m_store.lockForScan();
    RunningGuard guard(m_running);
    m_stopRequested = false;

    m_frontEnd.setProgressBarTotal(0);
    m_frontEnd.setSitemapButtonsVisible(false);
    videtable();
    creetable();
    m_state.listeurls.clear();
    m_state.listeextensions.clear();
    m_state.listeerreurs.clear();
    m_frontEnd.clearMemo1();
    pourcentfaitdufichier(0);

    bool anyTicked = false;
    for (const bool t : ticked)
        anyTicked = anyTicked || t;
    if (!anyTicked) {
        m_frontEnd.showMessage(txtselectionnez);
        return Outcome::Refused;
    }
    m_state.listeextensions = extensionsFor(ticked);

    m_frontEnd.setLabelFichierencours(editUrlScan);
    m_state.urlencours = vireslashterminal(editUrlScan);
    m_state.racinesite = m_state.urlencours;
    if (!contains(m_state.urlencours, kHttp)) {
        m_frontEnd.showMessage(txtadresseinvalide);
        return Outcome::Refused;
    }
    m_frontEnd.setLabelSite(m_state.racinesite);
    pourcentfaitdufichier(10);

    m_frontEnd.setLabelTravail(txtreception);
    std::vector<std::string> listeliens = m_fetcher.recupereliens(m_state.urlencours, *this);
    m_frontEnd.setLabelTravail(txttraitement);
    pourcentfaitdufichier(20);

    listeliens.push_back(m_state.urlencours);
    pourcentfaitdufichier(30);
    stage1(listeliens);
    pourcentfaitdufichier(40);
    stage2(listeliens);
    pourcentfaitdufichier(50);
    stage3(listeliens, m_state.urlencours);
    pourcentfaitdufichier(60);
    stage4(listeliens);
    stage5(listeliens);
    pourcentfaitdufichier(80);
    stage6(listeliens);
    stage7(listeliens);
    stage8(listeliens);
    stage9(listeliens);
    pourcentfaitdufichier(90);

    m_frontEnd.appendMemo1(m_state.racinesite);
    m_state.listeurls.push_back(m_state.racinesite);
    enregistreliensLog(listeliens);
    enregistreliensInsert(listeliens);
    m_store.markDone(m_state.urlencours);
    listeliens.clear();
    m_state.resteafaire = m_store.countPending() >= 1;
    pourcentfaitdufichier(100);
    if (m_stopRequested)
        return Outcome::Stopped;

    return scan2();
}

Crawler::Outcome Crawler::scan2()
{
    RunningGuard guard(m_running);
    std::vector<std::string> listeliens;
    while (m_state.resteafaire) {
        listeliens.clear();
        pourcentfaitdufichier(0);

        std::optional<std::string> pending = m_store.firstPending();
        if (!pending) {
            // Only a store changed behind the crawl's back gets here; there is nothing left to take.
            m_state.resteafaire = false;
            break;
        }
        m_state.urlencours = std::move(*pending);
        m_frontEnd.setLabelFichierencours(m_state.urlencours);
        pourcentfaitdufichier(10);

        m_frontEnd.setLabelTravail(txtreception);
        listeliens = m_fetcher.recupereliens(m_state.urlencours, *this);
        const std::string date = m_fetcher.datedernieremodif(m_state.urlencours, *this);
        m_store.setLastModified(m_state.urlencours, date);
        m_frontEnd.setLabelTravail(txttraitement);
        pourcentfaitdufichier(20);

        stage1(listeliens);
        pourcentfaitdufichier(30);
        stage2(listeliens);
        pourcentfaitdufichier(40);
        stage3(listeliens, m_state.urlencours);
        stage4(listeliens);
        pourcentfaitdufichier(50);
        stage5(listeliens);
        pourcentfaitdufichier(60);
        stage6(listeliens);
        pourcentfaitdufichier(70);
        stage7(listeliens);
        stage8(listeliens);
        stage9(listeliens);
        pourcentfaitdufichier(80);
        enregistreliensLog(listeliens);
        pourcentfaitdufichier(90);
        enregistreliensInsert(listeliens);
        pourcentfaitdufichier(95);

        m_store.markDone(m_state.urlencours);
        m_state.nbretotal = m_store.countAll();
        m_state.nbrefaits = m_store.countDone();
        m_state.nbreafaire = m_store.countPending();
        pourcentfaitdufichier(100);
        if (m_stopRequested)
            return Outcome::Stopped;

        m_frontEnd.setLabelTraites(std::to_string(m_state.nbrefaits) + " / " + std::to_string(m_state.nbretotal));
        int position = 0;
        if (m_state.nbretotal > 0) {
            // Division first, in double; nearbyint rounds an exact half to the even neighbour.
            const double share = static_cast<double>(m_state.nbrefaits) / static_cast<double>(m_state.nbretotal);
            position = static_cast<int>(std::nearbyint(share * 100.0));
        }
        m_frontEnd.setProgressBarTotal(position);
        m_state.resteafaire = m_state.nbreafaire >= 1;
    }
    listeliens.clear();

    m_frontEnd.setLabelTravail("...");
    m_frontEnd.setLabelFichierencours(txttermine);
    m_frontEnd.setSitemapButtonsVisible(true);
    if (m_frontEnd.montreErreurs())
        m_frontEnd.showErrorReport();
    sortNoCase(m_state.listeurls);
    m_frontEnd.clearMemo1();
    for (const std::string& url : m_state.listeurls)
        m_frontEnd.appendMemo1(url);
    return Outcome::Completed;
}

void Crawler::stage1(std::vector<std::string>& list) const
{
    for (std::string& entry : list) {
        if (contains(entry, "mailto:"))
            entry.clear();
    }
}

void Crawler::stage2(std::vector<std::string>& list) const
{
    const std::string& site = m_state.racinesite;
    for (std::string& entry : list) {
        if (contains(entry, kHttp) && !entry.starts_with(site))
            entry.clear();
    }
}

void Crawler::stage3(std::vector<std::string>& list, const std::string& pageUrl) const
{
    for (std::string& entry : list) {
        if (entry.empty() || compareNoCase(std::string_view(entry).substr(0, kHttp.size()), kHttp) == 0)
            continue;
        std::string_view link = entry;
        if (link.starts_with("./"))
            link.remove_prefix(2);
        if (link.starts_with("/"))
            link.remove_prefix(1);
        entry = transformeavecracinesite(link, pageUrl);
    }
}

void Crawler::stage4(std::vector<std::string>& list) const
{
    for (std::string& entry : list) {
        if (entry == m_state.racinesite)
            entry.clear();
    }
}

void Crawler::stage5(std::vector<std::string>& list) const
{
    for (std::string& entry : list) {
        if (entry.empty())
            continue;
        const std::string extension = asciiLower(extensionfichier(entry));
        bool accepted = false;
        for (const std::string& e : m_state.listeextensions)
            accepted = accepted || std::string_view(extension).starts_with(e);
        if (!accepted)
            entry.clear();
    }
}

void Crawler::stage6(std::vector<std::string>& list)
{
    for (std::string& entry : list) {
        if (!entry.empty() && m_store.isStored(entry))
            entry.clear();
    }
}

void Crawler::stage7(std::vector<std::string>& list) const
{
    sortNoCase(list);
}

void Crawler::stage8(std::vector<std::string>& list) const
{
    // Case variants sort as equals and may stand between two exact repeats: remember every text seen.
    std::unordered_set<std::string> seen;
    for (std::string& entry : list) {
        if (entry.empty())
            continue;
        if (!seen.insert(entry).second)
            entry.clear();
    }
}

void Crawler::stage9(std::vector<std::string>& list) const
{
    std::erase(list, std::string());
}

void Crawler::filtreliens(std::vector<std::string>& list, const std::string& pageUrl)
{
    stage1(list);
    stage2(list);
    stage3(list, pageUrl);
    stage4(list);
    stage5(list);
    stage6(list);
    stage7(list);
    stage8(list);
    stage9(list);
}

void Crawler::enregistreliensLog(const std::vector<std::string>& list)
{
    for (const std::string& link : list) {
        m_frontEnd.appendMemo1(link);
        m_state.listeurls.push_back(link);
    }
}

void Crawler::enregistreliensInsert(const std::vector<std::string>& list)
{
    if (!list.empty())
        m_store.insertPending(list);
}

} // namespace quillon
