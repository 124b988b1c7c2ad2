/*
 * Shows the pipeline board as a window of side-by-side columns in a horizontal scroll strip, each
 * a BoardColumnView over its own BoardColumnModel with a rich-text header. showBoard takes each
 * new BoardData and RecordCells; it rebuilds the column widgets only when the column statuses
 * change, and otherwise keeps each column's current card, scroll position and the focused card by
 * record key. User actions (drops, Ctrl+Left/Right, the context menu, Enter, double click) turn
 * into moveRequested or openRequested signals; the window moves and opens nothing itself. Printing
 * and image saving are likewise only requested through signals.
 */
#include "boardwindow.h"

#include "boardcolumnmodel.h"

#include <common/money.h>
#include <list/recordcells.h>

#include <QAccessible>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Both the fixed width of each column frame and, less 24 pixels, the card width the delegate asks
// for.
constexpr int ColumnWidth = 230;

// A card: customer, item, amount and sale date, and its marks as a symbol
// and a word besides their colour.
class CardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Four text lines plus 14 pixels: the box inset of 2 above and below and the text inset of 4
    // above and below take 12. Example: a 15-pixel font gives cards 74 high.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(ColumnWidth - 24, option.fontMetrics.height() * 4 + 14);
    }

    // The painter state is saved and restored so the pens, brushes and fonts set here do not leak
    // into the view's other painting. Lines, top to bottom: bold customer, item, amount at left
    // with the date at right on the same line, then the marks.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QRect box = option.rect.adjusted(3, 2, -3, -2);
        // The focused card gets a 2-pixel outline, others 1 pixel; a selected card is filled with
        // a lightened highlight colour.
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->setPen(QPen(selected ? palette.highlight().color() : palette.mid().color(),
                             option.state & QStyle::State_HasFocus ? 2 : 1));
        painter->setBrush(selected ? palette.highlight().color().lighter(180) : palette.base().color());
        painter->drawRoundedRect(box, 4, 4);
        const int line = option.fontMetrics.height();
        QRect text = box.adjusted(6, 4, -6, -4);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setPen(palette.text().color());
        painter->setFont(bold);
        painter->drawText(QRect(text.topLeft(), QSize(text.width(), line)), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(BoardColumnModel::CustomerRole).toString(),
                                                        Qt::ElideRight, text.width()));
        painter->setFont(option.font);
        text.translate(0, line);
        painter->drawText(QRect(text.topLeft(), QSize(text.width(), line)), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(BoardColumnModel::ItemRole).toString(),
                                                        Qt::ElideRight, text.width()));
        text.translate(0, line);
        const QRect third(text.topLeft(), QSize(text.width(), line));
        painter->drawText(third, Qt::AlignLeft | Qt::AlignVCenter, index.data(BoardColumnModel::AmountRole).toString());
        painter->drawText(third, Qt::AlignRight | Qt::AlignVCenter, index.data(BoardColumnModel::DateRole).toString());
        text.translate(0, line);
        const int marks = index.data(BoardColumnModel::MarksRole).toInt();
        if (marks) {
            QStringList words;
            if (marks & BoardData::Overdue)
                words << QStringLiteral("\u26A0 ") + BoardColumnModel::tr("Overdue");
            if (marks & BoardData::Stale)
                words << QStringLiteral("\u23F8 ") + BoardColumnModel::tr("Stale");
            // A card both overdue and stale takes the overdue colour.
            painter->setPen(marks & BoardData::Overdue ? QColor(0xb0, 0x1c, 0x1c) : QColor(0x8a, 0x5a, 0x00));
            painter->setFont(bold);
            painter->drawText(QRect(text.topLeft(), QSize(text.width(), line)), Qt::AlignLeft | Qt::AlignVCenter,
                              words.join(QLatin1String("  ")));
        }
        painter->restore();
    }
};

// The status is HTML-escaped because the header label shows rich text; the counts and formatted
// sums are put in as they are.
QString headerText(const BoardData::Column &column)
{
    const QLocale locale;
    return BoardWindow::tr("<b>%1</b> (%2)<br>%3<br>weighted %4 at %5%")
        .arg(BoardColumnModel::statusCaption(column.stage.status).toHtmlEscaped())
        .arg(column.count)
        .arg(Money::formatCurrency(column.sum, locale), Money::formatCurrency(column.weighted, locale))
        .arg(column.stage.probability);
}

} // namespace

// Uniform item sizes let the view size every row from one size hint. Drags and drops both default
// to a move, matching the model's supported actions.
BoardColumnView::BoardColumnView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new CardDelegate(this));
}

