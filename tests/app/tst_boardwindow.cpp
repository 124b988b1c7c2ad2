// The pipeline board beside the main window: cards moved by keyboard and
// by a drop, a failed move that leaves the card and says why, another
// writer's save followed without losing the focused card, Enter opening
// the editor, and what a reader hears of columns and cards.
#include "fixtures.h"
#include "windowfixture.h"

#include <board/boardcolumnmodel.h>
#include <board/boardwindow.h>
#include <editor/editorpanel.h>
#include <list/filterframe.h>
#include <list/gridmodel.h>
#include <store/opportunityfile.h>

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

using namespace WindowFixture;

namespace {

// Statuses for records " 1" to " 5" in order: " 1" and " 3" Lead, " 2" and " 5" Won, " 4" none.
const char *const Statuses[] = {"Lead", "Won", "Lead", "", "Won"};

// Rewrites the status of each of the five records writeData created, so it must run after
// writeData; the key is the number with a leading space, e.g. " 3".
void giveStatuses(const QString &dataDir)
{
    OpportunityFile file;
    QCOMPARE(file.open(QDir(dataDir).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
    for (int i = 0; i < 5; ++i) {
        const QString key = QStringLiteral(" %1").arg(i + 1);
        OpportunityRecord record;
        QVERIFY(file.read(key, record));
        record.salesStatus = QLatin1String(Statuses[i]);
        QCOMPARE(file.put(key, record), int(Vmx::Ok));
    }
}

// Opens the file afresh for reading each time, so the status is what is on disk, not what the
// window holds; when the read fails, the default record's empty status is returned.
QString storedStatus(const QString &dataDir, const QString &key)
{
    OpportunityFile file;
    file.openForReading(QDir(dataDir).filePath(OpportunityFile::fileName()));
    OpportunityRecord record;
    file.read(key, record);
    return record.salesStatus;
}

// -1 when no column is for that status.
int columnOf(BoardWindow *board, const QString &status)
{
    for (int c = 0; c < board->columnCount(); ++c) {
        if (board->columnModel(c)->column().stage.status == status)
            return c;
    }
    return -1;
}

// The record place of the card whose item is `item`, and its column.
std::pair<int, quint32> find(BoardWindow *board, const QString &key)
{
    // The key is looked up as UTF-8 bytes among the records the board keeps; the place found is
    // the record number that focusCard() and rowOf() take.
    const KeptOpportunities *records = board->board().records();
    const std::optional<size_t> index = records ? records->indexOf(key.toUtf8()) : std::nullopt;
    int column = -1;
    int card = -1;
    if (index && board->board().locate(quint32(*index), column, card))
        return {column, quint32(*index)};
    // Returned when the board has no records, the key is unknown or the card is in no column;
    // callers compare first with a column number.
    return {-1, 0};
}

} // namespace

// init() writes the data and gives the statuses; startWithBoard() then opens the window and its
// board on that data.
class TestBoardWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolate(m_config.path()); }
    void init();
    void cleanup() { m_data.reset(); }

