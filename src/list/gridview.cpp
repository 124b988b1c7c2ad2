#include "gridview.h"

#include "gridaccessible.h"
#include "recordcells.h"

#include <common/dateformats.h>
#include <common/money.h>
#include <common/twips.h>

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Past this many rows, a change of selection is told of the rows in sight.
constexpr int MostRowsTold = 64;

} // namespace

GridView::GridView(GridModel *model, QWidget *parent) : QTableView(parent), m_grid(model)
{
    setObjectName(tr("Grid"));
    GridAccessible::install();
    setAccessibleName(tr("Grid"));
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the next control, as everywhere else in the
    // window; the arrow keys move between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    // Fixed row heights: a 100,000-row list must not measure every row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);

    for (int c = 0; c < m_grid->columnCount(); ++c)
        applyColumn(c);
    connect(model, &GridModel::columnStateChanged, this, &GridView::applyColumn);
    connect(model, &GridModel::currentCellChanged, this, &GridView::showCurrentCell);
    // Rows another program's change puts in or takes out move the current
    // cell with them: the user did not move, and a reader hears nothing.
    for (auto about : {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved})
        connect(model, about, this, [this] { m_applying = true; });
    for (auto done : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, done, this, [this] { m_applying = false; });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < m_grid->columnCount(); ++c)
            applyColumn(c);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int pixels) {
                if (!m_applying && !m_grid->isColumnHidden(column) && pixels > 0)
                    m_grid->setColumnWidth(column, Twips::fromPixelsX(this, pixels));
            });
    // A press on a caption makes its column current, then counts as a press on
    // row 0. The header reports left presses only: the others are taken below.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, &GridView::captionPressed);
    horizontalHeader()->viewport()->installEventFilter(this);
}

