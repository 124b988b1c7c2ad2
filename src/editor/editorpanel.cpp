#include "editorpanel.h"

#include "picklistfield.h"
#include "presencenotice.h"
#include "presencewatch.h"

#include <calendar/datecombo.h>
#include <common/dateformats.h>
#include <common/money.h>
#include <common/userprompts.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

QLabel *captionFor(QWidget *field, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

// What a unit price may be typed with: digits, the period and the comma
// (the check refuses them where they do not fit, rather than a dropped comma
// turning 12,50 into 1250), and the locale's separators with the blank and
// the apostrophe that stand for them.
bool isPriceCharacter(QChar c)
{
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',')
        return true;
    const QLocale locale;
    const QString group = locale.groupSeparator();
    if (QString(c) == locale.decimalPoint() || QString(c) == group)
        return true;
    if (group == u"\u00a0" || group == u"\u202f")
        return c == u' ';
    if (group == u"\u2019")
        return c == u'\'';
    return false;
}

// The panel as a screen reader meets it: a dialog (the rest of the window
// waits while it is open), named and labelled by its heading, so that
// entering it is announced as "New Sales Opportunity, dialog".
class AccessibleEditorPanel : public QAccessibleWidget
{
public:
    explicit AccessibleEditorPanel(QWidget *panel) : QAccessibleWidget(panel, QAccessible::Dialog) {}

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Label) {
            if (auto *heading = widget()->findChild<QLabel *>(QStringLiteral("EntryCaption"))) {
                if (QAccessibleInterface *label = QAccessible::queryAccessibleInterface(heading))
                    found.append({label, QAccessible::Label});
            }
        }
        return found;
    }
};

