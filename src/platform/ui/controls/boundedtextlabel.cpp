#include "platform/ui/controls/boundedtextlabel.h"

#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/controls/wrappedtext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr QChar Ellipsis(0x2026);
// Widths whose measures a label keeps.
constexpr qsizetype KeptMeasures = 8;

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

// Server text reads left to right whatever its characters: the paragraph's direction is set,
// not guessed from its first strong character.
QTextOption optionFor(QTextOption::WrapMode mode, Qt::Alignment align)
{
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(mode);
    option.setTextDirection(Qt::LeftToRight);
    return option;
}

bool onlyBlanksFrom(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!text.at(i).isSpace())
            return false;
    }
    return true;
}

// The same text, at once when both share their characters.
bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The lines of `lines` that fit within `limit`: how many, their height, and whether the text
// goes on past them.
struct Fit
{
    int count = 0;
    qreal height = 0;
    bool cut = false;
};

Fit fitWithin(WrappedText &lines, qreal limit)
{
    Fit fit;
    if (lines.text().isEmpty() || limit <= 0)
        return fit;
    lines.layOutTo(limit);
    for (; fit.count < lines.lineCount(); ++fit.count) {
        const QTextLine line = lines.lineAt(fit.count);
        if (line.y() + line.height() > limit)
            break;
        fit.height = line.y() + line.height();
    }
    // Blanks and line breaks at the end of a text show nothing: it is not cut.
    fit.cut = fit.count < lines.lineCount()
              && !onlyBlanksFrom(lines.text(), lines.lineStart(fit.count));
    return fit;
}

// Line `index` as it reads, without the blank or break it ends at (which takes no room).
QString lineText(const WrappedText &lines, int index)
{
    QString text = lines.text().mid(lines.lineStart(index), lines.lineLength(index));
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

// What the label shows in its present size: the lines of the text laid out at its width that
// fit its height (shaped once, drawn again as they are), the last one replaced by its
// shortened form where the text goes on.
struct BoundedTextLabel::Shown
{
    QString text;
    QFont font;
    QSize room;
    Qt::Alignment align;
    QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    std::shared_ptr<WrappedText> lines;
    Fit fit;
    QStringList texts;
    std::unique_ptr<QTextLayout> elided;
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
    update();
}

qreal BoundedTextLabel::measuredHeight(
    const QString &text, const QFont &font, qreal width, qreal limit, QTextOption::WrapMode mode)
{
    WrappedText lines(asLaidOut(text), font, optionFor(mode, Qt::AlignLeft), width, true);
    return fitWithin(lines, limit).height;
}

std::shared_ptr<WrappedText> BoundedTextLabel::laidOutAt(int width) const
{
    const QString text = this->text();
    const QTextOption option = optionFor(m_wrapMode, alignment());
    const std::shared_ptr<WrappedText> &kept = m_laidOut;
    if (kept && kept->width() == qMax(width, 1) && kept->font() == font()
        && kept->option().alignment() == option.alignment()
        && kept->option().wrapMode() == option.wrapMode() && sameText(m_laidOutText, text)) {
        return kept;
    }
    m_laidOutText = text;
    m_laidOut = std::make_shared<WrappedText>(asLaidOut(text), font(), option, width, true);
    return m_laidOut;
}

qreal BoundedTextLabel::heightAt(int width, qreal limit) const
{
    const QString text = this->text();
    if (!sameText(m_measured.text, text) || m_measured.font != font()
        || m_measured.mode != m_wrapMode) {
        m_measured = {text, font(), m_wrapMode, {}};
    }
    for (const Measure &measure : std::as_const(m_measured.heights)) {
        if (measure.width == width && measure.limit == limit)
            return measure.height;
    }
    const qreal height = fitWithin(*laidOutAt(width), limit).height;
    if (m_measured.heights.size() == KeptMeasures)
        m_measured.heights.removeFirst();
    m_measured.heights.append({width, limit, height});
    return height;
}

const BoundedTextLabel::Shown &BoundedTextLabel::shown() const
{
    const QString text = this->text();
    const QRect room = contentsRect();
    const Qt::Alignment align = alignment();
    if (m_shown && sameText(m_shown->text, text) && m_shown->room == room.size()
        && m_shown->align == align && m_shown->mode == m_wrapMode && m_shown->font == font()) {
        return *m_shown;
    }
    auto shown = std::make_unique<Shown>();
    shown->text = text;
    shown->font = font();
    shown->room = room.size();
    shown->align = align;
    shown->mode = m_wrapMode;
    // The lines a measure at this width laid out serve here too.
    shown->lines = laidOutAt(room.width());
    shown->fit = fitWithin(*shown->lines, room.height());
    for (int i = 0; i < shown->fit.count; ++i)
        shown->texts << lineText(*shown->lines, i);
    if (shown->fit.cut && shown->fit.count > 0) {
        shown->texts.last()
            = TruncatingLabel::elided(shown->texts.last() + Ellipsis, font(), room.width());
        shown->elided = std::make_unique<QTextLayout>(shown->texts.last(), font());
        QTextLayout &elided = *shown->elided;
        elided.setTextOption(optionFor(m_wrapMode, align));
        elided.setCacheEnabled(true);
        elided.beginLayout();
        QTextLine line = elided.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(qMax(room.width(), 1));
        line.setPosition(QPointF(0, shown->lines->lineAt(shown->fit.count - 1).y()));
        elided.endLayout();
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
    if (shown.fit.count == 0)
        return;
    const QRectF room = contentsRect();
    QPointF origin = room.topLeft();
    if (shown.align & Qt::AlignBottom)
        origin.ry() += room.height() - shown.fit.height;
    else if (!(shown.align & Qt::AlignTop))
        origin.ry() += (room.height() - shown.fit.height) / 2;
    painter.setPen(palette().color(foregroundRole()));
    painter.setClipRect(room);
    const int whole = shown.elided ? shown.fit.count - 1 : shown.fit.count;
    for (int i = 0; i < whole; ++i)
        shown.lines->lineAt(i).draw(&painter, origin);
    if (shown.elided)
        shown.elided->lineAt(0).draw(&painter, origin);
}
