#include "platform/ui/controls/boundedtextlabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <memory>

namespace {

// Where the first layout stops: more than a label of a few thousand points shows, so a longer
// one is seldom needed.
constexpr qsizetype FirstTake = 4096;
constexpr QChar Ellipsis(0x2026);

struct Fitted
{
    // Laid out as far as needed; its first `count` lines fit, one under the other from 0.
    std::unique_ptr<QTextLayout> layout;
    int count = 0;
    qreal height = 0;
    bool cut = false; // the text goes on past the last line that fits
};

// The text as the layout reads it: a line feed breaks the line, a carriage return is a blank.
// Each character stays at its place, so the lines' positions hold for the text itself.
QString asLaidOut(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// The lines of `text` that fit within `limit`. A leading part of the text is laid out first,
// and a longer part only when all its lines fit: every line but the one that ends where the
// part ends breaks where it breaks in the whole text, so that one line is never counted.
Fitted fit(const QString &text,
           const QFont &font,
           qreal width,
           qreal limit,
           Qt::Alignment align = Qt::AlignLeft)
{
    Fitted fitted;
    if (text.isEmpty() || limit <= 0)
        return fitted;
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    for (qsizetype take = FirstTake;; take *= 4) {
        const bool whole = take >= text.size();
        auto layout
            = std::make_unique<QTextLayout>(asLaidOut(whole ? text : text.left(take)), font);
        layout->setTextOption(option);
        layout->beginLayout();
        fitted = {};
        bool settled = whole;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(qMax<qreal>(width, 1));
            if (!whole && line.textStart() + line.textLength() >= layout->text().size())
                break;
            if (fitted.height + line.height() > limit) {
                fitted.cut = true;
                settled = true;
                break;
            }
            line.setPosition(QPointF(0, fitted.height));
            fitted.height += line.height();
            ++fitted.count;
        }
        layout->endLayout();
        if (settled) {
            fitted.layout = std::move(layout);
            return fitted;
        }
    }
}

// Line `index` as it reads, without the blank or break it ends at (which takes no room).
QString lineText(const Fitted &fitted, int index)
{
    const QTextLine line = fitted.layout->lineAt(index);
    QString text = fitted.layout->text().mid(line.textStart(), line.textLength());
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The last line that fits, ending in "…", as a text that fits the width.
QString elidedLastLine(const Fitted &fitted, const QFont &font, qreal width)
{
    return QFontMetricsF(font).elidedText(
        lineText(fitted, fitted.count - 1) + Ellipsis, Qt::ElideRight, width);
}

} // namespace

BoundedTextLabel::BoundedTextLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

qreal BoundedTextLabel::measuredHeight(const QString &text,
                                       const QFont &font,
                                       qreal width,
                                       qreal limit)
{
    return fit(text, font, width, limit).height;
}

QStringList BoundedTextLabel::shownLines() const
{
    const QRect room = contentsRect();
    const Fitted fitted = fit(text(), font(), room.width(), room.height());
    QStringList lines;
    for (int i = 0; i < fitted.count; ++i)
        lines << lineText(fitted, i);
    if (fitted.cut && fitted.count > 0)
        lines.last() = elidedLastLine(fitted, font(), room.width());
    return lines;
}

void BoundedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRectF room = contentsRect();
    const Qt::Alignment align = alignment();
    const Fitted fitted = fit(text(), font(), room.width(), room.height(), align);
    if (fitted.count == 0)
        return;
    QPointF origin = room.topLeft();
    if (align & Qt::AlignBottom)
        origin.ry() += room.height() - fitted.height;
    else if (!(align & Qt::AlignTop))
        origin.ry() += (room.height() - fitted.height) / 2;
    painter.setPen(palette().color(foregroundRole()));
    painter.setClipRect(room);
    const int drawn = fitted.cut ? fitted.count - 1 : fitted.count;
    for (int i = 0; i < drawn; ++i)
        fitted.layout->lineAt(i).draw(&painter, origin);
    if (drawn < fitted.count) {
        // The cut line is laid out again with its "…", in the place of the line it replaces.
        QTextLayout last(elidedLastLine(fitted, font(), room.width()), font());
        last.setTextOption(fitted.layout->textOption());
        last.beginLayout();
        QTextLine line = last.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, fitted.layout->lineAt(drawn).y()));
        last.endLayout();
        last.draw(&painter, origin);
    }
}