QAccessibleInterface *accessibleEditorPanel(const QString &className, QObject *object)
{
    if (className == u"EditorPanel" && object && object->isWidgetType())
        return new AccessibleEditorPanel(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

EditorPanel::EditorPanel(EditorContext context, QWidget *parent)
    : QFrame(parent), m_context(context)
{
    setObjectName(QStringLiteral("TransFrameOS"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleEditorPanel);
        return true;
    }();
    Q_UNUSED(accessible);
    buildFields();
    hide();
}

// Shows the panel, headed for a new opportunity or an edit as m_isNew
// says, with its lists read and the record (or a new one's defaults) in it.
void EditorPanel::showPanel(const QStringList &projectIds)
{
    const QString heading = m_isNew ? tr("New Sales Opportunity") : tr("Edit Sales Opportunity");
    m_caption->setText(heading);
    setAccessibleName(heading);
    m_saveKind.clear();
    // A new opportunity has no history yet; a file of the last release
    // opened for reading keeps none.
    m_history->setEnabled(!m_isNew && m_context.opportunities.hasHistory());
    showCustomerChoice(m_isNew && m_newCustomerText == u"~All~");
    show();
    raise();
    loadLists(projectIds);
    TransTypeCode();
    showTeam();
}

void EditorPanel::buildFields()
{
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("EntryCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_caption->setFont(bold);
    // The heading labels the panel (its "label for" relation).
    m_caption->setBuddy(this);

    m_phoneList = new QLineEdit(this);
    m_phoneList->setObjectName(QStringLiteral("PhoneList"));
    m_phoneList->setReadOnly(true); // the customer comes from the selection, never from typing
    // Listing all prospects, the selector names no customer: a new
    // opportunity's is chosen here then, from the telephone book.
    m_customerChoice = new QComboBox(this);
    m_customerChoice->setObjectName(QStringLiteral("CustomerChoice"));
    m_customerChoice->setEditable(true);
    m_customerChoice->setInsertPolicy(QComboBox::NoInsert);
    m_customerChoice->setAccessibleName(tr("Customer, Prospect"));
    m_customerChoice->setToolTip(tr("Type the first letters of a name or press Alt+Down to choose from the "
                                    "telephone book."));
    m_customerChoice->hide();
    m_projectId = new QComboBox(this);
    m_projectId->setObjectName(QStringLiteral("ProjID"));
    m_projectId->setEditable(true);
    m_projectId->setInsertPolicy(QComboBox::NoInsert);
    m_projectId->setCompleter(nullptr);
    m_projectId->installEventFilter(this);
    m_status = new PickListField(this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_itemCode = new PickListField(this);
    m_itemCode->setObjectName(QStringLiteral("ItemCode"));
    m_qty = new QLineEdit(this);
    m_qty->setObjectName(QStringLiteral("Qty"));
    m_rate = new PickListField(this);
    m_rate->setObjectName(QStringLiteral("RateField"));
    m_rate->installEventFilter(this);
    // What the three lists do, as the keys really do it.
    const QString listHint = tr("Enter, or leaving the field, adds a new text to this list. Delete, with "
                                "the whole entry selected, removes it; Ctrl+Z brings it back.");
    const QList<QPair<PickListField *, QString>> lists = {
        {m_status, tr("Sales Status")}, {m_itemCode, tr("Item Being Sold")}, {m_rate, tr("Unit Price")}};
    for (const auto &[field, caption] : lists) {
        field->setToolTip(listHint);
        connect(field, &PickListField::forgotten, this, [this, caption](const QString &entry) {
            Q_EMIT told(tr("\"%1\" was removed from the %2 list. Ctrl+Z in the field puts it back.")
                            .arg(entry, caption));
        });
        connect(field, &PickListField::restored, this, [this, caption](const QString &entry) {
            Q_EMIT told(tr("\"%1\" is back in the %2 list.").arg(entry, caption));
        });
    }
    m_dollar = new QLineEdit(QStringLiteral("0.00"), this);
    m_dollar->setObjectName(QStringLiteral("DollarField"));
    m_dollar->setToolTip(tr("Billable Amount"));
    m_date = new DateCombo(this);
    m_date->setObjectName(QStringLiteral("DateField"));
    m_date->setToolTip(tr("Click the Drop Down Arrow to Select a date.\n") + DateCombo::keyHint());
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(tr("Comment"));
    // Access keys apart from the menus' (F, E, C, S, V, H, O), which are
    // locked while the panel is open but stay what a user reaches for.
    // Alt+Y and Ctrl+H: neither is taken by the window's menus and buttons.
    m_history = new QPushButton(tr("Histor&y..."), this);
    m_history->setObjectName(QStringLiteral("HistoryButton"));
    m_history->setAutoDefault(false);
    m_history->setToolTip(tr("Who changed this opportunity and when, with the earlier values (Ctrl+H)"));
    auto *historyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    historyKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(historyKey, &QShortcut::activated, this, [this] {
        if (m_history->isEnabled())
            ShowHistory();
        else
            Q_EMIT told(m_isNew ? tr("A new opportunity has no history yet.")
                                : tr("This file keeps no history."));
    });
    // Alt+D: apart from the menus', the window's buttons' and the panel's other keys.
    m_handOver = new QPushButton(tr("Han&d Over..."), this);
    m_handOver->setObjectName(QStringLiteral("HandOverButton"));
    m_handOver->setAutoDefault(false);
    m_handOver->setToolTip(tr("Give this opportunity to another member of the team"));
    m_handOver->hide();
    m_owner = new QLabel(this);
    m_owner->setObjectName(QStringLiteral("OwnerLabel"));
    m_owner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_owner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_owner->hide();
    m_notice = new PresenceNotice(this);
    m_presence = new PresenceWatch(m_context.opportunities, this);
    connect(m_presence, &PresenceWatch::othersChanged, this, [this](const QList<Presence> &others) {
        m_notice->tell(PresenceWatch::noticeText(others));
    });
    m_save = new QPushButton(tr("Save &Record"), this);
    m_save->setObjectName(QStringLiteral("Command4"));
    m_save->setAutoDefault(false);
    m_cancel = new QPushButton(tr("Cance&l"), this);
    m_cancel->setObjectName(QStringLiteral("Command5"));
    m_cancel->setAutoDefault(false);
    // Typing left for Cancel is thrown away, not offered in the lists next time.
    for (PickListField *field : {m_status, m_itemCode, m_rate})
        field->leaveUnlearntTo(m_cancel);

    // Three rows: customer and project; status, item, quantity, price and
    // amount; date and comment. The buttons at the bottom right.
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_caption, 0, 0, 1, 3);
    grid->addWidget(m_owner, 0, 3, 1, 2);
    m_customerCaption = captionFor(m_phoneList, tr("Customer, Prospect"), this);
    grid->addWidget(m_customerCaption, 1, 0, 1, 3);
    grid->addWidget(captionFor(m_projectId, tr("Project ID"), this), 1, 3, 1, 2);
    grid->addWidget(m_phoneList, 2, 0, 1, 3);
    grid->addWidget(m_customerChoice, 2, 0, 1, 3);
    grid->addWidget(m_projectId, 2, 3, 1, 2);
    const QList<QPair<QWidget *, QString>> middle = {{m_status, tr("Sales Status")},
                                                     {m_itemCode, tr("Item Being Sold")},
                                                     {m_qty, tr("Item Qty")},
                                                     {m_rate, tr("Unit Price")},
                                                     {m_dollar, tr("Item Amount")}};
    for (int i = 0; i < middle.size(); ++i) {
        grid->addWidget(captionFor(middle[i].first, middle[i].second, this), 3, i);
        grid->addWidget(middle[i].first, 4, i);
    }
    grid->addWidget(captionFor(m_date, tr("Estimated Sale Date"), this), 5, 0);
    grid->addWidget(captionFor(m_comment, tr("Comment"), this), 5, 1, 1, 4);
    grid->addWidget(m_date, 6, 0);
    grid->addWidget(m_comment, 6, 1, 1, 4);
    grid->addWidget(m_notice, 7, 0, 1, 5, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_history);
    buttons->addWidget(m_handOver);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 8, 0, 1, 5);
    grid->setRowStretch(7, 1);

    // The fields are as wide as their longest values, whatever they hold
    // now: the row keeps its place between New and Edit, and a price of
    // $9,999,999.99 shows whole.
    const QLocale locale;
    const QFontMetrics metrics(font());
    const QString largest = Money::formatCurrency(99999999900, locale);
    for (auto [combo, sample] : {std::pair<QComboBox *, QString>{m_projectId, QStringLiteral("Renewal 2027")},
                                 {m_status, QStringLiteral("Negotiation")},
                                 {m_itemCode, QStringLiteral("Hardware bundle")},
                                 {m_rate, largest},
                                 {m_date, DateFormats::shortDate(QDate(2026, 12, 28), locale)}}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(int(sample.size()) + 1);
    }
    m_qty->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("99999")) + 12);
    m_dollar->setMinimumWidth(metrics.horizontalAdvance(largest) + 12);
    for (int column = 0; column < 5; ++column)
        grid->setColumnStretch(column, column == 1 ? 2 : 1);

    QWidget *order[] = {m_phoneList, m_customerChoice, m_projectId, m_status, m_itemCode,
                        m_qty,       m_rate,           m_dollar,    m_date,   m_comment,
                        m_history,   m_handOver,       m_save,      m_cancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_save, &QPushButton::clicked, this, &EditorPanel::SaveOpportunity);
    connect(m_cancel, &QPushButton::clicked, this, &EditorPanel::CloseEditor);
    connect(m_history, &QPushButton::clicked, this, &EditorPanel::ShowHistory);
    connect(m_handOver, &QPushButton::clicked, this, &EditorPanel::HandOverOpportunity);
    // The amount follows quantity and price.
    connect(m_qty, &QLineEdit::textChanged, this, [this](const QString &qty) {
        if (qty.isEmpty())
            return;
        if (const std::optional<QString> amount = RecalcAmount(qty, m_rate->currentText()))
            m_dollar->setText(*amount);
    });
    connect(m_rate, &QComboBox::activated, this, &EditorPanel::recalcFromPrice);
    connect(m_rate, &PickListField::focusLost, this, &EditorPanel::recalcFromPrice);
}

