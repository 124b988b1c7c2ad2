/*
 * Converts between the stored text options and the dialog's booleans. Load reads each key with a
 * default into the choices, and Apply turns the choices back into "Yes"/"No", "LF"/"C" and the
 * statuses string, writing both the store and Options.
 */
#include "preferences.h"

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

PreferenceChoices LoadPreferences(const SettingsStore &store, Options &options)
{
    PreferenceChoices choices;
    // The subtotal flag is read only into the choices; options.printSubTotals is left untouched
    // here.
    choices.printSubTotals =
        store.text(SettingsStore::PrintSubTotals, QStringLiteral("Yes")) == u"Yes";
    // Options keeps the raw stored text, but the choice is true only for an exact "Yes", so any
    // other text, such as "yes", reads as false.
    options.newTransAuto = store.text(SettingsStore::NewTransAuto, QStringLiteral("No"));
    choices.newTransAuto = options.newTransAuto == u"Yes";
    options.remainTrans = store.text(SettingsStore::RemainTrans, QStringLiteral("No"));
    choices.remainTrans = options.remainTrans == u"Yes";
    options.displayOption = store.text(SettingsStore::DisplayOption, QStringLiteral("LF"));
    choices.displayLastFirst = options.displayOption == u"LF";
    options.closedStatuses = store.text(SettingsStore::ClosedStatuses, QStringLiteral("Won|Lost"));
    choices.closedStatuses = options.closedStatuses;
    return choices;
}

void ApplyPreferences(const PreferenceChoices &choices, SettingsStore &store, Options &options)
{
    options.remainTrans = yesNo(choices.remainTrans);
    store.setText(SettingsStore::RemainTrans, options.remainTrans);
    options.newTransAuto = yesNo(choices.newTransAuto);
    store.setText(SettingsStore::NewTransAuto, options.newTransAuto);
    options.printSubTotals = yesNo(choices.printSubTotals);
    store.setText(SettingsStore::PrintSubTotals, options.printSubTotals);
    options.displayOption = choices.displayLastFirst ? QStringLiteral("LF") : QStringLiteral("C");
    store.setText(SettingsStore::DisplayOption, options.displayOption);
    options.closedStatuses = choices.closedStatuses;
    store.setText(SettingsStore::ClosedStatuses, options.closedStatuses);
}
