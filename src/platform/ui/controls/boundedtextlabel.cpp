#include "platform/ui/controls/boundedtextlabel.h"

#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/controls/wrappedtext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <vector>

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

} // namespace

// Where glyphs draw, measured once for each font and glyph: measuring one decodes it (a
// colour emoji from its picture).
class GlyphInk
{
public:
    QRectF of(const QRawFont &font, quint32 glyph)
    {
        auto known = std::find_if(
            m_fonts.begin(), m_fonts.end(), [&](const auto &kept) { return kept.first == font; });
        if (known == m_fonts.end())
            known = m_fonts.insert(m_fonts.end(), {font, {}});
        auto ink = known->second.constFind(glyph);
        if (ink == known->second.cend())
            ink = known->second.insert(glyph, font.boundingRect(glyph));
        return *ink;
    }

private:
    std::vector<std::pair<QRawFont, QHash<quint32, QRectF>>> m_fonts;
};

namespace {

// The rows of pixels `line` takes, drawn from a whole pixel: the line's own, and where its
// glyphs reach beyond them (as tall letters of a fallback font do), those and one more. A
// glyph that reaches only onto the line's first or last row is whole there, as it is in a
// paragraph: a label as high as its lines shows them all.
struct Rows
{
    qreal top = 0;
    qreal bottom = 0;
};

Rows rowsOf(const QTextLine &line, GlyphInk &ink)
{
    Rows rows{line.y(), line.y() + line.height()};
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF drawn = ink.of(font, glyphs.at(i));
            if (drawn.isEmpty())
                continue;
            // Glyphs are drawn on the nearest whole pixel.
            const qreal baseline = qRound(positions.at(i).y());
            const qreal top = qFloor(baseline + drawn.top());
            const qreal bottom = qCeil(baseline + drawn.bottom());
            if (top < line.y())
                rows.top = qMin(rows.top, top - 1.0);
            if (bottom > line.y() + line.height())
                rows.bottom = qMax(rows.bottom, bottom + 1.0);
        }
    }
    return rows;
}

// The lines of `lines` that fit within `limit`: how many, the rows they take (from `top`, at
// or above the first line's top, to `top` + `height`), and whether the text goes on past
// them. The first line shows whenever it fits by its own height.
struct Fit
{
    int count = 0;
    qreal top = 0;
    qreal height = 0;
    bool cut = false;
};

Fit fitWithin(WrappedText &lines, GlyphInk &ink, qreal limit, int most = INT_MAX)
{
    Fit fit;
    if (lines.text().isEmpty() || limit <= 0)
        return fit;
    lines.layOutTo(limit);
    for (; fit.count < lines.lineCount() && fit.count < most; ++fit.count) {
        const QTextLine line = lines.lineAt(fit.count);
        if (line.y() + line.height() > limit)
            break;
        fit.height = line.y() + line.height();
    }
    if (fit.count > 0) {
        // Only the first line's and the last line's glyphs can reach the edges.
        fit.top = qMin<qreal>(0, rowsOf(lines.lineAt(0), ink).top);
        for (;; --fit.count) {
            const qreal bottom = rowsOf(lines.lineAt(fit.count - 1), ink).bottom;
            if (bottom - fit.top <= limit || fit.count == 1) {
                fit.height = qMin(bottom - fit.top, limit);
                break;
            }
        }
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
    GlyphInk ink;
    return fitWithin(lines, ink, limit).height;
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

GlyphInk &BoundedTextLabel::inkOfText() const
{
    // Kept for one text: its measures and its drawing ask for the same glyphs.
    const QString text = this->text();
    if (!m_ink || !sameText(m_inkText, text)) {
        m_ink = std::make_unique<GlyphInk>();
        m_inkText = text;
    }
    return *m_ink;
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
    const qreal height = fitWithin(*laidOutAt(width), inkOfText(), limit).height;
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
    for (int most = INT_MAX;;) {
        shown->fit = fitWithin(*shown->lines, inkOfText(), room.height(), most);
        shown->texts.clear();
        shown->elided.reset();
        for (int i = 0; i < shown->fit.count; ++i)
            shown->texts << lineText(*shown->lines, i);
        if (!shown->fit.cut || shown->fit.count == 0)
            break;
        // The last line laid out again, shortened: its glyphs may reach further than the
        // whole line's did (a letter that ends a word where it joined the next); one line less
        // where they leave the room.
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
        const Rows rows = rowsOf(line, inkOfText());
        const qreal top = shown->fit.count == 1 ? qMin(shown->fit.top, rows.top) : shown->fit.top;
        if (rows.bottom - top <= room.height() || shown->fit.count == 1) {
            const qreal bottom = shown->fit.top + shown->fit.height;
            shown->fit.top = top;
            shown->fit.height = qMin(qMax(bottom, rows.bottom) - top, qreal(room.height()));
            break;
        }
        most = shown->fit.count - 1;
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
    // From a whole pixel, as the rows the lines take were counted; the glyphs that reach above
    // the first line's top lie inside too.
    QPointF origin = room.topLeft() - QPointF(0, shown.fit.top);
    if (shown.align & Qt::AlignBottom)
        origin.ry() += qFloor(room.height() - shown.fit.height);
    else if (!(shown.align & Qt::AlignTop))
        origin.ry() += qFloor((room.height() - shown.fit.height) / 2);
    painter.setPen(palette().color(foregroundRole()));
    painter.setClipRect(room);
    const int whole = shown.elided ? shown.fit.count - 1 : shown.fit.count;
    for (int i = 0; i < whole; ++i)
        shown.lines->lineAt(i).draw(&painter, origin);
    if (shown.elided)
        shown.elided->lineAt(0).draw(&painter, origin);
}
