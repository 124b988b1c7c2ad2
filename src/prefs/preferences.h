#pragma once

#include <common/settingsstore.h>

// What the Preferences dialog shows and stores, apart from its widgets.
struct PreferenceChoices {
    bool newTransAuto = false;   // "Go directly into 'New Opportunity' Screen on Startup."
    bool remainTrans = false;    // "When entering New Opportunities, stay in Screen ..."
    bool printSubTotals = true;  // hidden, written back as read
    bool displayLastFirst = true;
    QString closedStatuses = QStringLiteral("Won|Lost"); // "|" between statuses // "Display LastName, FirstName", else "Display Company"
};

// Load: reads the store, refreshing three of the four in-memory copies
// (the subtotal copy is left alone).
PreferenceChoices LoadPreferences(const SettingsStore &store, Options &options);
// Apply: writes all four options to the store and the in-memory copies.
void ApplyPreferences(const PreferenceChoices &choices, SettingsStore &store, Options &options);
