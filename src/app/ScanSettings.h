#pragma once

// The scan's options as the window keeps them between runs (QSettings, under "scan/"), and the scan
// setup they give. The on/off choices of kScanChoices keep the keys of their Options menu items.

#include "crawl/ScanChoices.h"
#include "crawl/ScanSetup.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quillon::app {

// The options as the dialog shows them: the switches, and the texts as typed (an empty one is the
// option left off).
struct ScanFields {
    // In kScanChoices order.
    std::array<bool, kScanChoices.size()> choices {};
    QString cacert;
    QStringList exclusions;
    int connections = kDefaultConnections;
    QString userAgent;
    QString maxRate;
    int retries = 0;
    QString stripParams;
    bool stripTracking = false;
    bool stripSessions = false;
    bool sortParams = false;
    QStringList noList;
    QString maxRepeats;
    QString maxPages;
    QString maxDepth;
    QString maxTime;

    bool operator==(const ScanFields&) const = default;
};

// The fields kept, the defaults for those never kept.
ScanFields readScanFields();
// Keeps `fields` (the choices too).
void writeScanFields(const ScanFields& fields);

// A field that will not do: its control's object name, and the message in the language in force.
struct FieldProblem {
    QString field;
    QString message;
};

// The first field of `fields` that will not do; nullopt when they all will.
std::optional<FieldProblem> fieldProblem(const ScanFields& fields);

// The setup `fields` give; a field that will not do is left at its default.
ScanSetup scanSetupOf(const ScanFields& fields);

} // namespace quillon::app
