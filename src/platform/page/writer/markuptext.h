#pragma once

#include <QString>
#include <QStringView>

class WrittenStyle;

// The markup being written for the rich text: text escaped as it reads it, with places to
// break in long runs of letters, and marks to go back to.
class MarkupText
{
public:
    // The longest run of text without a place to break that is kept as it is.
    static constexpr int LongestRun = 100;

    struct Mark
    {
        qsizetype size;
        int run;
    };

    const QString &markup() const { return m_out; }
    void reserve(qsizetype size) { m_out.reserve(size); }
    void append(QStringView markup) { m_out += markup; }
    void append(QLatin1StringView markup) { m_out += markup; }
    void append(QChar c) { m_out += c; }
    // ` name="value"`, escaped.
    void attribute(QStringView name, QStringView value);
    // ` style="…"`, written in place; nothing when it is empty.
    void style(const WrittenStyle &style);

    // `text`, escaped, with a zero-width space after each LongestRun letters of a run that
    // has no place to break (a run goes on across texts, until a line breaks).
    void text(QStringView text);
    // A line breaks: a run begins again.
    void lineBroken() { m_run = 0; }

    Mark mark() const { return {m_out.size(), m_run}; }
    void rewind(const Mark &mark);

    // `text` escaped for an attribute's value.
    static void escapeInto(QString &out, QStringView text);
    // `text` with the places to break text gets (withPlacesToBreak()).
    static QString withPlacesToBreak(QStringView text);

private:
    // Appends `c` of a run of `run` letters, with a place to break before it where the run
    // grows too long.
    static void appendBreaking(QString &out, QChar c, int &run);

    QString m_out;
    int m_run = 0; // letters since the last place to break
};
