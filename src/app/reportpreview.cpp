/*
 * Shows a laid-out report as a print preview, drawing only the page in view. Every way of changing
 * page ends in showPage: the buttons, the spin box, the keys and the filter on the spin box.
 * showPage clamps the number, brings the controls into line and calls redraw when the page really
 * changes. redraw paints the page into an image at the factor from scale(). A zoom change redraws
 * too, and so does a viewport resize while Fit Width is chosen.
 */
#include "reportpreview.h"

#include <output/reportpainter.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds an auto-raised step button owned by parent; the tip serves both as its tool tip and as
// the name a screen reader announces.
QToolButton *stepButton(QWidget *parent, Qt::ArrowType arrow, const QString &name, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ReportPreview::ReportPreview(std::unique_ptr<ReportPainter> report, const QPrinter &printer, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(tr("Print Preview"));
    const QPageLayout layout = printer.pageLayout();
    const int resolution = printer.resolution();
    // Kept at 1 or more so that scale() never divides by zero.
    m_printerDpi = std::max(resolution, 1);
    const QRect full = layout.fullRectPixels(resolution);
    const QRect printable = layout.paintRectPixels(resolution);
    m_paper = full.size();
    // The printable corner's offset on the paper in printer pixels, e.g. (300, 300) for half-inch
    // margins at 600 dpi; redraw shifts the painter by it.
    m_origin = printable.topLeft() - full.topLeft();

    auto *bar = new QHBoxLayout;
    m_first = stepButton(this, Qt::LeftArrow, QStringLiteral("FirstPage"), tr("First page"));
    m_first->setArrowType(Qt::NoArrow);
    m_first->setText(QStringLiteral("|<"));
    m_previous =
        stepButton(this, Qt::LeftArrow, QStringLiteral("PreviousPage"), tr("Previous page"));
    m_next = stepButton(this, Qt::RightArrow, QStringLiteral("NextPage"), tr("Next page"));
    m_last = stepButton(this, Qt::RightArrow, QStringLiteral("LastPage"), tr("Last page"));
    m_last->setArrowType(Qt::NoArrow);
    m_last->setText(QStringLiteral(">|"));
    auto *pageLabel = new QLabel(tr("&Page"), this);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("PageNumber"));
    m_pageBox->setRange(1, std::max(pageCount(), 1));
    pageLabel->setBuddy(m_pageBox);
    m_pageBox->setAccessibleName(tr("Page number"));
    m_pageTotal = new QLabel(tr("of %1").arg(QLocale().toString(pageCount())), this);
    auto *zoomLabel = new QLabel(tr("&Zoom"), this);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("Zoom"));
    // Each item's data is its zoom factor; 0 marks Fit Width, which scale() and eventFilter
    // recognize by that value.
    m_zoom->addItem(tr("Fit Width"), 0.0);
    m_zoom->addItem(QStringLiteral("50%"), 0.5);
    m_zoom->addItem(QStringLiteral("75%"), 0.75);
    m_zoom->addItem(QStringLiteral("100%"), 1.0);
    m_zoom->addItem(QStringLiteral("150%"), 1.5);
    zoomLabel->setBuddy(m_zoom);
    auto *print = new QPushButton(tr("P&rint..."), this);
    print->setObjectName(QStringLiteral("PreviewPrint"));
    auto *close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("PreviewClose"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_previous, pageLabel, m_pageBox, m_pageTotal, m_next,
                                                       m_last})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(zoomLabel);
    bar->addWidget(m_zoom);
    bar->addStretch(1);
    bar->addWidget(print);
    bar->addWidget(close);

    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("PreviewPage"));
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setAccessibleName(tr("Page"));
    m_scroll = new QScrollArea(this);
    // It scrolls a zoomed page by the arrow keys: a stop worth its name.
    m_scroll->setObjectName(QStringLiteral("PreviewScroll"));
    m_scroll->setAccessibleName(tr("Page view"));
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->viewport()->installEventFilter(this);
    m_pageBox->installEventFilter(this); // its Page Up and Page Down turn pages, not tens

    auto *column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(print, &QPushButton::clicked, this, [this] {
        accept();
        Q_EMIT printRequested();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 1000);
    // With m_lastDrawn still -1, this draws page 0 even though m_page is already 0.
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_report->pageCount();
}

void ReportPreview::showPage(int page)
{
    // Clamps to the valid pages: with 5 pages, 7 becomes 4 and -1 becomes 0; with no pages the
    // range collapses to 0.
    page = std::clamp(page, 0, std::max(pageCount() - 1, 0));
    const bool moved = page != m_page || m_lastDrawn < 0;
    m_page = page;
    {
        // Blocks valueChanged so that setting the box does not call showPage back.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(page + 1);
    }
    m_first->setEnabled(page > 0);
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < pageCount());
    m_last->setEnabled(page + 1 < pageCount());
    if (moved) {
        redraw();
        // Only a change of page starts at the top; showing the same page again keeps the scroll
        // position.
        m_scroll->verticalScrollBar()->setValue(0);
    }
}

double ReportPreview::scale() const
{
    // At 100%, with 96 logical dpi and a 600 dpi printer, the factor is 96 / 600 = 0.16, so paper
    // 4800 pixels wide shows 768 pixels wide, its size on paper.
    const double chosen = m_zoom->currentData().toDouble();
    if (chosen > 0) // on screen at its size on paper
        return chosen * logicalDpiX() / m_printerDpi;
    // Fit Width keeps 24 pixels of slack and at least 100 pixels: an 874-pixel viewport on
    // 4800-pixel paper gives 850 / 4800 ≈ 0.177.
    const int room = m_scroll->viewport()->width() - 24;
    return std::max(room, 100) / m_paper.width();
}

void ReportPreview::redraw()
{
    const double s = scale();
    const QSize size(std::max(int(m_paper.width() * s), 1), std::max(int(m_paper.height() * s), 1));
    // The page's fonts keep the printer's resolution, so that the text falls
    // as it does on paper; the painter scales it to the screen.
    QImage image(size * devicePixelRatioF(), QImage::Format_RGB32);
    // The image holds devicePixelRatio times the pixels the label shows, so the page stays sharp
    // on high-density screens.
    image.setDevicePixelRatio(devicePixelRatioF());
    // Dots per metre from dots per inch: 600 dpi / 0.0254 gives 23622.
    image.setDotsPerMeterX(qRound(m_printerDpi / 0.0254));
    image.setDotsPerMeterY(qRound(m_printerDpi / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The translation comes after the scale, so m_origin is read in printer pixels like the
        // paper.
        painter.scale(s, s);
        painter.translate(m_origin);
        m_report->paintPage(painter, m_page);
    }
    // Counts changes of page only: redrawing the same page after a zoom or a resize does not add
    // to pagesDrawn.
    if (m_page != m_lastDrawn)
        ++m_drawn;
    m_lastDrawn = m_page;
    m_view->setPixmap(QPixmap::fromImage(image));
    m_view->setAccessibleDescription(tr("Page %1 of %2").arg(m_page + 1).arg(pageCount()));
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Page Up and Page Down turn pages, and Ctrl+Home and Ctrl+End jump to the ends; any other
    // key, plain Home and End included, goes to QDialog.
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Page keys in the spin box are consumed here, so they turn one page rather than moving the
    // box by its page step.
    if (watched == m_pageBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            showPage(m_page + (key == Qt::Key_PageDown ? 1 : -1));
            return true;
        }
    }
    // Fit Width follows the window's width.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoom->currentData().toDouble() == 0)
        redraw();
    return QDialog::eventFilter(watched, event);
}
