/*
 * Lays a ProtocolContent out as a column of blocks and paints it page by page on a paged device,
 * or into a PDF file. Painting first fixes the scale from millimetres to dots, then measures
 * everything into blocks, spreads the blocks over pages and lets each one draw itself at the
 * height it is given, with a footer on each page. Measuring and drawing are separate passes, so a
 * block has to draw with the fonts and widths it was measured with. The drawing closures use the
 * document's fonts and content and must not outlive it.
 */
#include "protocoldocument.h"

#include "trendview.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace Orvand {

namespace {

// Lengths on paper are given in millimetres and become device dots through mm(), so the layout is
// the same at any resolution.
constexpr qreal pageMarginMm = 15;
// Taken off the body on each page. The footer needs its rule, 1.5 mm and one line of small print,
// so it stays clear of the blocks.
constexpr qreal footerHeightMm = 10;
constexpr qreal blockGapMm = 0.8;
// An A4 page has 297 - 30 - 10 = 257 mm for blocks. Four charts with their gaps take 4 * 56 + 3 *
// 0.8 = 226.4 mm, which leaves room for the heading.
constexpr qreal chartHeightMm = 56;
// Thinning keeps a long history's line as it looks at print resolution, at a fraction
// of its points.
constexpr int chartSlices = 400;
// Tick steps a clock reads at a glance, in milliseconds.
const qint64 timeTickSteps[] = {1000,           2 * 1000,       5 * 1000,       10 * 1000,
                                15 * 1000,      30 * 1000,      60 * 1000,      2 * 60 * 1000,
                                5 * 60 * 1000,  10 * 60 * 1000, 15 * 60 * 1000, 20 * 60 * 1000,
                                30 * 60 * 1000, 60 * 60 * 1000, 2 * 60 * 60 * 1000};
constexpr int maxTimeIntervals = 6;
// Name, value and unit columns of a table, as shares of its width.
constexpr qreal nameShare = 0.46;
// The unit column gets the rest, 1 - 0.46 - 0.34 = 0.20.
constexpr qreal valueShare = 0.34;

const QString fontFamily = QStringLiteral("DejaVu Sans");

QFont makeFont(qreal points, bool bold)
{
    QFont font(fontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Metrics at the device's resolution, not rounded to the screen's pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without ligatures the PDF's text reads and searches as typed ("ff", not one glyph).
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::PreferNoShaping));
    return font;
}

// Words wrap; a word longer than the column (a long serial number) breaks anywhere
// rather than running into the next column.
int wrapFlag(const QFontMetricsF &metrics, qreal width, const QString &text)
{
    // A text without words leaves the loop untouched and gets the plain word wrap.
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (metrics.horizontalAdvance(word) > width)
            return Qt::TextWrapAnywhere;
    }
    return Qt::TextWordWrap;
}

// Drawing code asks again with the font and width used for measuring, and so gets the same flag
// and the same line breaks.
int wrapFlag(QPainter &painter, const QFont &font, qreal width, const QString &text)
{
    return wrapFlag(QFontMetricsF(font, painter.device()), width, text);
}

// Height of the wrapped text in device dots. An empty text still counts as one line; callers that
// want no space for it test for that first. The rectangle of 1e9 stands for unlimited height.
qreal textHeight(QPainter &painter, const QFont &font, qreal width, const QString &text)
{
    const QFontMetricsF metrics(font, painter.device());
    if (text.isEmpty())
        return metrics.height();
    return metrics.boundingRect(QRectF(0, 0, width, 1e9), wrapFlag(metrics, width, text) | Qt::AlignLeft, text).height();
}

// Skips blank parts, so a missing address leaves no empty line. Line breaks inside a part are
// kept.
QString joinedLines(const QStringList &parts)
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            present.append(part.trimmed());
    }
    return present.join(QLatin1Char('\n'));
}

} // namespace

// Sizes are in points, so the same fonts serve any device resolution; measuring always names the
// device for that reason.
ProtocolDocument::ProtocolDocument(const ProtocolContent &content)
    : m_content(content)
{
    m_fonts.title = makeFont(17, true);
    m_fonts.heading = makeFont(11.5, true);
    m_fonts.body = makeFont(9, false);
    m_fonts.bold = makeFont(9, true);
    m_fonts.small = makeFont(7.5, false);
}