void EditorPanel::keyPressEvent(QKeyEvent *event)
{
    // Escape anywhere in the panel is Cancel; Enter saves nothing.
    if (event->key() == Qt::Key_Escape) {
        m_cancel->click();
        return;
    }
    QFrame::keyPressEvent(event);
}

void EditorPanel::recalcFromPrice()
{
    if (m_rate->currentText().isEmpty())
        return;
    if (const std::optional<QString> amount = RecalcAmount(m_qty->text(), m_rate->currentText()))
        m_dollar->setText(*amount);
}

bool EditorPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    if (watched == m_projectId && text == u"|") {
        m_context.prompts.information(m_context.programTitle,
                                      tr("The 'Pipe' ( | ) character is a reserved character."));
        m_projectId->lineEdit()->deselect();
        m_projectId->lineEdit()->end(false);
        return true;
    }
    if (watched == m_rate) {
        // A paste goes through the same filter as typing.
        if (key->matches(QKeySequence::Paste)) {
            QString kept;
            for (const QChar c : QGuiApplication::clipboard()->text()) {
                if (isPriceCharacter(c))
                    kept += c;
            }
            m_rate->lineEdit()->insert(kept);
            return true;
        }
        // Enter is swallowed, but still teaches the list.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_rate->learn();
            return true;
        }
        // Keys with Ctrl or Alt are commands (Ctrl+Z, Ctrl+A), not typing.
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const QChar c = text.isEmpty() || command ? QChar() : text.at(0);
        if (c.isPrint() && !isPriceCharacter(c))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

