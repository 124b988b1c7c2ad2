#include "report.h"

#include <board/boarddata.h>
#include <board/boardwindow.h>
#include <board/stagesettings.h>

#include <store/server/serverconfig.h>

#include "accessiblecombo.h"
#include "accessiblemenuitems.h"
#include "datafilesnotice.h"
#include "statustext.h"

#include <common/dateformats.h>
#include <common/twips.h>
#include <common/userprompts.h>
#include <editor/editorpanel.h>
#include <editor/listfile.h>
#include <list/buttonactivation.h>
#include <list/customerframe.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <list/gridview.h>
#include <list/quicksearch.h>
#include <list/listquery.h>
#include <list/sorting.h>
#include <output/outputguard.h>
#include <prefs/prefsdialog.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

Report::Report(Session &session, UserPrompts &prompts, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_prompts(prompts)
{
    setObjectName(QStringLiteral("Report"));
    setWindowIcon(programIcon());
    installAccessibleCombos();
    installAccessibleMenuItems();
    // The layout is laid out in twips for its design font, MS Sans Serif 8.25
    // point bold. Where that face is missing, faces of about its width stand
    // in, so that the captions still fit their design places.
    QFont windowFont = font();
    windowFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                            QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                            QStringLiteral("DejaVu Sans Condensed"), windowFont.family()});
    windowFont.setPointSizeF(8.25);
    windowFont.setBold(true);
    setFont(windowFont);
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    openEditorNew = [this] { OpenEditorNew(); };
    helpFolder = QCoreApplication::applicationDirPath();
    buildPanels();
    buildMenus();
}

Report::~Report()
{
    shutdown();
    // The panels outlive this part of the window by a moment: focus and
    // resize events while they go must not reach it.
    centralWidget()->removeEventFilter(this);
    const QList<QObject *> parts = findChildren<QObject *>();
    for (QObject *part : parts)
        QObject::disconnect(part, nullptr, this, nullptr);
}

