#include "platform/ui/controls/truncatinglabel.h"

#include "platform/ui/controls/graphemes.h"

#include <QPainter>
#include <QTextOption>

namespace {

// Longer texts are measured on their start only.
constexpr qsizetype HintTake = 256;
constexpr QChar Ellipsis(0x2026);

// The start of `text` on one line, long enough to be wider than `width` in `font` by more than
// a character where the whole text is: it ends where the whole text does, or is cut wherever
// the whole text is cut.
QString leadingLine(const QString &text, const QFont &font, int width)
{
    const QFontMetricsF metrics(font);
    const qreal beyond = width + 2 * metrics.height();
    QString line;
    for (qsizetype take = qMax<qsizetype>(64, width);; take *= 4) {
        line = text.left(take);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (take >= text.size() || metrics.horizontalAdvance(line) > beyond)
            return line;
    }
}

// Whether `text` holds nothing that reads right to left and no control of direction: in a
// left-to-right paragraph it lays out as in a paragraph of its own direction.
bool leftToRightOnly(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

TruncatingLabel::TruncatingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

TruncatingLabel::TruncatingLabel(int pixelSize, const QColor &color, QWidget *parent)
    : TruncatingLabel(parent)
{
    QFont font = this->font();
    font.setPixelSize(pixelSize);
    setFont(font);
    setTextColor(color);
}

void TruncatingLabel::setTextColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void TruncatingLabel::setShrinksToFit(bool on)
{
    m_shrinks = on;
    update();
}

QString TruncatingLabel::elidedLine(const QString &text, const QFont &font, int width)
{
    return elided(leadingLine(text, font, width), font, width);
}

QString TruncatingLabel::elided(const QString &line, const QFont &font, qreal width)
{
    // Measured as it is drawn: in a left-to-right paragraph.
    QTextOption leftToRight;
    leftToRight.setTextDirection(Qt::LeftToRight);
    const QFontMetricsF metrics(font);
    const auto fits = [&](const QString &shown) {
        return metrics.horizontalAdvance(shown, leftToRight) <= width;
    };
    // Qt's elision, where it fits. It measures in a paragraph of the text's own direction:
    // the same for a text that holds nothing right to left, but a right-to-left text in an
    // isolate may come out a letter wider than asked, and it puts a joiner before the "…"
    // that a left-to-right line does not join. Its cut then moves back until the start fits,
    // joiner left out.
    const QString guess = metrics.elidedText(line, Qt::ElideRight, width);
    if (leftToRightOnly(line) || (guess == line && fits(line)))
        return guess;
    qsizetype cut = 0;
    while (cut < guess.size() && cut < line.size() && guess.at(cut) == line.at(cut))
        ++cut;
    const Graphemes graphemes(line);
    if (!graphemes.isBoundary(cut))
        cut = graphemes.previous(cut);
    while (cut > 0 && !fits(line.left(cut) + Ellipsis))
        cut = graphemes.previous(cut);
    if (cut == 0 && !fits(Ellipsis))
        return {};
    return line.left(cut) + Ellipsis;
}

const TruncatingLabel::Shown &TruncatingLabel::shown() const
{
    const QString text = this->text();
    const int room = contentsRect().width();
    if (m_shown && m_shown->text == text && m_shown->width == room && m_shown->font == font()
        && m_shown->shrinks == m_shrinks) {
        return *m_shown;
    }
    Shown shown{text, font(), room, m_shrinks, font(), {}};
    if (m_shrinks) {
        // A size in pixels or in points, whichever the font was given in: the largest, in
        // steps of half a unit down to half the size, at which the text fits; else half.
        const bool inPixels = shown.font.pixelSize() > 0;
        const qreal size = inPixels ? shown.font.pixelSize() : shown.font.pointSizeF();
        const auto sized = [&](qreal fitted) {
            QFont font = shown.font;
            if (inPixels)
                font.setPixelSize(qMax(1, int(fitted)));
            else
                font.setPointSizeF(fitted);
            return font;
        };
        // Measured on as much of the text as the smallest size shows.
        const QString line = leadingLine(text, sized(size / 2), room);
        const qreal needed = QFontMetrics(shown.font).horizontalAdvance(line);
        if (needed > room && needed > 0) {
            shown.shownFont = sized(size / 2);
            const qreal scale = qMax(0.5, qreal(room) / needed);
            for (qreal fitted = size * scale; fitted >= size / 2; fitted -= 0.5) {
                if (QFontMetrics(sized(fitted)).horizontalAdvance(line) <= room) {
                    shown.shownFont = sized(fitted);
                    break;
                }
            }
        }
    }
    shown.shownText = elidedLine(text, shown.shownFont, room);
    m_shown = std::move(shown);
    return *m_shown;
}

QFont TruncatingLabel::shownFont() const
{
    return shown().shownFont;
}

QString TruncatingLabel::shownText() const
{
    return shown().shownText;
}

QSize TruncatingLabel::sizeHint() const
{
    if (wordWrap() || text().size() <= HintTake)
        return QLabel::sizeHint();
    // As wide as the text's start on one line.
    QString start = text().left(HintTake);
    start.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QSize used(fontMetrics().horizontalAdvance(start), fontMetrics().height());
    return used.grownBy(contentsMargins());
}

QSize TruncatingLabel::minimumSizeHint() const
{
    if (wordWrap())
        return QLabel::minimumSizeHint();
    return {0, fontMetrics().height()};
}

void TruncatingLabel::paintEvent(QPaintEvent *event)
{
    if (wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    const Shown &shown = this->shown();
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(shown.shownFont);
    // Left to right, as its text was measured.
    painter.drawText(contentsRect(),
                     int(alignment()) | Qt::TextSingleLine | Qt::TextForceLeftToRight,
                     shown.shownText);
}
