/*
 * Two Analytics kits turn each report into a kind and a name: one writes a timestamped JSON line
 * to a file, the other keeps records in memory for tests.
 */
#include "platform/kits/analytics.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

std::unique_ptr<Analytics> Analytics::createDefault(Environment &environment)
{
    // Captured so that each report reads the environment's clock at the time it is made; the
    // environment must outlive the kit.
    Environment *env = &environment;
    return std::make_unique<JsonLinesAnalytics>(environment.paths().data()
                                                    + QStringLiteral("/analytics.jsonl"),
                                                [env] { return env->clock().now(); });
}

JsonLinesAnalytics::JsonLinesAnalytics(const QString &fileName, Now now)
    : m_fileName(fileName)
    , m_now(std::move(now))
{}

void JsonLinesAnalytics::append(const QString &kind, const QString &name, int policy)
{
    QJsonObject line{{QStringLiteral("time"), m_now().toString(Qt::ISODate)},
                     {QStringLiteral("kind"), kind},
                     {QStringLiteral("name"), name}};
    // Only start reports pass a policy, and a negative one is left out just like the default -1.
    if (policy >= 0)
        line.insert(QStringLiteral("policy"), policy);
    // The file is opened for every report and closed when QFile goes out of scope; if it cannot be
    // opened, the report is dropped.
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Compact JSON followed by '\n' keeps each report on one line.
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

void JsonLinesAnalytics::startWithAppKey(const QString &appKey,
                                         int reportPolicy,
                                         const QString &channel)
{
    Q_UNUSED(appKey)
    append(QStringLiteral("start"), channel, reportPolicy);
}

void JsonLinesAnalytics::setAppVersion(const QString &version)
{
    append(QStringLiteral("version"), version);
}

void JsonLinesAnalytics::beginLogPageView(const QString &pageName)
{
    append(QStringLiteral("pageBegin"), pageName);
}

void JsonLinesAnalytics::endLogPageView(const QString &pageName)
{
    append(QStringLiteral("pageEnd"), pageName);
}

void JsonLinesAnalytics::event(const QString &eventId)
{
    append(QStringLiteral("event"), eventId);
}

void MemoryAnalytics::add(const QString &kind, const QString &name)
{
    // Memory records carry a null time.
    m_records.append({kind, name, QDateTime()});
}

void MemoryAnalytics::startWithAppKey(const QString &appKey,
                                      int reportPolicy,
                                      const QString &channel)
{
    // Each start call overwrites the key and policy kept from any earlier one.
    m_appKey = appKey;
    m_reportPolicy = reportPolicy;
    add(QStringLiteral("start"), channel);
}

void MemoryAnalytics::setAppVersion(const QString &version)
{
    add(QStringLiteral("version"), version);
}

void MemoryAnalytics::beginLogPageView(const QString &pageName)
{
    add(QStringLiteral("pageBegin"), pageName);
}

void MemoryAnalytics::endLogPageView(const QString &pageName)
{
    add(QStringLiteral("pageEnd"), pageName);
}

void MemoryAnalytics::event(const QString &eventId)
{
    add(QStringLiteral("event"), eventId);
}

// Keeps the order of the reports, e.g. beginning pages "A" and then "B" gives ["A", "B"].
QStringList MemoryAnalytics::names(const QString &kind) const
{
    QStringList out;
    for (const Record &r : m_records) {
        if (r.kind == kind)
            out << r.name;
    }
    return out;
}