QIcon Report::programIcon()
{
    // Drawn here rather than loaded: no image plugin is needed for it.
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 160, 0));
        p.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(14, 14, 36, 36), 3, 3);
        p.setPen(QPen(QColor(0, 160, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(20, 24, 44, 24);
        p.drawLine(20, 32, 44, 32);
        p.drawLine(20, 40, 34, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(48, 48, 48));
        p.drawPolygon(QPolygonF({QPointF(38, 46), QPointF(50, 24), QPointF(54, 26), QPointF(42, 48), QPointF(37, 50)}));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void Report::buildPanels()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);
    client->installEventFilter(this);

    m_typeLabel = new QLabel(QStringLiteral("Quillmark"), client);
    m_typeLabel->setObjectName(QStringLiteral("TypeLabel"));
    QFont titleFont(QStringLiteral("Times New Roman"), 18);
    titleFont.setStyleHint(QFont::Serif);
    m_typeLabel->setFont(titleFont);
    m_typeLabel->setStyleSheet(QStringLiteral("color: rgb(0, 192, 0); background: transparent"));
    m_typeLabel->setGeometry(Twips::toPixels(this, 720, 150, 6015, 495));

    // The quick search, above the grid: Ctrl+F, Escape clears it.
    m_search = new QLineEdit(client);
    m_search->setObjectName(QStringLiteral("QuickSearch"));
    m_search->setAccessibleName(tr("Search"));
    m_search->setPlaceholderText(tr("Search (Ctrl+F)"));
    m_search->setClearButtonEnabled(true);
    for (QToolButton *clear : m_search->findChildren<QToolButton *>())
        clear->setAccessibleName(tr("Clear search"));
    m_search->installEventFilter(this);
    // The list is searched once the keys typed so far are in: on a long
    // list each key's search would otherwise wait behind the last one's.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(0);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { RefreshList(false); });
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        if (!m_session.startingUp)
            m_searchTimer->start();
    });
    auto *find = new QAction(tr("Search"), this);
    find->setObjectName(QStringLiteral("mSearch"));
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] {
        if (m_search->isEnabled()) {
            m_search->setFocus(Qt::ShortcutFocusReason);
            m_search->selectAll();
        }
    });
    addAction(find);

    m_customers = new CustomerFrame(client);
    m_customers->setGeometry(Twips::toPixels(this, 0, 735, 3795, 1275));
    m_filters = new FilterFrame(client);

    m_grid = new GridModel(this);
    m_gridView = new GridView(m_grid, client);
    // The list's rows in the regular weight of that font, so that the total
    // row's bold label stands out; its captions keep the window's bold.
    QFont cells = font();
    cells.setBold(false);
    m_gridView->setFont(cells);
    m_gridView->horizontalHeader()->setFont(font());
    connect(m_gridView, &GridView::gridPressed, this, &Report::onGridPressed);

    m_bottom = new QFrame(client);
    m_bottom->setObjectName(QStringLiteral("BottomFrame"));
    // Access keys apart from the menus' (F, E, C, S, V, H, O).
    const char *captions[3] = {QT_TR_NOOP("&New Opportunity"), QT_TR_NOOP("Ed&it"),
                               QT_TR_NOOP("&Print")};
    const int lefts[3] = {120, 1800, 3000};
    const int widths[3] = {1575, 1095, 1095};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(tr(captions[i]), m_bottom);
        m_buttons[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        m_buttons[i]->setGeometry(Twips::toPixels(this, lefts[i], 240, widths[i], 495));
    }

    // Filter changes refresh the list, except while the window is loading.
    m_filters->setFilter(&m_session.filter);
    connect(m_filters, &FilterFrame::dateFilterChanged, this, [this] {
        if (!m_session.startingUp)
            RefreshList();
    });
    // A choice made in the open list or with Enter goes on to the list; an
    // arrow key only steps, so that the box keeps the focus and the next
    // entry is one more key away.
    auto pickedFilter = [this](bool confirmed) {
        if (m_session.startingUp)
            return;
        RefreshList();
        if (confirmed) {
            // The list is entered at its first opportunity, not at the total.
            if (m_grid->gridRowCount() > 2)
                m_grid->setCurrentCell(1, m_grid->currentColumn());
            m_gridView->setFocus(Qt::OtherFocusReason);
        }
    };
    connect(m_filters, &FilterFrame::projectChosen, this, pickedFilter);
    connect(m_filters, &FilterFrame::statusChosen, this, pickedFilter);
    connect(m_filters, &FilterFrame::statusDroppingDown, this, &Report::LoadStatusFilter);

    connect(m_customers, &CustomerFrame::customerListNeeded, this, &Report::FillCustomerList);
    connect(m_customers, &CustomerFrame::customerChosen, this, [this] { RefreshList(); });
    connect(m_customers, &CustomerFrame::overlayMenuRequested, this,
            [this](const QPoint &at) { m_overlayMenu->popup(at); });
    {
        // A click runs the command at once. A toggle outside a click (a
        // reader's action) runs it once the box has told the tick, so that
        // the untick the command makes is the last state a reader hears.
        QCheckBox *all = m_customers->allClients();
        auto inClick = std::make_shared<bool>(false);
        connect(all, &QAbstractButton::pressed, this, [inClick] { *inClick = true; });
        connect(all, &QAbstractButton::released, this, [inClick] { *inClick = false; });
        connect(all, &QAbstractButton::clicked, this, &Report::AllClientsClicked);
        connect(all, &QAbstractButton::toggled, this, [this, inClick](bool checked) {
            if (!*inClick)
                QMetaObject::invokeMethod(this, [this, checked] { AllClientsClicked(checked); }, Qt::QueuedConnection);
        });
        all->installEventFilter(this);
    }
    connect(m_gridView, &GridView::deletePressed, this, &Report::DeleteSelected);

    // The editor panel lies over the grid, hidden until used. It is the grid's
    // sibling, not its child: its keys and its accessible tree are its own.
    m_editor = new EditorPanel(EditorContext{m_session.files.opportunities, m_session.files.phoneBook,
                                             m_session.nameCache, m_session.options, m_prompts,
                                             m_session.programTitle, m_session.dataPath,
                                             m_session.currentCustomerKey},
                               client);
    connect(m_editor, &EditorPanel::opening, this, &Report::rememberPlaceBeforeEditor);
    connect(m_editor, &EditorPanel::opened, this, [this](bool isNew) {
        lockForEditor(true);
        setWindowTitle(isNew ? tr("Sales Opportunity - New") : tr("Sales Opportunity - Edit"));
    });
    // Another change to the file: the last delete stays as it is.
    connect(m_editor, &EditorPanel::saved, this, [this] { setUndoable({}); });
    connect(m_editor, &EditorPanel::told, this, &Report::sayStatus);
    connect(m_editor, &EditorPanel::droppedTypingKept, this, [this] {
        sayStatus(tr("Closed without saving. Edit > Reopen Unsaved Entry brings back what you typed."));
    });
    connect(m_editor, &EditorPanel::closed, this, [this](bool saved) {
        lockForEditor(false);
        setWindowTitle(m_session.programTitle);
        if (saved)
            RefreshList(false);
        returnFromEditor();
    });
    connect(m_buttons[0], &QPushButton::clicked, this, &Report::OpenEditorNew);
    connect(m_buttons[1], &QPushButton::clicked, this, &Report::OpenEditorEdit);
    connect(m_buttons[2], &QPushButton::clicked, this, &Report::PrintReport);
    connect(m_gridView, &QAbstractItemView::doubleClicked, this, &Report::OpenEditorEdit);
    connect(m_gridView, &GridView::openPressed, this, &Report::OpenEditorEdit);

    // The list's count and total, where a screen reader's "read status bar" finds them.
    m_listStatus = new StatusText(this);
    m_listStatus->setObjectName(QStringLiteral("ListStatus"));
    m_listStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Read by a reader's status-bar key, not a stop of its own.
    m_listStatus->setFocusPolicy(Qt::NoFocus);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setAccessibleName(tr("Status"));
    statusBar()->setSizeGripEnabled(false);
    // One line holds both texts: the list's whole, the server's state in
    // what is left of the window's width.
    statusBar()->addWidget(m_listStatus);
    m_serverStatus = new StatusText(this);
    m_serverStatus->setObjectName(QStringLiteral("ServerStatus"));
    m_serverStatus->setAccessibleName(tr("Server"));
    m_serverStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_serverStatus->setFocusPolicy(Qt::NoFocus);
    m_serverStatus->hide();
    statusBar()->addPermanentWidget(m_serverStatus, 1);
    // A flat button, one line high: the bar keeps its height when it shows.
    m_waitingButton = new QToolButton(this);
    m_waitingButton->setText(tr("&Waiting Changes..."));
    m_waitingButton->setAutoRaise(true);
    m_waitingButton->setObjectName(QStringLiteral("WaitingChanges"));
    connect(m_waitingButton, &QToolButton::clicked, this, &Report::showWaitingChanges);
    statusBar()->addPermanentWidget(m_waitingButton);
    m_waitingButton->hide();
    applyLayout();
}

