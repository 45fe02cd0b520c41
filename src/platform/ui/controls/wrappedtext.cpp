#include "platform/ui/controls/wrappedtext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The least a part takes.
constexpr qsizetype LeastTake = 64;
// How many of the text's first characters tell how many a first line may hold.
constexpr int Sampled = 16;
// The most lines a first part is taken for: its estimate may be far off (a line of emoji is
// higher than the font's), the next parts take the lines laid out as their measure.
constexpr qreal FirstLines = 8;

bool pairAt(const QString &text, qsizetype at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate()
           && text.at(at + 1).isLowSurrogate();
}

} // namespace

struct WrappedText::Part
{
    std::unique_ptr<QTextLayout> layout;
    qsizetype start = 0;
};

WrappedText::WrappedText(const QString &text,
                         const QFont &font,
                         const QTextOption &option,
                         qreal width,
                         bool leadingIncluded)
    : m_text(text)
    , m_font(font)
    , m_option(option)
    , m_width(qMax<qreal>(width, 1))
    , m_leading(leadingIncluded)
{}

WrappedText::~WrappedText() = default;

// How much of the text the next part takes to reach `bottom`: as many lines as are missing,
// and one more, of as many characters as the lines so far held on average; before any line, a
// few lines of as many as a line holds if each character were as narrow as the narrowest of
// the first few (a character of two UTF-16 units counting two). A part too short takes
// another one; one far too long costs shaping for nothing.
qsizetype WrappedText::nextTake(qreal bottom) const
{
    const QFontMetricsF metrics(m_font);
    qreal lineHeight = m_leading ? metrics.lineSpacing() : metrics.height();
    qreal perLine = 0;
    if (!m_lines.empty()) {
        lineHeight = m_height / qreal(m_lines.size());
        perLine = qreal(m_laidOut) / qreal(m_lines.size()) * 1.1;
    } else {
        // UTF-16 units a point of width holds, at most, among the sampled characters.
        qreal densest = 0;
        QStringList seen;
        qsizetype at = m_laidOut;
        for (int sampled = 0; sampled < Sampled && at < m_text.size(); ++sampled) {
            const QString character = m_text.mid(at, pairAt(m_text, at) ? 2 : 1);
            at += character.size();
            if (seen.contains(character))
                continue;
            seen << character;
            const qreal advance = metrics.horizontalAdvance(character);
            if (advance > 0)
                densest = qMax(densest, character.size() / advance);
        }
        if (densest <= 0)
            densest = 4 / qMax<qreal>(1, metrics.averageCharWidth());
        perLine = std::ceil(m_width * densest) + 2;
    }
    const qreal lines
        = std::floor(qMax<qreal>(0, bottom - m_height) / qMax<qreal>(1, lineHeight)) + 2;
    const qreal rest = qreal(m_text.size() - m_laidOut);
    return qMax(LeastTake, qsizetype(qMin(lines * perLine, rest + 1)));
}

void WrappedText::layOutTo(qreal bottom)
{
    while (!m_complete && m_height <= bottom) {
        const qsizetype start = m_laidOut;
        for (qsizetype take = nextTake(bottom);; take *= 4) {
            const bool toEnd = start + take >= m_text.size();
            Part part{std::make_unique<QTextLayout>(m_text.mid(start, toEnd ? -1 : take), m_font),
                      start};
            QTextLayout &layout = *part.layout;
            layout.setTextOption(m_option);
            layout.setCacheEnabled(true);
            layout.beginLayout();
            std::vector<LineRef> lines;
            qreal y = m_height;
            qsizetype end = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLeadingIncluded(m_leading);
                line.setLineWidth(m_width);
                const qsizetype lineEnd = line.textStart() + line.textLength();
                // Where it ends is known with the next part only.
                if (!toEnd && lineEnd >= layout.text().size())
                    break;
                line.setPosition(QPointF(0, y));
                y += line.height();
                end = lineEnd;
                lines.push_back({int(m_parts.size()), line.lineNumber()});
            }
            layout.endLayout();
            // One line longer than the part: a longer part.
            if (lines.empty() && !toEnd)
                continue;
            m_parts.push_back(std::move(part));
            m_lines.insert(m_lines.end(), lines.begin(), lines.end());
            m_laidOut = toEnd ? m_text.size() : start + end;
            m_height = y;
            m_complete = toEnd;
            break;
        }
    }
}

QTextLine WrappedText::lineAt(int index) const
{
    const LineRef &ref = m_lines.at(size_t(index));
    return m_parts.at(size_t(ref.part)).layout->lineAt(ref.line);
}

qsizetype WrappedText::lineStart(int index) const
{
    return m_parts.at(size_t(m_lines.at(size_t(index)).part)).start + lineAt(index).textStart();
}

qsizetype WrappedText::lineLength(int index) const
{
    return lineAt(index).textLength();
}

qreal WrappedText::estimatedHeight() const
{
    if (m_complete || m_lines.empty() || m_laidOut <= 0)
        return m_height;
    const qreal lines = qreal(m_lines.size());
    const qreal rest = std::ceil(qreal(m_text.size() - m_laidOut) / (qreal(m_laidOut) / lines));
    return m_height + rest * (m_height / lines);
}

int WrappedText::lineReaching(qreal y) const
{
    int first = 0;
    for (int step = lineCount(); step > 0;) {
        const int half = step / 2;
        const QTextLine line = lineAt(first + half);
        if (line.y() + line.height() < y) {
            first += half + 1;
            step -= half + 1;
        } else {
            step = half;
        }
    }
    return first;
}

void WrappedText::draw(QPainter *painter, const QPointF &origin, qreal top, qreal bottom) const
{
    for (int i = lineReaching(top); i < lineCount(); ++i) {
        const QTextLine line = lineAt(i);
        if (line.y() > bottom)
            break;
        line.draw(painter, origin);
    }
}
