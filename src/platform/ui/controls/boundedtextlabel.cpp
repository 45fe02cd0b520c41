#include "platform/ui/controls/boundedtextlabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <vector>

namespace {

constexpr QChar Ellipsis(0x2026);
// The least a first layout takes.
constexpr qsizetype LeastTake = 64;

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

QTextOption optionFor(QTextOption::WrapMode mode, Qt::Alignment align)
{
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(mode);
    option.setTextDirection(Qt::LeftToRight);
    return option;
}

// How much of the text a first layout takes: as many characters as the room's lines could
// hold if each were as narrow as the narrowest of the text's first few. A text narrower
// further on takes a second, longer layout; a layout far longer than the room holds costs
// time for nothing (a line without a break point is looked through to the layout's end).
qsizetype firstTake(const QString &text, const QFont &font, qreal width, qreal limit)
{
    const QFontMetricsF metrics(font);
    qreal narrowest = 0;
    for (qsizetype i = 0; i < qMin<qsizetype>(text.size(), 16); ++i) {
        const QChar c = text.at(i);
        if (c.isSurrogate())
            continue;
        const qreal advance = metrics.horizontalAdvance(c);
        if (advance > 0 && (narrowest == 0 || advance < narrowest))
            narrowest = advance;
    }
    if (narrowest <= 0)
        narrowest = metrics.averageCharWidth() / 4;
    const qreal lines = std::floor(limit / qMax<qreal>(1, metrics.height())) + 1;
    const qreal perLine = std::ceil(qMax<qreal>(width, 1) / qMax<qreal>(1, narrowest)) + 1;
    return qMax(LeastTake, qsizetype(qMin<qreal>(lines * perLine, qreal(text.size()) + 1)));
}

bool onlyBlanksFrom(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!text.at(i).isSpace())
            return false;
    }
    return true;
}

// The lines of `text` that fit within `limit`. A leading part of the text is laid out first,
// and a longer part only when all its lines fit: every line but the one that ends where the
// part ends breaks where it breaks in the whole text, so that one line is never counted.
Fitted
fit(const QString &text, const QFont &font, qreal width, qreal limit, const QTextOption &option)
{
    Fitted fitted;
    if (text.isEmpty() || limit <= 0)
        return fitted;
    for (qsizetype take = firstTake(text, font, width, limit);; take *= 4) {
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
                // Blanks and line breaks at the end of a text show nothing: it is not cut.
                fitted.cut = !onlyBlanksFrom(text, line.textStart());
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

} // namespace

// What the label shows in its present size: each line laid out on its own, so that only the
// characters shown are kept, not the layout of the part of the text that was looked through.
struct BoundedTextLabel::Shown
{
    QString text;
    QFont font;
    QSize room;
    Qt::Alignment align;
    std::vector<std::unique_ptr<QTextLayout>> lines;
    QStringList texts;
    qreal height = 0;
};

BoundedTextLabel::BoundedTextLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

BoundedTextLabel::~BoundedTextLabel() = default;

void BoundedTextLabel::setWrapMode(QTextOption::WrapMode mode)
{
    if (mode == m_wrapMode)
        return;
    m_wrapMode = mode;
    m_shown.reset();
    update();
}

qreal BoundedTextLabel::measuredHeight(
    const QString &text, const QFont &font, qreal width, qreal limit, QTextOption::WrapMode mode)
{
    return fit(text, font, width, limit, optionFor(mode, Qt::AlignLeft)).height;
}

const BoundedTextLabel::Shown &BoundedTextLabel::shown() const
{
    const QString text = this->text();
    const QRect room = contentsRect();
    const Qt::Alignment align = alignment();
    if (m_shown && m_shown->text == text && m_shown->room == room.size() && m_shown->align == align
        && m_shown->font == font()) {
        return *m_shown;
    }
    auto shown = std::make_unique<Shown>();
    shown->text = text;
    shown->font = font();
    shown->room = room.size();
    shown->align = align;
    const QTextOption option = optionFor(m_wrapMode, align);
    const Fitted fitted = fit(text, font(), room.width(), room.height(), option);
    shown->height = fitted.height;
    for (int i = 0; i < fitted.count; ++i)
        shown->texts << lineText(fitted, i);
    if (fitted.cut && fitted.count > 0) {
        shown->texts.last() = QFontMetricsF(font()).elidedText(
            shown->texts.last() + Ellipsis, Qt::ElideRight, room.width());
    }
    for (int i = 0; i < fitted.count; ++i) {
        auto layout = std::make_unique<QTextLayout>(shown->texts.at(i), font());
        layout->setTextOption(option);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(qMax(room.width(), 1));
        line.setPosition(QPointF(0, fitted.layout->lineAt(i).y()));
        layout->endLayout();
        shown->lines.push_back(std::move(layout));
    }
    m_shown = std::move(shown);
    return *m_shown;
}

QStringList BoundedTextLabel::shownLines() const
{
    return shown().texts;
}

QSize BoundedTextLabel::sizeHint() const
{
    if (text().size() <= HintLength)
        return QLabel::sizeHint();
    // The start on lines as long as it makes them, line feeds breaking them.
    QString start = text().left(HintLength);
    if (start.back().isHighSurrogate())
        start.chop(1);
    const QSize used = fontMetrics()
                           .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                         Qt::TextForceLeftToRight | Qt::TextExpandTabs,
                                         start)
                           .size();
    return used.grownBy(contentsMargins());
}

QSize BoundedTextLabel::minimumSizeHint() const
{
    // Any width and a line's height will do: what does not fit is cut.
    const QMargins margins = contentsMargins();
    return {0, fontMetrics().height() + margins.top() + margins.bottom()};
}

void BoundedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const Shown &shown = this->shown();
    if (shown.lines.empty())
        return;
    const QRectF room = contentsRect();
    QPointF origin = room.topLeft();
    if (shown.align & Qt::AlignBottom)
        origin.ry() += room.height() - shown.height;
    else if (!(shown.align & Qt::AlignTop))
        origin.ry() += (room.height() - shown.height) / 2;
    painter.setPen(palette().color(foregroundRole()));
    painter.setClipRect(room);
    for (const auto &line : shown.lines)
        line->draw(&painter, origin);
}