void Report::applyLayout()
{
    m_filters->setGeometry(Twips::toPixels(this, m_layout.filterFrame.x(), m_layout.filterFrame.y(),
                                           m_layout.filterFrame.width(), m_layout.filterFrame.height()));
    const QRect grid = m_layout.shownGrid();
    m_gridView->setGeometry(Twips::toPixels(this, grid.x(), grid.y(), grid.width(), grid.height()));
    m_bottom->setGeometry(Twips::toPixels(this, m_layout.bottomFrame.x(), m_layout.bottomFrame.y(),
                                          m_layout.bottomFrame.width(), m_layout.bottomFrame.height()));
    m_bottom->setVisible(m_layout.bottomFrameShown());
    if (m_editor) // covers the grid exactly
        m_editor->setGeometry(m_gridView->geometry());
    if (m_search) {
        const int width = Twips::toPixelsX(this, 2700);
        m_search->setGeometry(std::max(m_gridView->geometry().right() + 1 - width, 0), Twips::toPixelsY(this, 330), width,
                              Twips::toPixelsY(this, 315));
    }
}

void Report::startUp(const CommandLine &commandLine)
{
    Session &s = m_session;
    s.startingUp = true;
    s.options.read(s.settings);
    s.dataPath = commandLine.dataPath;
    // No output of this window may be written over the folder's own files.
    GuardDataFolder(s.dataPath);
    const QString customerKey = commandLine.customerKey;

    m_filters->selectDateOption(ListFilter::Future);
    s.filter.projectFilterText = QLatin1String(ListFilter::AllText);
    s.filter.statusFilterText = QLatin1String(ListFilter::AllText);
    m_filters->setProjectIds({QLatin1String(ListFilter::AllText)}, s.filter.projectFilterText);
    LoadStatusFilter();

    s.programTitle = QStringLiteral("Quillmark v") + QLatin1String(QUILLMARK_VERSION);
    setWindowTitle(s.programTitle);

    const bool descending = s.settings.text(SettingsStore::SortDirection, QStringLiteral("A")) == u"D";
    s.sortOrder = descending ? SortDescending : SortAscending;
    m_descending->setChecked(descending);
    m_ascending->setChecked(!descending);

    restoreWindowPlace();
    m_grid->setColumnHidden(GridModel::RecordRef, true);
    m_gridView->fitDefaultWidths();
    for (int c = 1; c < GridModel::MaxColumns; ++c) {
        m_grid->setColumnWidth(c, s.settings.columnWidth(c).value_or(m_grid->columnWidth(c)));
        // The owner's column is new to the list: hidden until the user shows it.
        m_grid->setColumnHidden(c, s.settings.columnHidden(c).value_or(c == GridModel::Owner));
    }

    m_onServer = ServerConfig::isServerFolder(s.dataPath);
    // On a server folder the window goes on trying under the start-up alert:
    // a server away, or at its connection limit, is connected to as soon as
    // it answers, and the list filled once the alert is closed.
    if (m_onServer)
        startCatchingUp();
    if (const QString notice = OpenDataFilesNotice(s.dataDirectory(), s.files); !notice.isEmpty())
        m_prompts.information(s.programTitle, notice);
    m_grid->setOwnerColumn(s.files.opportunities.hasOwners());

    // What the store kept aside while opening (a damaged log) is the user's to know.
    if (const QStringList notices = Vmx::takeNotices(); !notices.isEmpty())
        m_prompts.information(s.programTitle, notices.join(QStringLiteral("\n\n")));

    m_customers->setOverlay(
        s.settings.text(SettingsStore::Overlay, QLatin1String(PhoneBook::OverlayAll)));
    buildOverlayMenu();

    PhoneBookRecord entry;
    QString displayName;
    if (s.files.phoneBook.read(customerKey, entry))
        displayName = CustomerDisplayName(entry, s.options.displayOption);
    m_customers->customerCombo()->setEditText(customerKey.isEmpty() ? QLatin1String(ListFilter::AllText)
                                                                    : displayName);

    s.currentCustomerKey = customerKey;
    fillAndSort(customerKey);

    {
        const QSignalBlocker quiet(m_customers->allClients());
        m_customers->allClients()->setChecked(false);
    }
    m_customers->allClients()->setEnabled(true);
    setWindowTitle(s.programTitle);
    buildColumnsMenu();
}

