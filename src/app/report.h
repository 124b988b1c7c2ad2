#pragma once

#include "commandline.h"
#include "mainlayout.h"
#include "session.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class CustomerFrame;
class EditorPanel;
class FilterFrame;
class GridModel;
class GridView;
class BoardWindow;
class LastChanges;
class PipelineChart;
struct StageSettings;
struct PipelineSums;
class QAction;
class QPagedPaintDevice;
class ReportPainter;
class SpreadsheetLink;
class QFrame;
class QLabel;
class QSocketNotifier;
class QTimer;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class UserPrompts;

// The main window: builds the menus, lays out the panels of list/ (and later
// the editor), and runs start-up, the list refresh and shutdown.
class Report : public QMainWindow
{
    Q_OBJECT

public:
    Report(Session &session, UserPrompts &prompts, QWidget *parent = nullptr);
    ~Report() override;

    // The program's icon, as the desktop entry's SVG draws it.
    static QIcon programIcon();

    // Loading: everything from the settings to the first filled list.
    void startUp(const CommandLine &commandLine);

    // Ended from outside (a logout, a shutdown, kill): what the editor holds
    // unsaved is kept as a draft for the next start, then everything a close
    // does. The window is closed after.
    void endSession();

    // "Today" for the date filters; tests fix it.
    void setToday(std::function<QDate()> today);

    // Reads the list afresh; a save leaves the "all prospects" box alone.
    void RefreshList(bool resetAllClients = true);
    void SortMenu(int order);
    void FillCustomerList();
    void OverlayChosen(int item);
    void AllClientsClicked(bool checked);
    // After startUp, for a start that names no customer (from the desktop's
    // menu): "Show All Opportunities for All Prospects" ticked and the list
    // holding every customer's opportunities.
    void StartWithAllProspects();
    void DeleteSelected();
    void CopyToClipboard();
    void OpenEditorNew();
    void OpenEditorEdit();
    void LoadStatusFilter();
    void LayoutOnResize();
    void ShowHelpContents();
    void ShowPreferences();
    void PrintReport();
    void PrintPreview();
    void SaveLotusFile();
    void ExportToExcel();
    void ExportCsv();
    // Opportunities from a CSV file or a workbook, and the undo of an import.
    void ImportOpportunities();
    void UndoImportChosen();
    void ShowPipelineChart();
    PipelineChart *pipelineChart() const { return m_chart; }
    // "Pipeline Board": the list's opportunities as cards in their stages
    // (reportboard.cpp).
    void ShowPipelineBoard();
    BoardWindow *pipelineBoard() const { return m_board; }
    // The stages as the folder keeps them; Preferences change them.
    void EditStages();
    void UndoDelete();
    // Opens the editor on the typing last dropped by Cancel or Escape.
    void ReopenDroppedEntry();
    // Lists the opportunities deleted in this folder, from its history, and
    // puts a chosen one back (under a new key when its own was taken).
    void RestoreDeletedOpportunity();
    // A manager's command on a team's server folder: the selected
    // opportunities (or the current one) go to another member of the team.
    void HandOverSelected();
    // A status text in the status bar, told to a screen reader; the list's
    // count and total come back with the next refresh.
    void sayStatus(const QString &text);
    // The printed report of the list as shown, laid out for `device`;
    // `progress` may stop the layout (ReportPainter::Progress).
    std::unique_ptr<ReportPainter> reportFor(QPagedPaintDevice &device,
                                             const std::function<bool(qint64, qint64)> &progress = {});

    GridModel *grid() const { return m_grid; }
    EditorPanel *editor() const { return m_editor; }
    GridView *gridView() const { return m_gridView; }
    FilterFrame *filterFrame() const { return m_filters; }
    CustomerFrame *customerFrame() const { return m_customers; }
    QFrame *bottomFrame() const { return m_bottom; }
    QLineEdit *searchField() const { return m_search; }
    // The status bar's line about the list: how many and their total.
    QLabel *listStatus() const { return m_listStatus; }
    const MainLayout &layoutTwips() const { return m_layout; }

    // Seams: what the first activation runs when "New Trans Auto" is "Yes"
    // (the editor hooks in here), and how the help file is opened.
    std::function<void()> openEditorNew;
    std::function<bool(const QUrl &)> openUrl;
    // The spreadsheet program's link for the export (tests record it).
    std::function<std::unique_ptr<SpreadsheetLink>()> spreadsheetLink;
    // The folder the help file lies in (the program's own); the manual is
    // looked for from there too (manualPlaces).
    QString helpFolder;
    // The manual's first page, where an installation or the build tree puts
    // it beside the program in `folder`, first found first.
    static QStringList manualPlaces(const QString &folder);

