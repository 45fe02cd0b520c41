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
    for (const QChar c : text) {
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'"')
            out += u"&quot;";
        else
            out += c;
    }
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