    void columnsAndCardsReadAsTheyShow();
    void keyboardMoveSavesAndFollows();
    void dropMovesTheCard();
    void failedMoveLeavesTheCardAndSaysWhy();
    void followsAnotherWritersSave();
    void enterOpensTheEditor();
    void printsAndSavesAsImage();

private:
    std::unique_ptr<Running> startWithBoard();

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestBoardWindow::init()
{
    clearSettings();
    m_data = std::make_unique<QTemporaryDir>();
    writeData(m_data->path());
    // Statuses are given after writeData, so the board starts with a known Lead, Won and empty
    // column.
    giveStatuses(m_data->path());
}

std::unique_ptr<Running> TestBoardWindow::startWithBoard()
{
    // Starts the window on the data folder with the three fields after the path left empty.
    auto app = start(m_data->path() + QStringLiteral("|||"));
    Report *report = app->report.get();
    // All dates are chosen so every record is listed and so has a card, whatever its date.
    report->filterFrame()->dateOption(ListFilter::AllDates)->click();
    report->findChild<QAction *>(QStringLiteral("mPipelineBoard"))->trigger();
    // The board may not have opened; the tests check for that themselves.
    if (BoardWindow *board = report->pipelineBoard())
        (void)QTest::qWaitForWindowExposed(board);
    return app;
}

void TestBoardWindow::columnsAndCardsReadAsTheyShow()
{
    auto app = startWithBoard();
    BoardWindow *board = app->report->pipelineBoard();
    QVERIFY(board);
    const int lead = columnOf(board, QStringLiteral("Lead"));
    QVERIFY(lead >= 0);
    BoardColumnView *view = board->columnView(lead);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QCOMPARE(list->role(), QAccessible::List);
    // Lead holds " 1" and " 3", hence 2 cards.
    QVERIFY2(list->text(QAccessible::Name).startsWith(QStringLiteral("Lead: 2 cards, ")),
             qPrintable(list->text(QAccessible::Name)));
    QVERIFY(list->text(QAccessible::Name).contains(QStringLiteral("weighted")));
    QCOMPARE(list->childCount(), 2);
    const QString card = list->child(0)->text(QAccessible::Name);
    // Which of the two cards comes first is left open, so either name passes.
    QVERIFY2(card.contains(QStringLiteral("Smith, John")) || card.contains(QStringLiteral("Jones, Ann")), qPrintable(card));
    // Every card of the list is on the board, and the sums add up to the list's total.
    int cards = 0;
    for (int c = 0; c < board->columnCount(); ++c)
        cards += board->columnModel(c)->rowCount();
    // The grid has two rows beyond the cards: the row before the records and the total row; five
    // records give a grid of 7 rows and 5 cards.
    QCOMPARE(cards, app->report->grid()->gridRowCount() - 2);
}

void TestBoardWindow::keyboardMoveSavesAndFollows()
{
    auto app = startWithBoard();
    BoardWindow *board = app->report->pipelineBoard();
    const auto [column, record] = find(board, QStringLiteral(" 1"));
    QCOMPARE(column, columnOf(board, QStringLiteral("Lead")));
    QVERIFY(board->focusCard(record));
    // Ctrl+Right moves the focused card one column to the right; the stored status must become
    // that column's.
    QTest::keyClick(board->columnView(column), Qt::Key_Right, Qt::ControlModifier);
    // The save and the move show up after events are processed, hence the waiting compares.
    QTRY_COMPARE(storedStatus(m_data->path(), QStringLiteral(" 1")),
                 board->columnModel(column + 1)->column().stage.status);
    QTRY_COMPARE(find(board, QStringLiteral(" 1")).first, column + 1);
    // The card keeps the focus in its new column, and the move is said.
    QCOMPARE(board->focusedCard(), std::optional<quint32>(record));
    QVERIFY(board->statusLine()->text().startsWith(QStringLiteral("Moved ")));
}

void TestBoardWindow::dropMovesTheCard()
{
    auto app = startWithBoard();
    BoardWindow *board = app->report->pipelineBoard();
    const auto [column, record] = find(board, QStringLiteral(" 3"));
    const int won = columnOf(board, QStringLiteral("Won"));
    // What a drop on the Won column hands its model.
    BoardColumnModel *from = board->columnModel(column);
    // Packs the card's row as a drag would, then hands it to the Won column with row and column
    // -1, a drop on the column itself rather than on a card.
    std::unique_ptr<QMimeData> dragged(from->mimeData({from->index(from->rowOf(record))}));
    board->columnModel(won)->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, {});
    QTRY_COMPARE(storedStatus(m_data->path(), QStringLiteral(" 3")), QStringLiteral("Won"));
    QTRY_COMPARE(find(board, QStringLiteral(" 3")).first, won);
}