    // Brings the list up to date with what another program (or window)
    // wrote to the file, reading only that; the window does it by itself
    // every second.
    void catchUpList();
    // A folder on a server: the connection's state in the status bar, and the
    // data files opened again once a server that was not there at start is.
    // False while the server cannot be reached.
    bool followServer();
    void startCatchingUp();
    void showServerStatus(const QString &problem);
    // A server folder read through its mirror: online, offline or sending,
    // and what waits (reportmirror.cpp); empty for any other folder.
    QString mirrorStatusText() const;
    void showWaitingChanges();
    // Lists anew when a mirror was copied whole (the first start, a mirror
    // made anew), and keeps the status bar's word on it current.
    void followMirrors();
    int m_mirrorCopies = 0;

Q_SIGNALS:
    // The list was read afresh from the file.
    void listRefreshed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    void applyLayout();
    // The list's sums for the pipeline chart.
    PipelineSums pipelineSums() const;
    // A picture saved where the user chooses, as PNG.
    void saveImage(const QImage &image, const QString &fileName);
    void refreshBoard();
    void loadStages();
    void moveBoardCard(quint32 record, const QString &status);
    void openBoardCard(quint32 record);
    void printBoard();
    void buildMenus();
    // After a failed spreadsheet launch: the workbook saved where the user chooses.
    void SaveWorkbookInstead();
    void buildColumnsMenu();
    void buildOverlayMenu();
    void restoreWindowPlace();
    void onGridPressed(int gridRow, int column);
    void toggleColumn(int column);
    void lockForEditor(bool locked);
    QStringList projectIds() const;
    void firstActivation();
    void shutdown();
    void offerDraft();
    QString customerKeyForRefresh();
    QString customerName(const QString &customerKey);
    void fillAndSort(const QString &customerKey);
    void noteReadResult(const QString &fileName, int result, const QString &detail);
    // Tells the list's count and total in the status bar, announced to a screen reader.
    void showListSummary();
    // Says `text` in the status bar's line (until the list changes), to a
    // screen reader too, the same text again included.
    void showStatus(const QString &text);
    // Where the user was when the editor opened, and the way back there.
    void rememberPlaceBeforeEditor();
    void returnFromEditor();

    Session &m_session;
    UserPrompts &m_prompts;
    GridModel *m_grid = nullptr;
    GridView *m_gridView = nullptr;
    EditorPanel *m_editor = nullptr;
    FilterFrame *m_filters = nullptr;
    CustomerFrame *m_customers = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_listStatus = nullptr;
    QLabel *m_serverStatus = nullptr;
    QToolButton *m_waitingButton = nullptr; // opens the waiting changes, while there are any
    // Wakes the window when the server tells of a colleague's save.
    QSocketNotifier *m_serverNotifier = nullptr;
    void watchServer();
    bool m_onServer = false;
    QTimer *m_catchUpTimer = nullptr;
    // Connected again while an alert, the editor or start-up was in the way:
    // the list is filled once they are done.
    bool m_fillWhenFree = false;
    QTimer *m_searchTimer = nullptr;
    QString m_listedCustomerKey; // what the list was last filled for
    QPointer<QWidget> m_focusBeforeEditor;
    QString m_rowBeforeEditor; // the row's reference
    int m_gridRowBeforeEditor = 0;
    int m_columnBeforeEditor = 0;
    PipelineChart *m_chart = nullptr;
    BoardWindow *m_board = nullptr;
    std::unique_ptr<StageSettings> m_stages;
    std::unique_ptr<LastChanges> m_lastChanges;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    QFrame *m_bottom = nullptr;
    QPushButton *m_buttons[3] = {};
    QMenu *m_columnsMenu = nullptr;
    QMenu *m_overlayMenu = nullptr;
    QAction *m_ascending = nullptr;
    QAction *m_descending = nullptr;
    QList<QAction *> m_columnActions;
    MainLayout m_layout;
    bool m_activated = false;
    bool m_shutDown = false;
    bool m_allClientsSpent = false; // greys as the focus leaves it
    QStringList m_damagedFiles; // told once, until a read succeeds again
    // What the last delete removed, for Undo Delete: until another change.
    QList<QPair<QString, OpportunityRecord>> m_deleted;
    QAction *m_undoDelete = nullptr;
    QAction *m_reopenDropped = nullptr;
    QAction *m_restoreDeleted = nullptr;
    // The folder's file keeps a history and may be written.
    bool canRestoreDeleted();
    QAction *m_handOver = nullptr;
    // A manager on a folder whose opportunities have owners, who may write.
    bool canHandOver() const;
    // Shortcuts of the menus locked while the editor is open, locked with them.
    QList<QAction *> m_lockedShortcuts;
    void setUndoable(QList<QPair<QString, OpportunityRecord>> deleted);
};
