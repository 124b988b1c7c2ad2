/*
 * Builds the customer frame's widgets at twip positions and routes their events: an editable
 * selector filled only on demand, an overlay label with an arrow that both ask for a menu, and a
 * check box. The first focus on an empty selector emits customerListNeeded so the owner can call
 * setCustomers. Printable keys typed into the selector go through ComboAutoComplete, which picks
 * the first matching entry and emits activated, and so customerChosen. chosenCustomerKey reads a
 * key back only while the shown text still equals the chosen entry's text.
 */
#include "customerframe.h"

#include <common/twips.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

CustomerFrame::CustomerFrame(QWidget *parent) : QGroupBox(tr("Customer, Prospect"), parent)
{
    setObjectName(QStringLiteral("Frame3"));
    m_customer = new QComboBox(this);
    m_customer->setObjectName(QStringLiteral("Combo3"));
    m_customer->setAccessibleName(tr("Customer, Prospect"));
    m_customer->setEditable(true);
    // Enter does not add the typed text as a new entry; the list holds only what setCustomers
    // gives.
    m_customer->setInsertPolicy(QComboBox::NoInsert);
    m_customer->setCompleter(nullptr); // completion is our own, from the list
    m_customer->setGeometry(Twips::toPixels(this, 120, 300, 3555, 315));
    // The line edit is filtered as well, because focus can land on either widget and eventFilter
    // checks both for the first focus.
    m_customer->installEventFilter(this);
    m_customer->lineEdit()->installEventFilter(this);
    // Both a pick from the open list and ComboAutoComplete emit activated, so customerChosen fires
    // for either.
    connect(m_customer, &QComboBox::activated, this, &CustomerFrame::customerChosen);
    // Leaving the field would otherwise "choose" the entry whose name it
    // shows and re-read the list; only picking one does.
    disconnect(m_customer->lineEdit(), &QLineEdit::editingFinished, m_customer, nullptr);

    m_overlay = new QLabel(this);
    m_overlay->setObjectName(QStringLiteral("OverlayLabel"));
    m_overlay->setAccessibleName(tr("Overlay"));
    m_overlay->setGeometry(Twips::toPixels(this, 120, 660, 2400, 240));
    m_overlay->setCursor(Qt::PointingHandCursor);
    m_overlay->installEventFilter(this);
    m_arrow = new QLabel(QStringLiteral("\u25BE"), this);
    m_arrow->setObjectName(QStringLiteral("Label1"));
    m_arrow->setGeometry(Twips::toPixels(this, 2520, 660, 240, 240));
    m_arrow->setCursor(Qt::PointingHandCursor);
    // A drawn arrow, not text: a reader hears what it opens.
    m_arrow->setAccessibleName(tr("Overlay menu"));
    m_arrow->installEventFilter(this);

    m_allClients = new QCheckBox(tr("Show All Opportunities for All Prospects"), this);
    m_allClients->setObjectName(QStringLiteral("AllClients"));
    // To the frame's inner edge: the caption in the window's bold type needs it.
    m_allClients->setGeometry(Twips::toPixels(this, 30, 930, 3750, 270));
}

void CustomerFrame::setOverlay(const QString &overlay)
{
    m_overlay->setText(overlay);
    m_overlay->setAccessibleName(tr("Overlay: %1").arg(overlay));
}

QString CustomerFrame::overlay() const
{
    return m_overlay->text();
}

void CustomerFrame::setCustomers(const QList<CustomerListEntry> &customers)
{
    QList<CustomerListEntry> sorted = customers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.displayName.compare(b.displayName, Qt::CaseInsensitive) < 0;
    });
    // clear() also empties the edit text, so the text is saved first; what the user typed before
    // the list arrived survives the refill.
    const QString text = m_customer->currentText();
    m_customer->clear();
    for (const CustomerListEntry &entry : std::as_const(sorted))
        m_customer->addItem(entry.displayName, QVariant::fromValue<qint64>(entry.key));
    // After a refill no entry is current, so chosenCustomerKey gives nothing until one is picked
    // again, even when the text matches a name.
    m_customer->setCurrentIndex(-1);
    m_customer->setEditText(text);
}

void CustomerFrame::clearCustomers()
{
    // The list is left empty, so the next focus in emits customerListNeeded again.
    m_customer->clear();
    m_customer->setEditText(QString());
}

std::optional<QString> CustomerFrame::chosenCustomerKey() const
{
    const int index = m_customer->currentIndex();
    // An edit after choosing leaves the index in place but changes the text: if "Acme" was chosen
    // and the text now reads "Acmex", no key is returned.
    if (index < 0 || m_customer->itemText(index) != m_customer->currentText())
        return std::nullopt;
    // The key stored as item data in setCustomers is turned into text by customerKeyText.
    return customerKeyText(m_customer->itemData(index).toLongLong());
}

bool CustomerFrame::eventFilter(QObject *watched, QEvent *event)
{
    // This fires only while the list is empty, so focus moves do not fetch the list again once it
    // is filled. The event is not consumed.
    if ((watched == m_customer || watched == m_customer->lineEdit()) && event->type() == QEvent::FocusIn
        && m_customer->count() == 0) {
        Q_EMIT customerListNeeded();
    }
    // Typed keys reach the combo box, its line edit's focus proxy.
    if (watched == m_customer && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Only keys that give one character are tried, so Backspace, Delete and the arrows pass
        // through. Returning true stops the line edit from inserting the character a second time.
        if (text.size() == 1 && ComboAutoComplete(m_customer, text.at(0), true))
            return true;
    }
    if ((watched == m_overlay || watched == m_arrow) && event->type() == QEvent::MouseButtonRelease) {
        // Both labels are children of the frame, so the arrow's x and the overlay's bottom share
        // the frame's coordinates before mapping to the screen.
        Q_EMIT overlayMenuRequested(mapToGlobal(QPoint(m_arrow->x(), m_overlay->geometry().bottom() + 1)));
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

bool ComboAutoComplete(QComboBox *combo, QChar typed, bool select)
{
    const char16_t code = typed.unicode();
    // Only characters from 32 to 127 complete; any other character is left to ordinary editing.
    if (code < 32 || code > 127)
        return false;
    QLineEdit *edit = combo->lineEdit();
    // A selection holds the tail completed by the last key, so the search uses the text before it.
    // After "A" completed to "Acme Corp" with "cme Corp" selected, typing "c" searches "Ac".
    const QString search =
        (edit && edit->hasSelectedText() ? combo->currentText().left(edit->selectionStart())
                                         : combo->currentText())
        + typed;
    // Without MatchCaseSensitive the match ignores case. It returns the first match in list order;
    // with no match, the key goes through as normal typing.
    const int found = combo->findText(search, Qt::MatchStartsWith);
    if (found < 0)
        return false;
    // The typed letters keep their case and the rest comes from the entry: "ac" against "Acme
    // Corp" shows "acme Corp".
    combo->setEditText(search + combo->itemText(found).mid(search.size()));
    if (select) {
        // Choosing the entry shows its own text and lists that customer.
        combo->setCurrentIndex(found);
        Q_EMIT combo->activated(found);
    }
    if (edit)
        edit->setSelection(int(combo->currentText().size()), -int(combo->currentText().size() - search.size()));
    return true;
}
