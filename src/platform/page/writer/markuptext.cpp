#include "platform/page/writer/markuptext.h"

#include "platform/page/writer/writtenstyle.h"

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

// Whether a line may break after `c` whatever follows: white space, and the CJK scripts
// (and whatever lies above them), which break between any two characters.
bool breaksAfter(QChar c)
{
    return c.isSpace() || c.unicode() >= 0x2E80;
}

} // namespace

void MarkupText::attribute(QStringView name, QStringView value)
{
    m_out += u' ';
    m_out += name;
    m_out += u"=\"";
    escapeInto(m_out, value);
    m_out += u'"';
}

void MarkupText::style(const WrittenStyle &style)
{
    style.writeTo(m_out);
}

void MarkupText::appendBreaking(QString &out, QChar c, int &run)
{
    if (breaksAfter(c)) {
        run = 0;
    } else if (++run > LongestRun) {
        out += kZeroWidthSpace;
        run = 1;
    }
}

void MarkupText::text(QStringView text)
{
    for (const QChar c : text) {
        appendBreaking(m_out, c, m_run);
        if (c == u'&')
            m_out += u"&amp;";
        else if (c == u'<')
            m_out += u"&lt;";
        else if (c == u'>')
            m_out += u"&gt;";
        else
            m_out += c;
    }
}

void MarkupText::rewind(const Mark &mark)
{
    m_out.truncate(mark.size);
    m_run = mark.run;
}

void MarkupText::escapeInto(QString &out, QStringView text)
{
    // What needs no escape is appended a run at a time: most values have nothing to escape.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView escaped;
        switch (text[i].unicode()) {
        case u'&':
            escaped = u"&amp;";
            break;
        case u'<':
            escaped = u"&lt;";
            break;
        case u'>':
            escaped = u"&gt;";
            break;
        case u'"':
            escaped = u"&quot;";
            break;
        default:
            continue;
        }
        out += text.sliced(from, i - from);
        out += escaped;
        from = i + 1;
    }
    out += text.sliced(from);
}

QString MarkupText::withPlacesToBreak(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / LongestRun);
    int run = 0;
    for (const QChar c : text) {
        appendBreaking(out, c, run);
        out += c;
    }
    return out;
}
