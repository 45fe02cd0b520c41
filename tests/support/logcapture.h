#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// Every line the client logs while it lives ("category message"), with the categories that
// `rules` turns on; warnings and worse still reach the test's output. Restores the handler and
// the rules as it goes.
class LogCapture
{
public:
    explicit LogCapture(const QString &rules = QStringLiteral("zor.*=true"))
    {
        QLoggingCategory::setFilterRules(rules);
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(s_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_lines << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ')
                       + text;
        if (s_previous && type >= QtWarningMsg)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};