// Left and Right never reach QListView: with Ctrl they ask to move the current card to a
// neighbouring column, without it to step the focus to one. Enter opens only when there is a
// current card.
void BoardColumnView::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int by = event->key() == Qt::Key_Left ? -1 : 1;
        if (ctrl)
            Q_EMIT moveCard(by);
        else
            Q_EMIT stepColumn(by);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (currentIndex().isValid())
            Q_EMIT openCard();
        return;
    case Qt::Key_F10:
        // Plain F10 goes to the default handling; Shift+F10 acts like the Menu key.
        if (!(event->modifiers() & Qt::ShiftModifier))
            break;
        [[fallthrough]];
    case Qt::Key_Menu:
        // The menu is anchored at the centre of the current card, mapped from the viewport to
        // screen coordinates.
        if (currentIndex().isValid())
            Q_EMIT menuAsked(viewport()->mapToGlobal(visualRect(currentIndex()).center()));
        return;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

// A mouse click uses the card under the pointer, a keyboard request the current card. The card is
// made current first because showMenu reads the view's current index.
void BoardColumnView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!at.isValid())
        return;
    setCurrentIndex(at);
    Q_EMIT menuAsked(event->globalPos());
}

BoardWindow::BoardWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmBoard"));
    setWindowTitle(tr("Pipeline Board"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QMenuBar(this);
    QMenu *file = bar->addMenu(tr("&File"));
    QAction *print = file->addAction(tr("&Print..."));
    print->setObjectName(QStringLiteral("mBoardPrint"));
    print->setShortcut(QKeySequence::Print);
    // Queued: the request is emitted from the event loop after the action's trigger has returned.
    connect(print, &QAction::triggered, this, &BoardWindow::printRequested, Qt::QueuedConnection);
    QAction *image = file->addAction(tr("Save as &Image..."));
    image->setObjectName(QStringLiteral("mBoardImage"));
    connect(image, &QAction::triggered, this, &BoardWindow::saveImageRequested, Qt::QueuedConnection);
    file->addSeparator();
    QAction *close = file->addAction(tr("&Close"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    layout->setMenuBar(bar);

    auto *top = new QHBoxLayout;
    m_markedOnly = new QCheckBox(tr("Only &overdue and stale"), this);
    m_markedOnly->setObjectName(QStringLiteral("chkBoardMarked"));
    connect(m_markedOnly, &QCheckBox::toggled, this, &BoardWindow::onlyMarkedChanged);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("lblBoardTotals"));
    top->addWidget(m_markedOnly);
    top->addStretch();
    top->addWidget(m_totals);
    layout->addLayout(top);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_strip = new QWidget;
    m_stripLayout = new QHBoxLayout(m_strip);
    m_stripLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last; columns are inserted in front of it, so they pack to the left.
    m_stripLayout->addStretch();
    m_scroll->setWidget(m_strip);
    layout->addWidget(m_scroll, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblBoardStatus"));
    layout->addWidget(m_status);
    resize(1000, 640);
}

BoardWindow::~BoardWindow() = default;

bool BoardWindow::onlyMarked() const
{
    return m_markedOnly->isChecked();
}

// Returns nullptr for any index outside the shown columns.
BoardColumnView *BoardWindow::columnView(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[size_t(column)].view : nullptr;
}

BoardColumnModel *BoardWindow::columnModel(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[size_t(column)].model : nullptr;
}

// The column a view sits in at the moment, or -1 when no shown column owns it.
int BoardWindow::columnOfView(const QObject *view) const
{
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].view == view)
            return int(c);
    }
    return -1;
}

// Only a view that has keyboard focus and a current card counts; the first such view gives the
// card's record place.
std::optional<quint32> BoardWindow::focusedCard() const
{
    for (const ColumnParts &parts : m_columns) {
        if (parts.view->hasFocus() && parts.view->currentIndex().isValid())
            return parts.view->currentIndex().data(BoardColumnModel::RecordRole).toUInt();
    }
    return std::nullopt;
}

