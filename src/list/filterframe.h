#pragma once

#include "listfilter.h"

#include <QDate>
#include <QGroupBox>

#include <functional>

class QComboBox;
class QLabel;
class QRadioButton;

// The frame "Opportunity Filters": the four date options, From and Thru, and
// the pick-only Project ID and Sales Status lists.
class FilterFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit FilterFrame(QWidget *parent = nullptr);

    // "Today" comes from here, so that tests can fix it.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    int dateFilterMode() const { return m_mode; }
    // A click on date option i: sets From and Thru without a change signal each.
    void selectDateOption(int index);

    QComboBox *fromCombo() const { return m_from; }
    QComboBox *thruCombo() const { return m_thru; }
    QComboBox *projectCombo() const { return m_project; }
    QComboBox *statusCombo() const { return m_status; }
    QRadioButton *dateOption(int index) const { return m_options[index]; }
    QComboBox *presetCombo() const { return m_presets; }
    // A preset (DatePresets::Preset): Date Range, From and Thru set, one change signal.
    void applyPreset(int preset);
    // Date Range from `first` to `last`, one change signal.
    void selectRange(QDate first, QDate last);

    void setProjectIds(const QStringList &ids, const QString &shown);
    void setStatuses(const QStringList &statuses, const QString &shown);

    // The date filter values as the list query reads them.
    void fillDateFilter(ListFilter &filter) const;

    // The filter values the frame shows and sets.
    void setFilter(ListFilter *filter) { m_filter = filter; }

Q_SIGNALS:
    // A date option was clicked, or From or Thru changed outside a date option.
    void dateFilterChanged();
    // An entry of the Project ID or Sales Status list was picked; `confirmed`
    // when chosen in the open list or with Enter, not stepped to by a key.
    void projectChosen(bool confirmed);
    void statusChosen(bool confirmed);
    // The Sales Status list is about to drop down.
    void statusDroppingDown();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int dateFieldWidth() const;
    // What the Presets box needs to show its longest name whole.
    int presetsWidth() const;
    void layoutFields();

    void setDateOption(int index);
    // Marks From or Thru when the list's date test does not read its text.
    void markUnreadDates();

    QRadioButton *m_options[4] = {};
    QComboBox *m_presets = nullptr;
    QLabel *m_presetsLabel = nullptr;
    bool m_overdue = false;
    QLabel *m_labels[4] = {};
    QComboBox *m_from = nullptr;
    QComboBox *m_thru = nullptr;
    QComboBox *m_project = nullptr;
    QComboBox *m_status = nullptr;
    ListFilter *m_filter = nullptr;
    int m_mode = ListFilter::Future;
    bool m_dateFilterBusy = false;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
};
