#pragma once

#include "protocolcontent.h"

#include <QCoreApplication>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QPageSize>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace Orvand {

// Lays a protocol out on pages and paints it, on a PDF writer or a printer alike: the
// header with the company, customer and site, the instrument and fuel, one table per
// measurement program, the trend charts as vector graphics, the signature lines, and
// on every page a footer with the page number, the program and the time of printing.
// A table row, a chart and the signature lines are never split across pages, and a
// heading stays with what follows it.
class ProtocolDocument
{
    Q_DECLARE_TR_FUNCTIONS(Orvand::ProtocolDocument)

public:
    explicit ProtocolDocument(const ProtocolContent &content);

    const ProtocolContent &content() const { return m_content; }

    // Letter where the locale's paper is Letter, A4 everywhere else.
    static QPageSize defaultPageSize(const QLocale &locale = QLocale());

    // Sets the device's page (size, margins) and paints every page on it; the number
    // of pages painted or 0 when the device cannot be painted on.
    int paint(QPagedPaintDevice *device) const;
    // Writes the whole PDF under a temporary name and puts it in place only once it is
    // complete, so that a failure leaves nothing half-written; errorString says why.
    bool writePdf(const QString &fileName, QString *errorString = nullptr) const;

private:
    struct Block
    {
        qreal height = 0;
        bool keepWithNext = false;
        std::function<void(QPainter &, qreal top)> paint;
    };

    struct Fonts
    {
        QFont title;
        QFont heading;
        QFont body;
        QFont bold;
        QFont small;
    };

    QList<Block> blocks(QPainter &painter, qreal width) const;
    void addHeader(QList<Block> &list, QPainter &painter, qreal width) const;
    void addMeasurement(QList<Block> &list, QPainter &painter, qreal width) const;
    void addSections(QList<Block> &list, QPainter &painter, qreal width) const;
    void addCharts(QList<Block> &list, QPainter &painter, qreal width) const;
    void addSignatures(QList<Block> &list, QPainter &painter, qreal width) const;
    Block heading(QPainter &painter, qreal width, const QString &text) const;
    Block tableRow(QPainter &painter, qreal width, const ProtocolRow &row, bool header = false) const;
    Block labelledText(QPainter &painter, qreal width, const QString &label, const QString &text) const;
    void paintChart(QPainter &painter, const QRectF &rect, const ProtocolChart &chart) const;
    void paintFooter(QPainter &painter, const QRectF &page, int pageNumber, int pages) const;
    // Pages of block indices; a block goes on the next page when it would cross the
    // page's end, and so does a heading whose next block would.
    static QList<QList<int>> paginate(const QList<Block> &list, qreal pageHeight, qreal gap);

    qreal mm(qreal millimetres) const { return millimetres * m_dotsPerMm; }

    ProtocolContent m_content;
    Fonts m_fonts;
    mutable qreal m_dotsPerMm = 1;
};

} // namespace Orvand