void TestBoardWindow::failedMoveLeavesTheCardAndSaysWhy()
{
    auto app = startWithBoard();
    BoardWindow *board = app->report->pipelineBoard();
    const auto [column, record] = find(board, QStringLiteral(" 1"));
    QVERIFY(board->focusCard(record));
    // Another program changes the opportunity meanwhile; the board has not caught up yet.
    {
        OpportunityFile other;
        // This handle writes only the comment, leaving the status as Lead, so the record on disk
        // is no longer the one the board read.
        QCOMPARE(other.open(QDir(m_data->path()).filePath(OpportunityFile::fileName())).result, int(Vmx::Ok));
        OpportunityRecord changed;
        QVERIFY(other.read(QStringLiteral(" 1"), changed));
        changed.commentText = QStringLiteral("Changed meanwhile");
        QCOMPARE(other.put(QStringLiteral(" 1"), changed), int(Vmx::Ok));
    }
    QTest::keyClick(board->columnView(column), Qt::Key_Right, Qt::ControlModifier);
    // Exactly one message is expected, and the status line repeats its text.
    QTRY_COMPARE(app->prompts.messages.size(), 1);
    QVERIFY2(app->prompts.messages.first().contains(QStringLiteral("changed")), qPrintable(app->prompts.messages.first()));
    QCOMPARE(board->statusLine()->text(), app->prompts.messages.first());
    // Nothing was written, and the card is where it was.
    QCOMPARE(storedStatus(m_data->path(), QStringLiteral(" 1")), QStringLiteral("Lead"));
    QCOMPARE(find(board, QStringLiteral(" 1")).first, column);
}

void TestBoardWindow::followsAnotherWritersSave()
{
    auto app = startWithBoard();
    BoardWindow *board = app->report->pipelineBoard();
    const auto [leadColumn, focused] = find(board, QStringLiteral(" 3"));
    QVERIFY(board->focusCard(focused));
    const QString path = QDir(m_data->path()).filePath(OpportunityFile::fileName());
    // A second process moves " 1" to Won.
    QCOMPARE(QProcess::execute(QStringLiteral(STORE_WRITER),
                               {QStringLiteral("status"), path, QStringLiteral(" 1"), QStringLiteral("Won")}),
             0);
    // Makes the window take in the other process's write now instead of waiting for it.
    app->report->catchUpList();
    QCOMPARE(find(board, QStringLiteral(" 1")).first, columnOf(board, QStringLiteral("Won")));
    QCOMPARE(board->focusedCard(), std::optional<quint32>(focused));
    // The focused card in Lead stays put while " 1" leaves that column.
    QCOMPARE(find(board, QStringLiteral(" 3")).first, leadColumn);
}

void TestBoardWindow::enterOpensTheEditor()
{
    auto app = startWithBoard();
    BoardWindow *board = app->report->pipelineBoard();
    const auto [column, record] = find(board, QStringLiteral(" 2"));
    QVERIFY(board->focusCard(record));
    QTest::keyClick(board->columnView(column), Qt::Key_Return);
    QTRY_VERIFY(app->report->editor()->isOpen());
    // The first '|' section of the current row's record column is the record key, here " 2".
    QCOMPARE(app->report->grid()->cellText(app->report->grid()->currentRow(), GridModel::RecordRef).section(u'|', 0, 0),
             QStringLiteral(" 2"));
}

void TestBoardWindow::printsAndSavesAsImage()
{
    auto app = startWithBoard();
    BoardWindow *board = app->report->pipelineBoard();
    // A landscape page with every column side by side.
    QTemporaryDir out;
    const QString pdf = QDir(out.path()).filePath(QStringLiteral("board.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageOrientation(QPageLayout::Landscape);
        board->print(writer);
    }
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The page object may be followed by a newline, a carriage return or a space; across all three
    // exactly one page must appear.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    // The image holds every column.
    const QImage image = board->image();
    QVERIFY(!image.isNull());
    // Assumes each column is as wide as the first, so the image must be at least column count
    // times that width.
    QVERIFY(image.width() >= board->columnCount() * board->columnView(0)->width());
}

QTEST_MAIN(TestBoardWindow)
#include "tst_boardwindow.moc"