// Goes to the first column whose model shows the record. Other columns lose their selection, the
// strip scrolls to the column and the view to the card, and the view takes focus. Returns false
// when no column shows the record.
bool BoardWindow::focusCard(quint32 record)
{
    for (const ColumnParts &parts : m_columns) {
        const int row = parts.model->rowOf(record);
        if (row < 0)
            continue;
        for (const ColumnParts &other : m_columns) {
            if (other.view != parts.view)
                other.view->clearSelection();
        }
        const QModelIndex index = parts.model->index(row);
        parts.view->setCurrentIndex(index);
        m_scroll->ensureWidgetVisible(parts.frame);
        parts.view->scrollTo(index);
        parts.view->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void BoardWindow::rebuildColumns(const std::vector<BoardData::Column> &columns)
{
    // Deleting a frame also deletes its header, its view and the model parented to the view,
    // together with their connections.
    for (ColumnParts &parts : m_columns)
        delete parts.frame;
    m_columns.clear();
    for (size_t c = 0; c < columns.size(); ++c) {
        ColumnParts parts;
        parts.frame = new QWidget(m_strip);
        parts.frame->setFixedWidth(ColumnWidth);
        auto *layout = new QVBoxLayout(parts.frame);
        layout->setContentsMargins(2, 2, 2, 2);
        parts.header = new QLabel(parts.frame);
        parts.header->setTextFormat(Qt::RichText);
        parts.view = new BoardColumnView(parts.frame);
        parts.view->setObjectName(QStringLiteral("lstBoardColumn%1").arg(c));
        // The header label names the list as its buddy.
        parts.header->setBuddy(parts.view);
        parts.model = new BoardColumnModel(parts.view);
        parts.view->setModel(parts.model);
        layout->addWidget(parts.header);
        layout->addWidget(parts.view, 1);
        m_stripLayout->insertWidget(int(c), parts.frame);
        // A drop asks to move the record to this column's status as it stands when the drop
        // happens.
        connect(parts.model, &BoardColumnModel::cardDropped, this, [this, view = parts.view](quint32 record) {
            const int column = columnOfView(view);
            if (column >= 0)
                Q_EMIT moveRequested(record, m_columns[size_t(column)].model->column().stage.status);
        });
        connect(parts.view, &BoardColumnView::stepColumn, this, [this, view = parts.view](int by) {
            // Steps by `by` columns at a time, skipping empty ones; with no column left in that
            // direction nothing changes.
            const int from = columnOfView(view);
            // The neighbour with cards, at about the same height.
            for (int c = from + by; c >= 0 && c < columnCount(); c += by) {
                BoardColumnView *next = m_columns[size_t(c)].view;
                if (next->model()->rowCount() == 0)
                    continue;
                if (!next->currentIndex().isValid()) {
                    // A column without a current card gets the row nearest the one left. Example:
                    // leaving row 7 for a column of 3 cards lands on row 2; with no current row
                    // here, -1 becomes row 0.
                    const int row = std::min(view->currentIndex().row(), next->model()->rowCount() - 1);
                    next->setCurrentIndex(next->model()->index(std::max(row, 0), 0));
                }
                // One card is marked on the board: the one in focus.
                view->clearSelection();
                next->selectionModel()->select(next->currentIndex(), QItemSelectionModel::ClearAndSelect);
                next->setFocus(Qt::TabFocusReason);
                m_scroll->ensureWidgetVisible(m_columns[size_t(c)].frame);
                return;
            }
        });
        connect(parts.view, &BoardColumnView::moveCard, this,
                [this, view = parts.view](int by) { moveFocused(columnOfView(view), by); });
        connect(parts.view, &BoardColumnView::openCard, this, [this, view = parts.view] {
            Q_EMIT openRequested(view->currentIndex().data(BoardColumnModel::RecordRole).toUInt());
        });
        connect(parts.view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            Q_EMIT openRequested(index.data(BoardColumnModel::RecordRole).toUInt());
        });
        connect(parts.view, &BoardColumnView::menuAsked, this,
                [this, view = parts.view](const QPoint &global) { showMenu(columnOfView(view), global); });
        m_columns.push_back(parts);
    }
    // Tab runs through the columns from left to right.
    for (size_t c = 1; c < m_columns.size(); ++c)
        QWidget::setTabOrder(m_columns[c - 1].view, m_columns[c].view);
}

// keyOf reads record places through the cells shown so far (m_cells), recordOf through the
// incoming `cells`, so a key taken before the update finds the same record after it. m_cells must
// therefore be replaced only after every key has been taken.
void BoardWindow::showBoard(std::shared_ptr<const BoardData> data, std::shared_ptr<const RecordCells> cells)
{
    // Cards are found again by their record keys: a whole read of the
    // records places them anew.
    auto keyOf = [this](quint32 record) -> QByteArray {
        if (!m_cells || !m_cells->holds(record))
            return {};
        const KeptOpportunities &records = m_cells->records();
        return records.key(records.records()[record]).toByteArray();
    };
    auto recordOf = [&cells](const QByteArray &key) -> std::optional<quint32> {
        if (key.isEmpty() || !cells)
            return std::nullopt;
        const std::optional<size_t> index = cells->records().indexOf(key);
        return index ? std::optional<quint32>(quint32(*index)) : std::nullopt;
    };
    const std::optional<quint32> wasFocused = focusedCard();
    const QByteArray focused = wasFocused ? keyOf(*wasFocused) : QByteArray();
    // Columns count as the same only when their number and each position's status match; then the
    // widgets are kept and only the models are refilled.
    bool sameColumns = m_columns.size() == data->columns().size();
    for (size_t c = 0; sameColumns && c < m_columns.size(); ++c)
        sameColumns = m_columns[c].model->column().stage.status == data->columns()[c].stage.status;
    // Scroll positions and current cards are taken before setColumn, since a model reset loses
    // both.
    std::vector<int> scrolled;
    std::vector<QByteArray> current;
    for (const ColumnParts &parts : m_columns) {
        scrolled.push_back(parts.view->verticalScrollBar()->value());
        const QModelIndex index = parts.view->currentIndex();
        current.push_back(index.isValid() ? keyOf(index.data(BoardColumnModel::RecordRole).toUInt()) : QByteArray());
    }
    const int across = m_scroll->horizontalScrollBar()->value();
    if (!sameColumns)
        rebuildColumns(data->columns());
    m_data = data;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        ColumnParts &parts = m_columns[c];
        parts.model->setColumn(data, int(c), cells);
        updateHeader(int(c));
        // Rebuilt columns start fresh; only the horizontal scroll and the focused card are carried
        // over to them.
        if (!sameColumns)
            continue;
        // What the user looked at stays where it was.
        if (const std::optional<quint32> record = recordOf(current[c]); record && !parts.view->currentIndex().isValid()) {
            const int row = parts.model->rowOf(*record);
            if (row >= 0)
                parts.view->selectionModel()->setCurrentIndex(parts.model->index(row), QItemSelectionModel::NoUpdate);
        }
        parts.view->verticalScrollBar()->setValue(scrolled[c]);
    }
    m_cells = cells;
    m_scroll->horizontalScrollBar()->setValue(across);
    // The focused card keeps the focus, in its new column after a move.
    if (const std::optional<quint32> record = recordOf(focused); record && !focusedCard())
        focusCard(*record);
    const QLocale locale;
    m_totals->setText(tr("Total %1, weighted %2")
                          .arg(Money::formatCurrency(data->total(), locale), Money::formatCurrency(data->weightedTotal(), locale)));
}