// Only the US system gives Letter. The British imperial system is a separate value in Qt and gets
// A4.
QPageSize ProtocolDocument::defaultPageSize(const QLocale &locale)
{
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

// Returns the number of pages, or 0 when the painter cannot start on the device. Even without
// blocks there is one page, so 0 is a clear sign of failure.
int ProtocolDocument::paint(QPagedPaintDevice *device) const
{
    // Comes before the width and height are read, since both depend on the margins.
    device->setPageMargins(QMarginsF(pageMarginMm, pageMarginMm, pageMarginMm, pageMarginMm), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(device))
        return 0;
    // Needed before any block is measured. At 300 dots per inch it is 300 / 25.4 = 11.8 dots per
    // mm.
    m_dotsPerMm = device->logicalDpiY() / 25.4;
    // The margins are the device's; its paint area starts inside them.
    const QRectF page(0, 0, device->width(), device->height());
    const qreal bodyHeight = page.height() - mm(footerHeightMm);
    const QList<Block> list = blocks(painter, page.width());
    // Done in full before anything is drawn, so that the footer of the first page already knows
    // the total.
    const QList<QList<int>> pages = paginate(list, bodyHeight, mm(blockGapMm));
    for (int number = 0; number < pages.size(); ++number) {
        // The painter starts on the first page by itself; a call for that one would leave a blank
        // sheet.
        if (number > 0)
            device->newPage();
        qreal top = 0;
        for (int index : pages.at(number)) {
            // Blocks set their own pen and do not put it back. Without this, the dark grey of the
            // company's rule would colour the title below it.
            painter.save();
            list.at(index).paint(painter, top);
            painter.restore();
            // Must advance just as paginate does, or the blocks run into the footer.
            top += list.at(index).height + mm(blockGapMm);
        }
        paintFooter(painter, page, number + 1, int(pages.size()));
    }
    painter.end();
    return int(pages.size());
}

// Returns the block indices of each page. With a page height of 100 and a gap of 2, a block of 60
// leaves the top at 62; a heading of 10 followed by a row of 30 needs 42, and as 104 is over 100,
// the heading opens the next page. With a row of 20 it needs 32 and stays.
QList<QList<int>> ProtocolDocument::paginate(const QList<Block> &list, qreal pageHeight, qreal gap)
{
    // Starts with one empty page, so that the first index has a page to go to.
    QList<QList<int>> pages{{}};
    qreal top = 0;
    for (int index = 0; index < list.size(); ++index) {
        qreal needed = list.at(index).height;
        // A heading goes with the first thing under it.
        for (int next = index; list.at(next).keepWithNext && next + 1 < list.size(); ++next)
            needed += gap + list.at(next + 1).height;
        // The gap after the last block is not counted. A block too tall for any page is placed at
        // the top of one; without the test of top it would leave an empty page before it.
        if (top > 0 && top + needed > pageHeight) {
            pages.append(QList<int>());
            top = 0;
        }
        pages.last().append(index);
        top += list.at(index).height + gap;
    }
    return pages;
}

// The order of the calls is the order on paper. The painter is here only for its device's font
// metrics; nothing is drawn yet.
QList<ProtocolDocument::Block> ProtocolDocument::blocks(QPainter &painter, qreal width) const
{
    QList<Block> list;
    addHeader(list, painter, width);
    addMeasurement(list, painter, width);
    addSections(list, painter, width);
    addCharts(list, painter, width);
    addSignatures(list, painter, width);
    return list;
}

void ProtocolDocument::addHeader(QList<Block> &list, QPainter &painter, qreal width) const
{
    const ProtocolFields &fields = m_content.fields;
    const QString companyName = fields.companyName.trimmed();
    // The label is added only to a value that is there, since "Phone: " alone would not count as
    // blank and would be printed.
    const QString company = joinedLines({fields.companyAddress, fields.companyPhone.trimmed().isEmpty()
                                                                    ? QString()
                                                                    : tr("Phone: %1").arg(fields.companyPhone.trimmed()),
                                         fields.companyEmail.trimmed().isEmpty()
                                             ? QString()
                                             : tr("E-mail: %1").arg(fields.companyEmail.trimmed())});
    if (!companyName.isEmpty() || !company.isEmpty()) {
        const qreal nameHeight = companyName.isEmpty() ? 0 : textHeight(painter, m_fonts.heading, width, companyName);
        const qreal restHeight = company.isEmpty() ? 0 : textHeight(painter, m_fonts.body, width, company);
        Block block;
        block.height = nameHeight + restHeight + mm(2);
        // Runs after this function has returned, so it captures by copy. That includes the block
        // itself, whose height must therefore be set before this line.
        block.paint = [=](QPainter &p, qreal top) {
            p.setFont(m_fonts.heading);
            p.drawText(QRectF(0, top, width, nameHeight), Qt::TextWordWrap, companyName);
            p.setFont(m_fonts.body);
            p.drawText(QRectF(0, top + nameHeight, width, restHeight), Qt::TextWordWrap, company);
            p.setPen(QPen(Qt::darkGray, mm(0.3)));
            p.drawLine(QPointF(0, top + block.height - mm(0.5)), QPointF(width, top + block.height - mm(0.5)));
        };
        list.append(block);
    }

    const QString title = tr("Measurement protocol");
    Block titleBlock;
    // Of the 3 mm, 2 are above the title and 1 is below.
    titleBlock.height = textHeight(painter, m_fonts.title, width, title) + mm(3);
    titleBlock.paint = [=](QPainter &p, qreal top) {
        p.setFont(m_fonts.title);
        p.drawText(QRectF(0, top + mm(2), width, titleBlock.height), Qt::TextWordWrap, title);
    };
    list.append(titleBlock);

    const QString customer = joinedLines({fields.customerName, fields.customerAddress});
    const QString site = joinedLines({fields.siteName, fields.siteAddress});
    if (!customer.isEmpty() || !site.isEmpty()) {
        // On A4 the width is 180 mm, so each column gets (180 - 6) / 2 = 87 mm.
        const qreal half = (width - mm(6)) / 2;
        const qreal labelHeight = textHeight(painter, m_fonts.bold, half, tr("Customer"));
        // Both columns share the height of the taller one, below a label of the same height.
        const qreal height = labelHeight
            + std::max(customer.isEmpty() ? 0 : textHeight(painter, m_fonts.body, half, customer),
                       site.isEmpty() ? 0 : textHeight(painter, m_fonts.body, half, site));
        Block block;
        block.height = height + mm(1);
        block.paint = [=](QPainter &p, qreal top) {
            const QList<QPair<QString, QString>> columns = {{tr("Customer"), customer}, {tr("Site"), site}};
            qreal left = 0;
            for (const auto &column : columns) {
                if (!column.second.isEmpty()) {
                    p.setFont(m_fonts.bold);
                    p.drawText(QRectF(left, top, half, labelHeight), Qt::AlignLeft, column.first);
                    p.setFont(m_fonts.body);
                    p.drawText(QRectF(left, top + labelHeight, half, height - labelHeight), Qt::TextWordWrap,
                               column.second);
                }
                // Advances for an empty column too, so the site keeps its place on the right when
                // there is no customer.
                left += half + mm(6);
            }
        };
        list.append(block);
    }
    if (!fields.appliance.trimmed().isEmpty())
        list.append(labelledText(painter, width, tr("Appliance"), fields.appliance.trimmed()));
    if (!fields.note.trimmed().isEmpty())
        list.append(labelledText(painter, width, tr("Note"), fields.note.trimmed()));
}

void ProtocolDocument::addMeasurement(QList<Block> &list, QPainter &painter, qreal width) const
{
    // Without any of the three the heading would stand over nothing.
    if (m_content.measuredAt.isEmpty() && m_content.instrument.isEmpty() && m_content.fuel.isEmpty())
        return;
    list.append(heading(painter, width, tr("Measurement")));
    if (!m_content.measuredAt.isEmpty())
        list.append(labelledText(painter, width, tr("Date and time"), m_content.measuredAt));
    if (!m_content.instrument.isEmpty())
        list.append(labelledText(painter, width, tr("Instrument"), m_content.instrument));
    for (const ProtocolRow &row : m_content.fuel) {
        // Both arguments go in at once, so a percent sign in the value or unit is not taken for a
        // placeholder.
        const QString value = row.unit.isEmpty() ? row.value : QStringLiteral("%1 %2").arg(row.value, row.unit);
        list.append(labelledText(painter, width, row.name, value));
    }
}

void ProtocolDocument::addSections(QList<Block> &list, QPainter &painter, qreal width) const
{
    for (const ProtocolSection &section : m_content.sections) {
        list.append(heading(painter, width, section.title));
        Block header = tableRow(painter, width, ProtocolRow{tr("Quantity"), tr("Value"), tr("Unit")}, true);
        // Column titles must not be the last line of a page. The sections collected have at least
        // one row, so there is something to keep them with.
        header.keepWithNext = true;
        list.append(header);
        for (const ProtocolRow &row : section.rows)
            list.append(tableRow(painter, width, row));
    }
}

void ProtocolDocument::addCharts(QList<Block> &list, QPainter &painter, qreal width) const
{
    if (m_content.charts.isEmpty())
        return;
    const QLocale locale;
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(m_content.trendStart);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(m_content.trendEnd);
    const QString timeFormat = QStringLiteral("HH:mm:ss");
    // Within one day the date is named once, with times to the second. A trend that crosses
    // midnight needs the date at both ends.
    const QString title = from.date() == to.date()
        ? tr("Trend on %1 from %2 to %3")
              .arg(locale.toString(from.date(), QLocale::ShortFormat), locale.toString(from.time(), timeFormat),
                   locale.toString(to.time(), timeFormat))
        : tr("Trend from %1 to %2")
              .arg(locale.toString(from, QLocale::ShortFormat), locale.toString(to, QLocale::ShortFormat));
    list.append(heading(painter, width, title));
    for (const ProtocolChart &chart : m_content.charts) {
        Block block;
        block.height = mm(chartHeightMm);
        // Takes the chart by value and only the height of the block. The document is captured as
        // well, since the time axis comes from its content.
        block.paint = [this, chart, width, height = block.height](QPainter &p, qreal top) {
            paintChart(p, QRectF(0, top, width, height), chart);
        };
        list.append(block);
    }
}

// One block for both signatures, so that a page break cannot part a line from its label or one
// signature from the other.
void ProtocolDocument::addSignatures(QList<Block> &list, QPainter &painter, qreal width) const
{
    const QList<QString> labels = {tr("Date, signature of the technician"), tr("Date, signature of the customer")};
    const qreal half = (width - mm(16)) / 2;
    // A translated label may wrap, so the longer of the two decides the height.
    const qreal labelHeight = std::max(textHeight(painter, m_fonts.small, half, labels.at(0)),
                                       textHeight(painter, m_fonts.small, half, labels.at(1)));
    Block block;
    // 20 mm to write in above the line, 1 mm down to the label and 1 mm below it.
    block.height = mm(22) + labelHeight;
    block.paint = [=](QPainter &p, qreal top) {
        const qreal line = top + mm(20);
        qreal left = 0;
        p.setFont(m_fonts.small);
        for (const QString &label : labels) {
            p.setPen(QPen(Qt::black, mm(0.25)));
            p.drawLine(QPointF(left, line), QPointF(left + half, line));
            p.drawText(QRectF(left, line + mm(1), half, labelHeight), Qt::TextWordWrap | Qt::AlignLeft, label);
            left += half + mm(16);
        }
    };
    list.append(block);
}

ProtocolDocument::Block ProtocolDocument::heading(QPainter &painter, qreal width, const QString &text) const
{
    Block block;
    // Set for all headings, so that paginate moves one to the next page rather than leaving it
    // alone at the foot.
    block.keepWithNext = true;
    const qreal textTop = mm(3);
    const qreal height = textHeight(painter, m_fonts.heading, width, text);
    block.height = textTop + height + mm(1);
    block.paint = [=](QPainter &p, qreal top) {
        p.setFont(m_fonts.heading);
        p.drawText(QRectF(0, top + textTop, width, height), Qt::TextWordWrap, text);
    };
    return block;
}

// A row is as high as its tallest cell, so a long name that wraps pushes the next row down instead
// of running into it.
ProtocolDocument::Block ProtocolDocument::tableRow(QPainter &painter, qreal width, const ProtocolRow &row,
                                                   bool header) const
{
    const qreal pad = mm(1.2);
    // Padding comes off both sides of each column. At 180 mm the name gets 180 * 0.46 - 2.4 = 80.4
    // mm, the value 58.8 mm and the unit 33.6 mm.
    const qreal nameWidth = width * nameShare - 2 * pad;
    const qreal valueWidth = width * valueShare - 2 * pad;
    const qreal unitWidth = width * (1 - nameShare - valueShare) - 2 * pad;
    // A reference here, but the closure below copies the font itself.
    const QFont &font = header ? m_fonts.bold : m_fonts.body;
    const QFont &valueFont = m_fonts.bold;
    const qreal height = std::max({textHeight(painter, font, nameWidth, row.name),
                                   textHeight(painter, valueFont, valueWidth, row.value),
                                   textHeight(painter, font, unitWidth, row.unit)});
    Block block;
    block.height = height + 2 * pad;
    block.paint = [=](QPainter &p, qreal top) {
        // Filled first, because the texts are drawn on top of it.
        if (header)
            p.fillRect(QRectF(0, top, width, height + 2 * pad), QColor(232, 236, 240));
        p.setFont(font);
        p.drawText(QRectF(pad, top + pad, nameWidth, height), wrapFlag(p, font, nameWidth, row.name) | Qt::AlignLeft,
                   row.name);
        p.setFont(valueFont);
        p.drawText(QRectF(width * nameShare + pad, top + pad, valueWidth, height),
                   wrapFlag(p, valueFont, valueWidth, row.value) | Qt::AlignRight, row.value);
        p.setFont(font);
        p.drawText(QRectF(width * (nameShare + valueShare) + pad, top + pad, unitWidth, height),
                   wrapFlag(p, font, unitWidth, row.unit) | Qt::AlignLeft, row.unit);
        // The line lies on the lower edge of the block, inside the measured height plus padding.
        p.setPen(QPen(QColor(190, 190, 190), mm(0.2)));
        const qreal bottom = top + height + 2 * pad;
        p.drawLine(QPointF(0, bottom), QPointF(width, bottom));
    };
    return block;
}

// The label takes a quarter of the width, 45 of 180 mm, and the text the rest. Either may wrap;
// the higher one sets the height of the block.
ProtocolDocument::Block ProtocolDocument::labelledText(QPainter &painter, qreal width, const QString &label,
                                                       const QString &text) const
{
    const qreal labelWidth = width * 0.25;
    const qreal textWidth = width - labelWidth;
    const qreal height = std::max(textHeight(painter, m_fonts.bold, labelWidth, label),
                                  textHeight(painter, m_fonts.body, textWidth, text));
    Block block;
    block.height = height + mm(1);
    block.paint = [=](QPainter &p, qreal top) {
        p.setFont(m_fonts.bold);
        p.drawText(QRectF(0, top, labelWidth, height), wrapFlag(p, m_fonts.bold, labelWidth, label), label);
        p.setFont(m_fonts.body);
        p.drawText(QRectF(labelWidth, top, textWidth, height), wrapFlag(p, m_fonts.body, textWidth, text), text);
    };
    return block;
}

// Draws from back to front: title and legend, grid with its labels, frame, then the lines. The
// value scale is found first, since the width of its labels decides where the plot begins.
void ProtocolDocument::paintChart(QPainter &painter, const QRectF &rect, const ProtocolChart &chart) const
{
    const QLocale locale;
    const QFontMetricsF small(m_fonts.small, painter.device());
    const QString title = chart.unit.isEmpty() ? chart.name : QStringLiteral("%1 [%2]").arg(chart.name, chart.unit);
    painter.setFont(m_fonts.bold);
    const qreal titleHeight = QFontMetricsF(m_fonts.bold, painter.device()).height();
    painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), titleHeight), Qt::AlignLeft, title);

    // Legend on the title's line, right-aligned, when there is more than one line.
    painter.setFont(m_fonts.small);
    if (chart.series.size() > 1) {
        // Works from the right edge leftwards, starting with the last series, so that the names
        // still read in the order of the series. Each entry takes its text, a sample line of 5.5
        // mm with 1.5 mm after it, and 4 mm to its neighbour.
        qreal right = rect.right();
        for (int index = int(chart.series.size()) - 1; index >= 0; --index) {
            const ProtocolSeries &series = chart.series.at(index);
            const qreal textWidth = small.horizontalAdvance(series.name);
            right -= textWidth;
            painter.setPen(Qt::black);
            painter.drawText(QRectF(right, rect.top(), textWidth, titleHeight), Qt::AlignVCenter, series.name);
            right -= mm(7);
            painter.setPen(QPen(series.colour, mm(0.6)));
            painter.drawLine(QPointF(right, rect.top() + titleHeight / 2),
                             QPointF(right + mm(5.5), rect.top() + titleHeight / 2));
            right -= mm(4);
        }
    }

    double low = 0;
    double high = 0;
    bool any = false;
    for (const ProtocolSeries &series : chart.series) {
        for (const QPointF &point : series.points) {
            // The first point sets both ends. Starting from 0 would stretch values between 80 and
            // 90 down to 0. Without points both stay 0.
            low = any ? std::min(low, point.y()) : point.y();
            high = any ? std::max(high, point.y()) : point.y();
            any = true;
        }
    }
    // All positions below divide by the span of this scale or by its step, so neither may be 0.
    const TrendView::ValueScale scale = TrendView::valueScale(low, high, chart.nonNegative, 5);
    qreal labelWidth = 0;
    // Half a step of slack, since repeated adding drifts: three times 0.1 gives slightly more than
    // 0.3, and the last label would be left out of the width.
    for (double value = scale.min; value <= scale.max + scale.step / 2; value += scale.step)
        labelWidth = std::max(labelWidth, small.horizontalAdvance(locale.toString(value, 'f', scale.decimals)));
    // Leaves 2 mm between value labels and plot and 2 mm at the right. Below the plot there is the
    // height of a time label plus 3 mm.
    const QRectF plot(rect.left() + labelWidth + mm(2), rect.top() + titleHeight + mm(2),
                      rect.width() - labelWidth - mm(4), rect.height() - titleHeight - small.height() - mm(5));

    painter.setPen(QPen(QColor(215, 215, 215), mm(0.15)));
    // Rounded, not cut off: 0.3 / 0.1 comes out just under 3 and would lose the top line.
    const int steps = int(std::lround((scale.max - scale.min) / scale.step));
    for (int step = 0; step <= steps; ++step) {
        const double value = scale.min + step * scale.step;
        // Device y grows downwards, so the lowest value lies on the bottom edge.
        const qreal y = plot.bottom() - (value - scale.min) / (scale.max - scale.min) * plot.height();
        painter.setPen(QPen(QColor(215, 215, 215), mm(0.15)));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.left(), y - small.height() / 2, labelWidth, small.height()),
                         Qt::AlignRight | Qt::AlignVCenter, locale.toString(value, 'f', scale.decimals));
    }

    const qint64 start = m_content.trendStart;
    // At least one second, so that a trend with a single answer does not divide by zero.
    const qint64 end = std::max(m_content.trendEnd, start + 1000);
    qint64 tickStep = timeTickSteps[0];
    for (qint64 candidate : timeTickSteps) {
        tickStep = candidate;
        // Takes the first step that fits fewer than six whole times. Ten minutes hold ten steps of
        // one minute but five of two, so ticks come every two minutes. From twelve hours on no
        // step passes, and the last one, two hours, stays with more ticks.
        if ((end - start) / candidate < maxTimeIntervals)
            break;
    }
    // Seconds would read 00 at each tick once the step is a whole minute.
    const QString timeFormat = tickStep >= 60 * 1000 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss");
    const auto xOf = [&](double time) { return plot.left() + (time - double(start)) / double(end - start) * plot.width(); };
    // Ticks on whole steps of the local clock.
    const qint64 offset = qint64(QDateTime::fromMSecsSinceEpoch(start).offsetFromUtc()) * 1000;
    // Rounds the start up to the next whole step in local time and shifts it back to UTC. A start
    // at 10:03:20 with a step of two minutes gives 10:04 as the first tick.
    for (qint64 tick = ((start + offset + tickStep - 1) / tickStep) * tickStep - offset; tick <= end; tick += tickStep) {
        const qreal x = xOf(double(tick));
        painter.setPen(QPen(QColor(215, 215, 215), mm(0.15)));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(Qt::black);
        const QString label = locale.toString(QDateTime::fromMSecsSinceEpoch(tick).time(), timeFormat);
        const qreal labelAdvance = small.horizontalAdvance(label);
        painter.drawText(QRectF(x - labelAdvance / 2, plot.bottom() + mm(1), labelAdvance, small.height()),
                         Qt::AlignCenter, label);
    }
    // The frame follows the grid to cover the ends of its lines, and has no brush so that it does
    // not fill over them.
    painter.setPen(QPen(Qt::black, mm(0.25)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    painter.save();
    // Half a millimetre wider than the plot, so that a line running along the frame keeps its full
    // width. The surrounding save and restore end the clipping with the chart.
    painter.setClipRect(plot.adjusted(-mm(0.5), -mm(0.5), mm(0.5), mm(0.5)));
    painter.setRenderHint(QPainter::Antialiasing);
    // On A4 a slice is less than 180 / 400 = 0.45 mm wide, the width of the pen for the lines, so
    // finer detail would not show.
    const double sliceWidth = double(end - start) / chartSlices;
    for (const ProtocolSeries &series : chart.series) {
        const QVector<QPointF> shown = TrendView::thinned(series.points, double(start), sliceWidth, chartSlices);
        QPolygonF line;
        line.reserve(shown.size());
        for (const QPointF &point : shown)
            line.append(QPointF(xOf(point.x()),
                                plot.bottom() - (point.y() - scale.min) / (scale.max - scale.min) * plot.height()));
        painter.setPen(QPen(series.colour, mm(0.45), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A polyline through a single point draws nothing; the round pen makes a dot of it.
        if (line.size() == 1)
            painter.drawPoint(line.first());
        else
            painter.drawPolyline(line);
    }
    painter.restore();
}

// Works on the full page, not on the shortened body, and measures from the bottom edge upwards.
void ProtocolDocument::paintFooter(QPainter &painter, const QRectF &page, int pageNumber, int pages) const
{
    const QFontMetricsF metrics(m_fonts.small, painter.device());
    const qreal top = page.bottom() - metrics.height();
    painter.setPen(QPen(Qt::darkGray, mm(0.2)));
    painter.drawLine(QPointF(0, top - mm(1.5)), QPointF(page.width(), top - mm(1.5)));
    painter.setPen(Qt::black);
    painter.setFont(m_fonts.small);
    const QRectF line(0, top, page.width(), metrics.height());
    // Trimmed for the case that the version or the name is empty.
    const QString program = QStringLiteral("%1 %2").arg(m_content.programName, m_content.programVersion).trimmed();
    // The three texts share one rectangle and differ only in alignment.
    painter.drawText(line, Qt::AlignLeft, program);
    painter.drawText(line, Qt::AlignHCenter,
                     tr("Printed %1").arg(QLocale().toString(m_content.printedAt, QLocale::ShortFormat)));
    painter.drawText(line, Qt::AlignRight, tr("Page %1 of %2").arg(pageNumber).arg(pages));
}

// Returns false on failure and gives the reason if errorString is not null. QSaveFile writes to a
// temporary file first, so an existing file stays as it was until commit succeeds.
bool ProtocolDocument::writePdf(const QString &fileName, QString *errorString) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    {
        // Lives in a scope of its own, so that the writer is gone before the file is committed.
        QPdfWriter writer(&file);
        // Resolution and page size come before paint, which derives its scale and page area from
        // them.
        writer.setResolution(300);
        writer.setPageSize(defaultPageSize());
        writer.setTitle(tr("Measurement protocol"));
        writer.setCreator(m_content.programName);
        if (paint(&writer) == 0) {
            // Drops the temporary file, so the target is left untouched.
            file.cancelWriting();
            if (errorString)
                *errorString = tr("The protocol could not be laid out.");
            return false;
        }
    }
    // Errors from earlier writes also come out here, for instance a full disk, so this result
    // decides whether the PDF exists.
    if (!file.commit()) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    return true;
}

} // namespace Orvand