void GridView::captionPressed(int column)
{
    m_grid->setCurrentCell(m_grid->currentRow(), column);
    Q_EMIT gridPressed(0, column);
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const int column = horizontalHeader()->logicalIndexAt(press->position().toPoint());
        if (press->button() != Qt::LeftButton && column >= 0) {
            captionPressed(column);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void GridView::applyColumn(int column)
{
    m_applying = true;
    setColumnHidden(column, m_grid->isColumnHidden(column));
    if (!m_grid->isColumnHidden(column))
        setColumnWidth(column, Twips::toPixelsX(this, m_grid->columnWidth(column)));
    m_applying = false;
    if (m_grid->isColumnHidden(column) && currentIndex().column() == column)
        showCurrentCell();
}

int GridView::shownColumnNear(int column) const
{
    const QHeaderView *header = horizontalHeader();
    const int visual = header->visualIndex(column);
    if (visual < 0)
        return -1;
    auto shown = [this, header](int at) {
        const int c = header->logicalIndex(at);
        return c != GridModel::RecordRef && !isColumnHidden(c) ? c : -1;
    };
    for (int step = 0; step < header->count(); ++step) {
        for (const int at : {visual - step, visual + step}) {
            if (at >= 0 && at < header->count() && shown(at) >= 0)
                return shown(at);
        }
    }
    return -1;
}

void GridView::showCurrentCell()
{
    // A hidden column cannot hold the cursor: a shown one beside it stands in.
    const int column = shownColumnNear(m_grid->currentColumn());
    const QModelIndex index = model()->index(m_grid->currentRow() - 1, column >= 0 ? column : m_grid->currentColumn());
    if (index.isValid() && index != currentIndex()) {
        // The list moved its current cell itself (a sort, a refresh): the
        // view stays where the user had scrolled it, and a screen reader is
        // not sent there (currentChanged below).
        m_applying = true;
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        setAutoScroll(true);
        m_applying = false;
    }
}

void GridView::tellReader(QAccessible::Event type, const QModelIndex &index)
{
    if (!QAccessible::isActive())
        return;
    const int child = GridAccessible::childIndex(this, index);
    if (child < 0)
        return;
    QAccessibleEvent event(this, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void GridView::moveTo(int gridRow, int column)
{
    const int shown = shownColumnNear(column);
    const QModelIndex index = model()->index(gridRow - 1, shown >= 0 ? shown : column);
    if (!index.isValid())
        return;
    const bool told = hasFocus();
    const bool moving = index != currentIndex();
    m_applying = !told;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_applying = false;
    m_grid->setCurrentCell(gridRow, column);
    if (told && !moving)
        tellReader(QAccessible::Focus, index);
    scrollTo(index);
}

void GridView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // The grid's own focus is told to a reader after this; the cell the
    // keyboard is on follows it, so that the cell is what the reader says.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus())
                tellReader(QAccessible::Focus, currentIndex());
        },
        Qt::QueuedConnection);
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // QTableView's own would tell the reader of the cell by its count of
    // children, which has the hidden columns; the grid's has not. A cell made
    // current by the list itself (a refresh, a sort) is not where the user
    // moved: telling of it would take a reader's attention away.
    if (!m_applying)
        tellReader(QAccessible::Focus, current);
    QAbstractItemView::currentChanged(current, previous);
    if (!m_applying && current.isValid())
        m_grid->setCurrentCell(current.row() + 1, current.column());
}

void GridView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // A row is told of by each of its shown cells. Of a selection of very
    // many rows (Ctrl+Shift+End on a long list), the rows in sight and the
    // current one are told; a reader asks the table for the rest.
    if (QAccessible::isActive()) {
        const int firstInSight = rowAt(0);
        const int lastInSight = rowAt(viewport()->height() - 1) < 0 ? model()->rowCount() - 1
                                                                     : rowAt(viewport()->height() - 1);
        auto tell = [&](QAccessible::Event type, const QItemSelection &selection) {
            int told = 0;
            for (const QItemSelectionRange &range : selection) {
                for (int row = range.top(); row <= range.bottom(); ++row) {
                    const bool inSight = row >= firstInSight && row <= lastInSight;
                    if (told >= MostRowsTold && !inSight && row != currentIndex().row())
                        continue;
                    ++told;
                    for (int column = range.left(); column <= range.right(); ++column)
                        tellReader(type, model()->index(row, column));
                }
            }
        };
        tell(QAccessible::SelectionAdd, selected);
        tell(QAccessible::SelectionRemove, deselected);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        m_grid->setCurrentCell(index.row() + 1, index.column());
        Q_EMIT gridPressed(index.row() + 1, index.column());
    }
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        Q_EMIT deletePressed();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (modifiers == Qt::NoModifier) {
            Q_EMIT openPressed();
            return;
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Ctrl+Tab leaves a control that could keep Tab for itself, as in
        // the desktop's own toolkits.
        if (modifiers & Qt::ControlModifier && !(modifiers & Qt::AltModifier)) {
            focusNextPrevChild(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A jump down (Ctrl+End, Page Down) stops on the last opportunity: the
    // total row is reached by going on from there, never passed through to
    // with data rows still selected above.
    QModelIndex target = QTableView::moveCursor(action, modifiers);
    const int totalRow = model()->rowCount() - 1;
    const int lastData = totalRow - 1;
    const QModelIndex current = currentIndex();
    if (target.isValid() && target.row() == totalRow && lastData >= 0 && current.isValid() && current.row() < lastData)
        target = model()->index(lastData, target.column());
    return target;
}

QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // Ctrl with a moving key would move the current cell alone, away from
    // the selection and often out of sight, where Delete still finds it. The
    // selection moves with the cell instead; Shift still extends it.
    if (event && event->type() == QEvent::KeyPress && selectionMode() == ExtendedSelection) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (key->modifiers() & Qt::ControlModifier) {
                return (key->modifiers() & Qt::ShiftModifier ? QItemSelectionModel::SelectCurrent
                                                              : QItemSelectionModel::ClearAndSelect)
                       | QItemSelectionModel::Rows;
            }
            break;
        default:
            break;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void GridView::fitDefaultWidths()
{
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics captions = horizontalHeader()->fontMetrics();
    const int padding = cellPadding();
    const QLocale locale;
    constexpr qint64 Largest = 99999999900; // 9,999,999.99
    // Only a date and the amounts are measured: cut, they would misread.
    // The text columns keep their design widths.
    const std::pair<int, QStringList> measured[] = {
        {GridModel::Date,
         {DateFormats::shortDate(QDate(2026, 12, 28), locale), DateFormats::shortDate(QDate(2026, 9, 30), locale)}},
        {GridModel::UnitPrice, {Money::formatPlain(Largest, locale)}},
        {GridModel::ItemTotal, {Money::formatCurrency(Largest, locale)}},
    };
    for (int c = 1; c < GridModel::MaxColumns; ++c)
        m_grid->setColumnWidth(c, GridModel::designWidth(c));
    for (const auto &[c, samples] : measured) {
        int pixels = captions.horizontalAdvance(m_grid->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (const QString &text : samples)
            pixels = std::max(pixels, cells.horizontalAdvance(text));
        m_grid->setColumnWidth(c, std::max(GridModel::designWidth(c), Twips::fromPixelsX(this, pixels + padding)));
    }
}

int GridView::cellPadding() const
{
    // Room around the text: the cell's margins and the grid line, as the view draws them.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
}

namespace {

// The texts of `column` that may be its widest. A record row's text is one
// per distinct number behind it; of very many distinct amounts, those of the
// most digits are the candidates.
std::vector<QString> candidateTexts(const GridModel &grid, int column)
{
    constexpr size_t MostCandidates = 2048;
    std::vector<QString> texts;
    const RecordCells *cells = grid.cells();
    const bool textIds = RecordCells::valuesAreTextIds(column);
    std::vector<char> seen(cells && textIds ? size_t(cells->records().textCount()) : 0, 0);
    static thread_local std::vector<qint64> values; // kept from call to call (see perRow)
    values.clear();
    const std::vector<GridModel::RowRef> &rows = grid.rowRefs();
    static thread_local std::vector<char> noCells;
    if (!cells)
        noCells.assign(rows.size(), 0);
    const std::vector<char> &isRecord =
        cells ? cells->perRow(rows, char(0), [&](quint32 record, const KeptOpportunity &) {
            const qint64 value = cells->value(record, column);
            if (!textIds)
                values.push_back(value);
            else if (!seen[size_t(value)]++)
                texts.push_back(cells->textOfValue(column, value));
            return char(1);
        })
              : noCells;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!isRecord[i])
            texts.push_back(grid.cellText(int(i) + 1, column));
    }
    if (values.size() > MostCandidates) {
        // The most negative (signs, parentheses) and the largest amounts.
        std::nth_element(values.begin(), values.begin() + MostCandidates / 2, values.end());
        std::nth_element(values.begin() + MostCandidates / 2, values.end() - MostCandidates / 2, values.end());
        values.erase(values.begin() + MostCandidates / 2, values.end() - MostCandidates / 2);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (const qint64 value : values)
        texts.push_back(cells->textOfValue(column, value));
    return texts;
}

// The width of the widest of `texts`. Summing each character's own advance
// bounds a text's width closely and needs no text layout per text; the
// widest by that sum is then measured whole as well, kerning and all.
int widestText(const QFontMetrics &metrics, const std::vector<QString> &texts)
{
    std::array<int, 128> ascii;
    ascii.fill(-1);
    QHash<char16_t, int> others;
    auto advance = [&](QChar ch) {
        const char16_t code = ch.unicode();
        if (code < 128) {
            int &known = ascii[code];
            if (known < 0)
                known = metrics.horizontalAdvance(ch);
            return known;
        }
        auto found = others.constFind(code);
        if (found == others.cend())
            found = others.insert(code, metrics.horizontalAdvance(ch));
        return *found;
    };
    int widest = 0;
    const QString *widestText = nullptr;
    for (const QString &text : texts) {
        int width = 0;
        for (const QChar ch : text)
            width += advance(ch);
        if (width > widest) {
            widest = width;
            widestText = &text;
        }
    }
    if (widestText)
        widest = std::max(widest, metrics.horizontalAdvance(*widestText));
    return widest;
}

} // namespace

void GridView::fitAmountColumns()
{
    const QFontMetrics cells = fontMetrics();
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const QHeaderView *header = horizontalHeader();
    const int captionPadding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const int padding = cellPadding();
    for (const int c : {int(GridModel::Qty), int(GridModel::UnitPrice), int(GridModel::ItemTotal)}) {
        int pixels = header->fontMetrics().horizontalAdvance(GridModel::shownCaption(c)) + captionPadding;
        pixels = std::max(pixels, widestText(cells, candidateTexts(*m_grid, c)) + padding);
        // An emphasised cell of the total row is measured in its bold type.
        const int totalRow = m_grid->gridRowCount() - 1;
        if (m_grid->isBold(totalRow, c))
            pixels = std::max(pixels, bold.horizontalAdvance(m_grid->cellText(totalRow, c)) + padding);
        // Rounded up, so that the width read back in pixels is not a pixel short.
        const int twips = Twips::fromPixelsX(this, pixels + 1);
        if (twips > m_grid->columnWidth(c))
            m_grid->setColumnWidth(c, twips);
    }
}

QList<int> GridView::selectedGridRows() const
{
    QList<int> rows;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row + 1);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
