// The printed pages as a reader of the paper sees them: drawn onto an
// image, not read back as text.
#include <list/gridmodel.h>
#include <list/sorting.h>
#include <output/reportpainter.h>
#include <output/reporttable.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The longest run, in one line of pixels, of one light colour other than
// white: a shaded band, where text gives only short runs.
int longestShadedRun(const QImage &image)
{
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        QRgb last = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool shaded = qGray(pixel) > 128 && (pixel & 0xffffff) != 0xffffff;
            run = shaded ? (pixel == last ? run + 1 : 1) : 0;
            last = pixel;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace

class TestReportPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void captionRowIsWhite();
};

void TestReportPages::captionRowIsWhite()
{
    GridModel grid;
    std::vector<GridModel::Row> rows;
    for (int i = 0; i < 3; ++i) {
        GridModel::Row row;
        row[GridModel::Customer] = QStringLiteral("Customer %1").arg(i);
        row[GridModel::Item] = QStringLiteral("Boat");
        row[GridModel::ItemTotal] = QStringLiteral("$10.00");
        rows.push_back(row);
    }
    grid.setRows(std::move(rows));
    AddTotalRow(grid);
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("report.pdf")));
    writer.setResolution(72);
    // No subtotals: their rows are shaded on purpose.
    ReportPainter report({QStringLiteral("Quillmark"), QStringLiteral("Page %d"),
                          BuildReportTable(grid, {ReportPainter::printableWidth(writer), 0, QStringLiteral("Yes")})},
                         writer);
    QCOMPARE(report.pageCount(), 1);
    QImage page(writer.width(), writer.height(), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(72 / 0.0254));
    page.setDotsPerMeterY(qRound(72 / 0.0254));
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        report.paintPage(painter, 0);
    }
    // The captions printed on white, as every row of the table.
    QVERIFY2(longestShadedRun(page) < page.width() / 10, qPrintable(QString::number(longestShadedRun(page))));
}

QTEST_MAIN(TestReportPages)
#include "tst_reportpages.moc"
