/*
 * Builds the filter frame's date options, From and Thru boxes, Presets box and two pick lists, and
 * lays them out from twip positions widened to fit their text. Three calls change the date filter:
 * selectDateOption, applyPreset and selectRange. Each writes the boxes under m_dateFilterBusy, so
 * the boxes' own edit handler stays quiet, then emits dateFilterChanged once. Typing in From or
 * Thru instead emits the signal directly and drops any preset. markUnreadDates runs after every
 * change to mark bounds the list cannot read.
 */
#include "filterframe.h"

#include "buttonactivation.h"
#include "datepresets.h"
#include "pickcombo.h"

#include <calendar/datecombo.h>

#include <common/twips.h>

#include <common/dateformats.h>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>

FilterFrame::FilterFrame(QWidget *parent) : QGroupBox(tr("Opportunity Filters"), parent)
{
    setObjectName(QStringLiteral("Frame1"));
    // Each option's index becomes the date mode through setDateOption. The caption order must
    // therefore follow ListFilter's mode values: Date Range, Future, Past, then All as the
    // default.
    auto *group = new QButtonGroup(this);
    const char *captions[4] = {QT_TR_NOOP("Date Range"), QT_TR_NOOP("Future"), QT_TR_NOOP("Past"),
                               QT_TR_NOOP("All")};
    const int lefts[4] = {120, 1500, 2640, 3660};
    for (int i = 0; i < 4; ++i) {
        m_options[i] = new QRadioButton(tr(captions[i]), this);
        m_options[i]->setObjectName(QStringLiteral("DateOption%1").arg(i));
        m_options[i]->setGeometry(Twips::toPixels(this, lefts[i], 270, 1380, 270));
        group->addButton(m_options[i], i);
        // Turning an option off is part of turning another on.
        onActivated(m_options[i], [this, i](bool checked) {
            if (checked)
                selectDateOption(i);
        });
    }

    m_from = new DateCombo(this);
    m_from->setObjectName(QStringLiteral("Combo1"));
    m_thru = new DateCombo(this);
    m_thru->setObjectName(QStringLiteral("Combo2"));
    auto *project = new PickCombo(this);
    project->setObjectName(QStringLiteral("ProjectID"));
    m_project = project;
    auto *status = new PickCombo(this);
    status->setObjectName(QStringLiteral("StatusFilter"));
    m_status = status;
    const char *labels[4] = {QT_TR_NOOP("From"), QT_TR_NOOP("Thru"), QT_TR_NOOP("Project ID"),
                             QT_TR_NOOP("Sales Status")};
    QComboBox *combos[4] = {m_from, m_thru, m_project, m_status};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(tr(labels[i]), this);
        m_labels[i]->setBuddy(combos[i]);
        combos[i]->setAccessibleName(tr(labels[i]));
    }
    // The text is stored in the shared filter before the signal, so receivers read the new value.
    // Before setFilter there is nowhere to store it.
    connect(project, &PickCombo::picked, this, [this](bool confirmed) {
        if (m_filter)
            m_filter->projectFilterText = m_project->currentText();
        Q_EMIT projectChosen(confirmed);
    });
    // Leaving the list shows the project the list is filtered by.
    connect(project, &PickCombo::focusLost, this, [this] {
        // Shows again the text stored at the last pick. If the list no longer holds it, findText
        // gives -1 and the box shows no entry.
        if (m_filter)
            m_project->setCurrentIndex(m_project->findText(m_filter->projectFilterText,
                                                           Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
    connect(status, &PickCombo::picked, this, [this](bool confirmed) {
        if (m_filter)
            m_filter->statusFilterText = m_status->currentText();
        Q_EMIT statusChosen(confirmed);
    });
    connect(status, &PickCombo::droppingDown, this, &FilterFrame::statusDroppingDown);
    for (QComboBox *dateCombo : {m_from, m_thru}) {
        // setEditText also emits this signal. The marking runs before the busy check, so it
        // follows the frame's own writes too.
        connect(dateCombo, &QComboBox::editTextChanged, this, [this] {
            markUnreadDates();
            if (m_dateFilterBusy)
                return;
            // Typing a date leaves the preset.
            m_overdue = false;
            m_presets->setCurrentIndex(-1);
            Q_EMIT dateFilterChanged();
        });
    }

    // Beside the date options: ranges by name.
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("DatePresets"));
    // Named by its caption beside it, and by the same name while it is empty.
    m_presets->setAccessibleName(tr("Presets"));
    m_presetsLabel = new QLabel(tr("Presets"), this);
    m_presetsLabel->setBuddy(m_presets);
    m_presets->setToolTip(tr("Choose a date range by name"));
    // Item indexes equal preset numbers, so the activated index goes to applyPreset unchanged.
    for (int preset = 0; preset < DatePresets::Count; ++preset)
        m_presets->addItem(DatePresets::caption(preset));
    m_presets->setCurrentIndex(-1);
    // The box may be narrow; its list shows every name whole, in any language.
    int widest = 0;
    for (int preset = 0; preset < DatePresets::Count; ++preset)
        widest = std::max(widest, QFontMetrics(m_presets->font()).horizontalAdvance(DatePresets::caption(preset)));
    m_presets->view()->setMinimumWidth(widest + 40);
    connect(m_presets, &QComboBox::activated, this, &FilterFrame::applyPreset);
    // Placed once here; resizeEvent places the fields again on every size change.
    layoutFields();
}

int FilterFrame::dateFieldWidth() const
{
    // The widest date this locale shows, and the "~All~" of an open bound.
    const QLocale locale;
    // An open bound shows "~All~", so that text has to fit as well.
    int text = fontMetrics().horizontalAdvance(QLatin1String(ListFilter::AllText));
    for (const QDate date : {QDate(2030, 12, 31), QDate(2026, 12, 28), QDate(2026, 9, 30)})
        text = std::max(text, fontMetrics().horizontalAdvance(DateFormats::shortDate(date, locale)));
    QStyleOptionComboBox option;
    option.initFrom(m_from);
    // Sized as an editable box because From and Thru are edited; the style adds the frame and
    // arrow to the text width.
    option.editable = true;
    const QSize hint(text + 4, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, hint, m_from).width();
}

int FilterFrame::presetsWidth() const
{
    const QFontMetrics metrics = m_presets->fontMetrics();
    int text = 0;
    for (int i = 0; i < m_presets->count(); ++i)
        text = std::max(text, metrics.horizontalAdvance(m_presets->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(m_presets);
    const QSize hint(text, metrics.height());
    // Not marked editable, unlike the date boxes, so the style sizes it as a plain list.
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, hint, m_presets).width();
}

void FilterFrame::layoutFields()
{
    // Design places in twips: four fields 1300 wide, 80 apart, from 120 on.
    // From and Thru widen to a whole date; Project ID and Sales Status share
    // what is left of the frame, never less than 800.
    const int dateWidth = std::max(Twips::toPixelsX(this, 1300), dateFieldWidth());
    const int gap = Twips::toPixelsX(this, 80);
    int left = Twips::toPixelsX(this, 120);
    // The room left for the two lists is the width minus both 120-twip margins, both date fields
    // with their gaps, and the gap between the lists.
    const int room = width() - Twips::toPixelsX(this, 120) - left - 2 * (dateWidth + gap) - gap;
    // Each list gets half the room, held between 800 and 1300 twips. At the floor the lists can
    // reach past the frame's right edge.
    const int listWidth = std::clamp(room / 2, Twips::toPixelsX(this, 800), Twips::toPixelsX(this, 1300));
    // The Presets caption follows the All option's preferred width, so a longer translation pushes
    // it right.
    const int captionLeft = m_options[3]->x() + m_options[3]->sizeHint().width() + gap;
    const int captionWidth = m_presetsLabel->sizeHint().width();
    m_presetsLabel->setGeometry(captionLeft, Twips::toPixelsY(this, 240), captionWidth, Twips::toPixelsY(this, 315));
    const int presetsLeft = captionLeft + captionWidth + gap;
    // As wide as its longest name, where the frame has the room.
    const int presetsRoom = std::max(width() - presetsLeft - gap, 0);
    m_presets->setGeometry(presetsLeft, Twips::toPixelsY(this, 240), std::min(presetsWidth(), presetsRoom),
                           Twips::toPixelsY(this, 315));
    QComboBox *combos[4] = {m_from, m_thru, m_project, m_status};
    for (int i = 0; i < 4; ++i) {
        const int w = i < 2 ? dateWidth : listWidth;
        m_labels[i]->setGeometry(left, Twips::toPixelsY(this, 600), w, Twips::toPixelsY(this, 240));
        combos[i]->setGeometry(left, Twips::toPixelsY(this, 840), w, Twips::toPixelsY(this, 315));
        left += w + gap;
    }
}

void FilterFrame::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    // Fields depend on width(), so they are placed after the base class has handled the resize.
    layoutFields();
}

void FilterFrame::selectDateOption(int index)
{
    // Indexes outside the four options are ignored without a signal.
    if (index < 0 || index > 3)
        return;
    m_overdue = false;
    m_presets->setCurrentIndex(-1);
    setDateOption(index);
    markUnreadDates();
    Q_EMIT dateFilterChanged();
}

void FilterFrame::applyPreset(int preset)
{
    if (preset < 0 || preset >= DatePresets::Count)
        return;
    // setDateOption first enables the boxes and fills in this month; the preset's range then
    // overwrites them.
    setDateOption(ListFilter::DateRange);
    const DatePresets::Range range = DatePresets::range(preset, m_today());
    m_dateFilterBusy = true;
    // Overdue has no start, so From is emptied. markUnreadDates does not mark it, because From is
    // not read while m_overdue is set.
    m_from->setEditText(range.from ? DateFormats::shortDate(*range.from) : QString());
    m_thru->setEditText(DateFormats::shortDate(range.thru));
    m_dateFilterBusy = false;
    // Set after the writes; the busy flag kept the edit handler from clearing it. Marking done
    // during the writes saw the old flag, and the call below settles it.
    m_overdue = preset == DatePresets::Overdue;
    m_presets->setCurrentIndex(preset);
    markUnreadDates();
    Q_EMIT dateFilterChanged();
}

void FilterFrame::selectRange(QDate first, QDate last)
{
    setDateOption(ListFilter::DateRange);
    m_dateFilterBusy = true;
    // The dates go in as given, with no check that first comes before last.
    m_from->setEditText(DateFormats::shortDate(first));
    m_thru->setEditText(DateFormats::shortDate(last));
    m_dateFilterBusy = false;
    m_overdue = false;
    m_presets->setCurrentIndex(-1);
    markUnreadDates();
    Q_EMIT dateFilterChanged();
}

void FilterFrame::markUnreadDates()
{
    // A bound that is no date turns the date test off and lists every date;
    // the box says so rather than leaving the user to wonder. "~All~" asks
    // for no bound, and Overdue runs from the beginning on purpose.
    const QString all = QLatin1String(ListFilter::AllText);
    const bool range = m_mode == ListFilter::DateRange;
    const struct {
        QComboBox *box;
        bool used;
    } bounds[] = {{m_from, (range && !m_overdue) || m_mode == ListFilter::Future},
                  {m_thru, range || m_mode == ListFilter::Past}};
    for (const auto &[box, used] : bounds) {
        const QString text = box->currentText();
        // In Date Range, From reading "31/13" does not parse, so it is marked. "~All~" never is.
        const bool unread = used && text != all && !DateFormats::parse(text).isValid();
        // Boxes neither marked now nor marked before are skipped, so their tooltip and palette are
        // left untouched.
        if (!unread && !box->property("unreadDate").toBool())
            continue;
        // The property remembers the mark, so the next call knows to clear it.
        box->setProperty("unreadDate", unread);
        QString tip;
        if (unread) {
            tip = text.trimmed().isEmpty() ? tr("An empty box is not read as a date")
                                           : tr("\"%1\" was not read as a date").arg(text);
            tip += tr(", so the list is not filtered by date.\nType a date such as %1 or pick one "
                      "from the drop-down.")
                       .arg(DateFormats::shortDate(m_today()));
        }
        // The key hint always ends the tip, so clearing a mark leaves only the hint.
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + DateCombo::keyHint();
        box->setToolTip(tip);
        box->setAccessibleDescription(tip);
        // An empty palette lets the line edit fall back to the colours it inherits. A marked
        // palette copies the current one and changes just two roles.
        QPalette marked;
        if (unread) {
            marked = box->lineEdit()->palette();
            marked.setColor(QPalette::Base, QColor(255, 221, 221));
            marked.setColor(QPalette::Text, QColor(128, 0, 0));
        }
        box->lineEdit()->setPalette(marked);
    }
}

void FilterFrame::setDateOption(int index)
{
    m_mode = index;
    for (int i = 0; i < 4; ++i) {
        // Without the blocker, setChecked would reach onActivated's toggled handler as a toggle
        // outside a click and call selectDateOption again.
        const QSignalBlocker quiet(m_options[i]);
        m_options[i]->setChecked(i == index);
        // Tab reaches the option in force; the arrows move between them.
        m_options[i]->setFocusPolicy(i == index ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // Covers the box writes below, so their edit handler neither drops the preset nor emits
    // dateFilterChanged.
    m_dateFilterBusy = true;
    const QDate today = m_today();
    const QDate first(today.year(), today.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    const QString all = QLatin1String(ListFilter::AllText);
    switch (index) {
    case ListFilter::DateRange:
        m_from->setEditText(DateFormats::shortDate(first));
        m_thru->setEditText(DateFormats::shortDate(last));
        break;
    case ListFilter::Future:
        m_from->setEditText(DateFormats::shortDate(first));
        m_thru->setEditText(all);
        break;
    case ListFilter::Past:
        m_from->setEditText(all);
        // The day before the first of this month, which is the last day of the previous month.
        m_thru->setEditText(DateFormats::shortDate(first.addDays(-1)));
        break;
    default:
        m_from->setEditText(all);
        m_thru->setEditText(all);
        break;
    }
    // Only Date Range lets the user edit the bounds; the other modes show fixed ones.
    m_from->setEnabled(index == ListFilter::DateRange);
    m_thru->setEnabled(index == ListFilter::DateRange);
    m_dateFilterBusy = false;
}

// The filter lists sort their entries themselves; "~All~" stays on top,
// where a user looks for the way back to the whole list.
static void fillSorted(QComboBox *combo, QStringList entries, const QString &shown)
{
    // The filter in force always shows, also when the rebuilt list lacks it
    // (another customer without that project, a status taken off the list).
    if (!shown.isEmpty() && !entries.contains(shown))
        entries.append(shown);
    const QString all = QLatin1String(ListFilter::AllText);
    std::stable_sort(entries.begin(), entries.end(), [&all](const QString &a, const QString &b) {
        // "~All~" sorts before every other entry. The rest sort ignoring case, and the stable sort
        // keeps names equal up to case in their given order.
        if ((a == all) != (b == all))
            return a == all;
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    combo->clear();
    combo->addItems(entries);
    // A shown text missing from the list leaves no entry current.
    combo->setCurrentIndex(combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void FilterFrame::setProjectIds(const QStringList &ids, const QString &shown)
{
    fillSorted(m_project, ids, shown);
}

void FilterFrame::setStatuses(const QStringList &statuses, const QString &shown)
{
    fillSorted(m_status, statuses, shown);
}

void FilterFrame::fillDateFilter(ListFilter &filter) const
{
    filter.dateMode = m_mode;
    // The raw box text is passed on; reading it as a date is left to the list query.
    filter.fromText = m_from->currentText();
    filter.thruText = m_thru->currentText();
    filter.overdue = m_overdue;
}
