/*
 * Builds the preferences dialog at fixed twip positions, widens it when captions need more room,
 * fills it from LoadPreferences and writes it back through ApplyPreferences on Apply. The display
 * options warn of a restart in two ways: a mouse click warns from the event filter on release, and
 * any other change warns from the toggled signal. m_mouseDown keeps the two paths from both
 * warning for one click. addPageButton can extend the dialog downward after construction.
 */
#include "prefsdialog.h"

#include <common/userprompts.h>
#include <common/twips.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

PrefsDialog::PrefsDialog(SettingsStore &store, Options &options, UserPrompts &prompts,
                         const QString &programTitle, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_store(store), m_options(options), m_prompts(prompts), m_programTitle(programTitle)
{
    setObjectName(QStringLiteral("Prefs"));
    // The title is the program's; a reader is told which dialog this is.
    setAccessibleName(tr("Preferences"));
    setModal(true);
    if (owner) {
        setWindowTitle(owner->windowTitle());
        setWindowIcon(owner->windowIcon());
    }
    setFixedSize(Twips::toPixelsX(this, 7695), Twips::toPixelsY(this, 3705));

    auto *top = new QGroupBox(this);
    // The negative top places the group box's upper frame above the dialog's edge.
    top->setGeometry(Twips::toPixels(this, 120, -30, 7515, 645));
    auto *heading = new QLabel(tr("Preferences ..."), top);
    heading->setObjectName(QStringLiteral("Label5"));
    QFont headingFont(QStringLiteral("Times New Roman"), 18);
    headingFont.setStyleHint(QFont::Serif);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color: rgb(0, 192, 0)"));
    heading->setGeometry(Twips::toPixels(this, 120, 150, 3885, 435));
    auto *applyButton = new QPushButton(tr("Apply"), top);
    applyButton->setObjectName(QStringLiteral("ApplyButton"));
    applyButton->setGeometry(Twips::toPixels(this, 5160, 210, 1005, 345));
    auto *cancelButton = new QPushButton(tr("Cancel"), top);
    cancelButton->setObjectName(QStringLiteral("Command1"));
    cancelButton->setGeometry(Twips::toPixels(this, 6300, 210, 1005, 345));
    connect(applyButton, &QPushButton::clicked, this, &PrefsDialog::apply);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *behaviorFrame = new QGroupBox(tr("Behavior"), this);
    behaviorFrame->setGeometry(Twips::toPixels(this, 120, 660, 7515, 1365));
    const char *behaviorCaptions[2] = {
        QT_TR_NOOP("Go directly into 'New Opportunity' Screen on Startup."),
        QT_TR_NOOP(
            "When entering New Opportunities, stay in Screen until Cancel Button is clicked.")};
    for (int i = 0; i < 2; ++i) {
        m_behavior[i] = new QCheckBox(tr(behaviorCaptions[i]), behaviorFrame);
        m_behavior[i]->setObjectName(QStringLiteral("Behavior%1").arg(i));
        // The rows step by 420 twips: the first box sits at y 360 and the second at 780.
        m_behavior[i]->setGeometry(Twips::toPixels(this, 210, 420 * (i + 1) - 60, 7200, 300));
    }
    m_printSubTotals = new QCheckBox(tr("Print SubTotals on Report"), behaviorFrame);
    m_printSubTotals->setObjectName(QStringLiteral("PrintSubTotals"));
    // Created but hidden, so its checked state carries the stored subtotal value from load to
    // apply unchanged.
    m_printSubTotals->hide();

    auto *displayFrame = new QGroupBox(tr("Retrieving Telephone Book Entries"), this);
    displayFrame->setGeometry(Twips::toPixels(this, 120, 2100, 7515, 1035));
    const char *displayCaptions[2] = {QT_TR_NOOP("Display LastName, FirstName"),
                                      QT_TR_NOOP("Display Company")};
    for (int i = 0; i < 2; ++i) {
        m_display[i] = new QRadioButton(tr(displayCaptions[i]), displayFrame);
        m_display[i]->setObjectName(QStringLiteral("DisplayOption%1").arg(i));
        m_display[i]->setGeometry(Twips::toPixels(this, 240, 330 + 270 * i, 5625, 270));
        // A release of any mouse button on either option, changed or not,
        // warns of the restart (the button's own signal knows the left one only).
        m_display[i]->installEventFilter(this);
    }

    // Which statuses end an opportunity, for the "Overdue" date preset.
    auto *closedLabel = new QLabel(tr("Closed statuses (for Overdue):"), this);
    closedLabel->setGeometry(Twips::toPixels(this, 120, 3240, 2900, 300));
    m_closedStatuses = new QLineEdit(this);
    m_closedStatuses->setObjectName(QStringLiteral("ClosedStatuses"));
    m_closedStatuses->setToolTip(tr("The statuses separated by commas, as in Won, Lost"));
    m_closedStatuses->setGeometry(Twips::toPixels(this, 3060, 3210, 4575, 330));
    closedLabel->setBuddy(m_closedStatuses);
    m_closedStatuses->setAccessibleName(tr("Closed statuses"));

    // The design places leave the captions room in the design font only: in
    // a wider face (or a translation) the dialog grows until they show whole.
    int extra = 0;
    // extra is the largest shortfall between a caption's preferred width and its placed width: a
    // preferred 520 pixels in a 480-pixel box gives 40.
    for (QCheckBox *option : m_behavior)
        extra = std::max(extra, option->sizeHint().width() - option->width());
    for (QRadioButton *option : m_display)
        extra = std::max(extra, option->sizeHint().width() - option->width());
    if (extra > 0) {
        // Everything that spans the width grows by the same amount, and the two buttons shift
        // right, so they keep their distance from the right edge.
        for (QWidget *wider : std::initializer_list<QWidget *>{top, behaviorFrame, displayFrame, m_closedStatuses,
                                                              m_behavior[0], m_behavior[1], m_display[0],
                                                              m_display[1]})
            wider->resize(wider->width() + extra, wider->height());
        for (QWidget *right : {applyButton, cancelButton})
            right->move(right->x() + extra, right->y());
        setFixedSize(width() + extra, height());
    }

    const PreferenceChoices choices = LoadPreferences(m_store, m_options);
    // The store separates statuses with "|" and the edit shows ", ": "Won|Lost" appears as "Won,
    // Lost", and empty pieces, as in "Won||Lost", are dropped.
    m_closedStatuses->setText(choices.closedStatuses.split(u'|', Qt::SkipEmptyParts).join(QStringLiteral(", ")));
    m_printSubTotals->setChecked(choices.printSubTotals);
    m_behavior[0]->setChecked(choices.newTransAuto);
    m_behavior[1]->setChecked(choices.remainTrans);
    // Exactly one option starts checked: index 0 for last-first, index 1 for company.
    m_display[choices.displayLastFirst ? 0 : 1]->setChecked(true);
    // A change by the arrow keys, the space bar or a reader's press warns as
    // a mouse click does; a click warns on its release alone.
    for (QRadioButton *option : m_display) {
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            // The setChecked calls above run before this connection exists, so loading never
            // warns. A mouse-driven toggle is skipped here because the release in eventFilter has
            // already warned.
            if (checked && !m_mouseDown)
                warnOfRestart();
        });
    }
}