void Report::restoreWindowPlace()
{
    SettingsStore &settings = m_session.settings;
    // The designed size, centred on the screen, unless the settings say otherwise.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int menuHeight = menuBar()->sizeHint().height();
    QSize size(Twips::toPixelsX(this, 9675),
               Twips::toPixelsY(this, 6660) + menuHeight + statusBar()->sizeHint().height());
    QPoint place = screen ? screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2)
                          : QPoint(0, 0);
    const auto width = settings.number(QLatin1String(SettingsStore::ScreenWidth));
    const auto height = settings.number(QLatin1String(SettingsStore::ScreenHeight));
    const auto top = settings.number(QLatin1String(SettingsStore::ScreenTop));
    const auto left = settings.number(QLatin1String(SettingsStore::ScreenLeft));
    if (width && *width > 0)
        size.setWidth(Twips::toPixelsX(this, *width));
    if (height && *height > 0)
        size.setHeight(Twips::toPixelsY(this, *height));
    if (top)
        place.setY(Twips::toPixelsY(this, *top));
    if (left)
        place.setX(Twips::toPixelsX(this, *left));

    // A place off every screen (a screen unplugged since) comes back onto the nearest one.
    const QRect wanted(place, size);
    bool visible = false;
    const QScreen *nearest = nullptr;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen *candidate : QGuiApplication::screens()) {
        const QRect area = candidate->availableGeometry();
        if (area.intersects(wanted))
            visible = true;
        const QPoint d = area.center() - wanted.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = candidate;
        }
    }
    if (!visible && nearest) {
        const QRect area = nearest->availableGeometry();
        place.setX(qBound(area.left(), place.x(), qMax(area.left(), area.right() - size.width())));
        place.setY(qBound(area.top(), place.y(), qMax(area.top(), area.bottom() - size.height())));
    }
    resize(size);
    move(place);
}