// The header text and the accessible name come from the same column data; the name is set on both
// view and header, and only when it differs from the view's present name.
void BoardWindow::updateHeader(int column)
{
    ColumnParts &parts = m_columns[size_t(column)];
    parts.header->setText(headerText(parts.model->column()));
    // A reader hears the column as a list named by its status, count and sums.
    const QString name = parts.model->columnName();
    if (parts.view->accessibleName() != name) {
        parts.view->setAccessibleName(name);
        parts.header->setAccessibleName(name);
    }
}

// Asks to move the current card of `column` to the column `by` places away; nothing happens at
// either end of the board or without a current card.
void BoardWindow::moveFocused(int column, int by)
{
    if (column < 0)
        return;
    const QModelIndex index = m_columns[size_t(column)].view->currentIndex();
    const int to = column + by;
    if (!index.isValid() || to < 0 || to >= columnCount())
        return;
    Q_EMIT moveRequested(index.data(BoardColumnModel::RecordRole).toUInt(),
                         m_columns[size_t(to)].model->column().stage.status);
}

// The record is taken when the menu opens. Move to lists every column by its status, with the
// card's own column disabled; exec blocks until the menu closes.
void BoardWindow::showMenu(int column, const QPoint &global)
{
    if (column < 0)
        return;
    const QModelIndex index = m_columns[size_t(column)].view->currentIndex();
    if (!index.isValid())
        return;
    const quint32 record = index.data(BoardColumnModel::RecordRole).toUInt();
    QMenu menu(this);
    menu.addAction(tr("&Open"), this, [this, record] { Q_EMIT openRequested(record); });
    QMenu *moveTo = menu.addMenu(tr("&Move to"));
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const QString status = m_columns[c].model->column().stage.status;
        QAction *item = moveTo->addAction(BoardColumnModel::statusCaption(status));
        item->setEnabled(int(c) != column);
        connect(item, &QAction::triggered, this, [this, record, status] { Q_EMIT moveRequested(record, status); });
    }
    menu.exec(global);
}

// Besides showing the text, raises a name-change accessibility event on the status label so
// assistive tools can pick it up.
void BoardWindow::say(const QString &text)
{
    m_status->setText(text);
    QAccessibleEvent told(m_status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&told);
}

QImage BoardWindow::image() const
{
    // Grabs the column strip alone, so the menu bar, the totals and the status line are left out.
    return m_strip->grab().toImage();
}

// Shrinks the window to fit the available screen area, then places it 40 pixels below and right of
// the owner's frame corner, clamped to lie wholly on that screen. Example: an area 1920 wide at x
// 0, a window 1000 wide and an owner at x 1500 give x 1540, clamped to 920.
void BoardWindow::placeBeside(const QWidget *owner)
{
    const QScreen *screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    resize(size().boundedTo(area.size()));
    // Below-right of the owner's corner, wholly on its screen.
    QPoint at = owner ? owner->frameGeometry().topLeft() + QPoint(40, 40) : area.topLeft();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    move(at);
}