void PrefsDialog::warnOfRestart()
{
    m_prompts.information(m_programTitle, tr("You will have to Restart this Talvane Plug-in "
                                             "for this change to take effect."));
}

bool PrefsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_display[0] || watched == m_display[1]) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Set on press so that the toggle following the click is recognised as mouse-driven.
            m_mouseDown = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            warnOfRestart();
            // The option toggles after this filter: the flag holds until then.
            QMetaObject::invokeMethod(this, [this] { m_mouseDown = false; }, Qt::QueuedConnection);
        }
    }
    // This filter only observes; the base class decides whether the event goes on.
    return QDialog::eventFilter(watched, event);
}

void PrefsDialog::apply()
{
    PreferenceChoices choices;
    choices.newTransAuto = m_behavior[0]->isChecked();
    choices.remainTrans = m_behavior[1]->isChecked();
    choices.printSubTotals = m_printSubTotals->isChecked();
    choices.displayLastFirst = m_display[0]->isChecked();
    QStringList closed;
    // Splits on commas, trims and drops blank pieces: " Won , ,Lost" becomes "Won|Lost".
    for (const QString &status : m_closedStatuses->text().split(u',', Qt::SkipEmptyParts)) {
        if (!status.trimmed().isEmpty())
            closed << status.trimmed();
    }
    choices.closedStatuses = closed.join(u'|');
    ApplyPreferences(choices, m_store, m_options);
    m_store.sync();
    // accept ends the modal run only after the store has been written and synced.
    accept();
}

void PrefsDialog::keyPressEvent(QKeyEvent *event)
{
    // Apply and Cancel are the only ways out; Escape is Cancel.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Return and Enter are swallowed so that they cannot trigger a default button and close the
    // dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

QPushButton *PrefsDialog::addPageButton(const QString &caption, const QString &name, std::function<void()> open)
{
    // The current height is where the new button goes, so each added button lands below the
    // previous one, and the dialog grows by the button plus a 120-twip margin.
    const int below = height();
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    const QRect place = Twips::toPixels(this, 120, 0, 2400, 345);
    // The width is at least the 2400-twip slot, or wider if the caption needs it.
    button->setGeometry(place.x(), below, std::max(place.width(), button->sizeHint().width()), place.height());
    setFixedSize(width(), below + place.height() + Twips::toPixelsY(this, 120));
    // The callback is moved into the lambda, so the connection holds its own copy.
    connect(button, &QPushButton::clicked, this, [open = std::move(open)] { open(); });
    return button;
}