void Report::setToday(std::function<QDate()> today)
{
    m_today = today;
    m_filters->setToday(std::move(today));
}

void Report::LoadStatusFilter()
{
    QStringList statuses{QLatin1String(ListFilter::AllText)};
    statuses += ListFile::read(m_session.dataDirectory().filePath(QStringLiteral("status.dat")));
    m_filters->setStatuses(statuses, m_session.filter.statusFilterText);
}

QString Report::customerKeyForRefresh()
{
    if (m_customers->customerCombo()->currentText() == QLatin1String(ListFilter::AllText))
        return QLatin1String(ListFilter::AllCustomers);
    if (const std::optional<QString> chosen = m_customers->chosenCustomerKey())
        m_session.currentCustomerKey = *chosen;
    return m_session.currentCustomerKey;
}

void Report::fillAndSort(const QString &customerKey)
{
    Session &s = m_session;
    m_listedCustomerKey = customerKey;
    // A reader hears what the list is of as the grid's name.
    const QString customer = m_customers->customerCombo()->currentText();
    m_gridView->setAccessibleName(customerKey == QLatin1String(ListFilter::AllCustomers)
                                      ? tr("Opportunities for all prospects")
                                      : tr("Opportunities for %1").arg(customer));
    ListSources sources{s.files.opportunities, s.files.phoneBook, s.options.displayOption, s.nameCache};
    sources.cache = &s.listCache;
    m_filters->fillDateFilter(s.filter);
    s.filter.closedStatuses = s.options.closedStatuses.split(u'|', Qt::SkipEmptyParts);
    const QStringList projects =
        FillOpportunityList(*m_grid, sources, customerKey, s.filter.projectFilterText, s.filter);
    m_filters->setProjectIds(projects, s.filter.projectFilterText);
    QuickSearch::keepRowsContaining(*m_grid, m_search->text());
    SortThem(*m_grid, s.sortOrder);
    m_gridView->fitAmountColumns();
    showListSummary();
    noteReadResult(OpportunityFile::fileName(), sources.opportunityResult, s.files.opportunities.errorText());
    noteReadResult(PhoneBook::fileName(), sources.phoneBookResult, s.files.phoneBook.errorText());
}

void Report::noteReadResult(const QString &fileName, int result, const QString &detail)
{
    // On a server a failed read is a lost connection, said in the status bar.
    if (m_onServer) {
        if (result == Vmx::ReadError || result == Vmx::Unreachable)
            showServerStatus(detail);
        return;
    }
    if (result != Vmx::ReadError) {
        m_damagedFiles.removeAll(fileName);
        return;
    }
    if (m_damagedFiles.contains(fileName))
        return;
    m_damagedFiles.append(fileName);
    const QString path = QDir::toNativeSeparators(m_session.dataDirectory().filePath(fileName));
    m_prompts.information(m_session.programTitle,
                          tr("The file %1 is damaged: only part of it can be read, so "
                             "what is listed may be incomplete.\n\n%2")
                              .arg(path, detail));
}