void EditorPanel::loadLists(const QStringList &projectIds)
{
    m_projectId->clear();
    for (const QString &id : projectIds) {
        if (id != u"~All~")
            m_projectId->addItem(id);
    }
    // The data directory is known once the window has started.
    const QDir data(m_context.dataPath);
    m_itemCode->setFile(data.filePath(QStringLiteral("activit.dat")));
    m_rate->setFile(data.filePath(QStringLiteral("rates.dat")));
    m_status->setFile(data.filePath(QStringLiteral("status.dat")));
    for (PickListField *field : {m_itemCode, m_rate, m_status}) {
        field->load();
        // Ctrl+Z brings back what was forgotten while the editor is open.
        field->clearForgotten();
    }
}

void EditorPanel::OpenEditorNew(const QString &customerText, const QStringList &projectIds)
{
    Q_EMIT opening();
    m_isNew = true;
    m_editRecordKey.clear();
    m_newCustomerText = customerText;
    showPanel(projectIds);
    (choosingCustomer() ? static_cast<QWidget *>(m_customerChoice) : m_projectId)->setFocus();
    Q_EMIT opened(true);
}

bool EditorPanel::OpenEditorEdit(const QString &rowReference, const QStringList &projectIds)
{
    const qsizetype bar = rowReference.indexOf(u'|');
    if (bar <= 0)
        return false; // the caption row or the total row
    const QString recordKey = rowReference.left(bar);
    OpportunityRecord record;
    if (!m_context.opportunities.read(recordKey, record)) {
        // Gone since the list was read: never show another record's values.
        m_context.prompts.information(m_context.programTitle,
                                      tr("This opportunity is no longer in the file; another "
                                         "program may have deleted it. The list is read again."));
        return false;
    }
    Q_EMIT opening();
    m_editRecordKey = recordKey;
    m_context.currentCustomerKey = rowReference.mid(bar + 1);
    m_buffer = record;
    m_isNew = false;
    showPanel(projectIds);
    m_projectId->setFocus();
    Q_EMIT opened(false);
    return true;
}

void EditorPanel::TransTypeCode()
{
    OpportunityForm f;
    if (m_isNew) {
        f.customer = m_newCustomerText;
        f.amount = QStringLiteral("0.00");
    } else {
        // A customer missing from the cache shows no name (and cannot be saved),
        // never the name of an earlier opportunity.
        f.show(m_buffer, m_context.names.value(m_buffer.customerKey));
    }
    showForm(f);
    m_shownForm = form(); // as the fields hold it
}

void EditorPanel::showForm(const OpportunityForm &f)
{
    const QSignalBlocker quiet(m_qty); // showing a record is not typing a quantity
    m_phoneList->setText(f.customer);
    if (choosingCustomer())
        m_customerChoice->setEditText(f.customer == u"~All~" ? QString() : f.customer);
    m_projectId->setEditText(f.projectId);
    m_status->setEditText(f.status);
    m_itemCode->setEditText(f.item);
    m_comment->setText(f.comment);
    m_date->setEditText(f.saleDate);
    m_qty->setText(f.qty);
    m_rate->setEditText(f.unitPrice);
    m_dollar->setText(f.amount);
}

OpportunityForm EditorPanel::form() const
{
    OpportunityForm f;
    f.customer = choosingCustomer() ? m_customerChoice->currentText() : m_phoneList->text();
    f.projectId = m_projectId->currentText();
    f.status = m_status->currentText();
    f.item = m_itemCode->currentText();
    f.qty = m_qty->text();
    f.unitPrice = m_rate->currentText();
    f.amount = m_dollar->text();
    f.saleDate = m_date->currentText();
    f.comment = m_comment->text();
    return f;
}

QWidget *EditorPanel::fieldWidget(OpportunityForm::Field field) const
{
    switch (field) {
    case OpportunityForm::Customer:
        return choosingCustomer() ? static_cast<QWidget *>(m_customerChoice) : m_phoneList;
    case OpportunityForm::SaleDate:
        return m_date;
    case OpportunityForm::Item:
        return m_itemCode;
    case OpportunityForm::UnitPrice:
        return m_rate;
    case OpportunityForm::Amount:
        return m_dollar;
    default:
        return m_projectId;
    }
}

void EditorPanel::refuse(const QString &message, QWidget *field)
{
    m_context.prompts.information(m_context.programTitle, message);
    field->setFocus();
}