void Report::RefreshList(bool resetAllClients)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fillAndSort(customerKeyForRefresh());
    QApplication::restoreOverrideCursor();
    if (resetAllClients) {
        const QSignalBlocker quiet(m_customers->allClients());
        m_customers->allClients()->setChecked(false);
        m_customers->allClients()->setEnabled(true);
        m_allClientsSpent = false;
    }
    Q_EMIT listRefreshed();
}

void Report::SortMenu(int order)
{
    const bool descending = order == SortDescending;
    m_descending->setChecked(descending);
    m_ascending->setChecked(!descending);
    m_session.settings.setText(SettingsStore::SortDirection,
                               descending ? QStringLiteral("D") : QStringLiteral("A"));
    m_session.sortOrder = descending ? SortDescending : SortAscending;
    // As a caption click does: the sorted column is the one the printout
    // subtotals by, and the user stays in it.
    Session &s = m_session;
    const int column = m_grid->currentColumn();
    if (column != s.lastClickedColumn)
        s.headerToggle = false;
    s.lastClickedColumn = column;
    SortThem(*m_grid, m_session.sortOrder);
    if (m_grid->currentColumn() != column)
        m_grid->setCurrentCell(m_grid->currentRow(), column);
    m_gridView->scrollToTop();
}

void Report::onGridPressed(int gridRow, int column)
{
    Session &s = m_session;
    if (column != s.lastClickedColumn)
        s.headerToggle = false;
    s.lastClickedColumn = column;
    if (gridRow != 0)
        return;
    if (s.headerToggle) {
        SortThem(*m_grid, s.sortOrder == SortAscending ? SortDescending : SortAscending);
        s.headerToggle = false;
    } else {
        SortThem(*m_grid, s.sortOrder);
        s.headerToggle = true;
    }
    // A new order is read from its top.
    m_gridView->scrollToTop();
}

void Report::LayoutOnResize()
{
    if (isMinimized())
        return;
    const QWidget *client = centralWidget();
    m_layout.resize(Twips::fromPixelsX(this, client->width()), Twips::fromPixelsY(this, client->height()));
    applyLayout();
}

bool Report::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
        m_search->clear();
        return true;
    }
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        LayoutOnResize();
    if (m_customers && watched == m_customers->allClients() && event->type() == QEvent::FocusOut && m_allClientsSpent) {
        m_allClientsSpent = false;
        m_customers->allClients()->setEnabled(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void Report::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Nothing moves while minimized; coming back lays the window out again.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() && m_activated)
        LayoutOnResize();
}

void Report::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        firstActivation();
    }
}

void Report::firstActivation()
{
    // Over the window, once it shows: a draft kept when the last run was ended.
    offerDraft();
    // A draft offered back holds the editor already.
    if (m_session.options.newTransAuto == u"Yes" && openEditorNew && !m_editor->isOpen())
        openEditorNew();
    m_session.startingUp = false;
    LayoutOnResize();
    startCatchingUp();
}

void Report::startCatchingUp()
{
    if (m_catchUpTimer)
        return;
    m_catchUpTimer = new QTimer(this);
    m_catchUpTimer->setInterval(1000);
    connect(m_catchUpTimer, &QTimer::timeout, this, &Report::catchUpList);
    m_catchUpTimer->start();
    // A server folder's mirrors: their state, and their copies as they land.
    auto *mirrors = new QTimer(this);
    mirrors->setInterval(500);
    connect(mirrors, &QTimer::timeout, this, &Report::followMirrors);
    mirrors->start();
}

void Report::ShowPreferences()
{
    PrefsDialog dialog(m_session.settings, m_session.options, m_prompts, m_session.programTitle, this);
    dialog.addPageButton(tr("Pipeline &Stages..."), QStringLiteral("StagesButton"), [this] { EditStages(); });
    dialog.exec();
}
