#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Environment;

// The analytics kit: start, application version, page begin/end and named events. Nothing
// is read back and nothing can fail visibly. Reached through Environment::kit<Analytics>().
class Analytics
{
public:
    struct Record
    {
        QString kind; // "start", "version", "pageBegin", "pageEnd", "event"
        QString name; // page or event name, the version, or the channel for "start"
        QDateTime time;
    };

    virtual ~Analytics() = default;

    // The key identifies the application to the service; it is not recorded locally.
    virtual void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channel)
        = 0;
    virtual void setAppVersion(const QString &version) = 0;
    virtual void beginLogPageView(const QString &pageName) = 0;
    virtual void endLogPageView(const QString &pageName) = 0;
    virtual void event(const QString &eventId) = 0;

    // The local kit: one JSON object a line in "analytics.jsonl" of the data folder.
    static std::unique_ptr<Analytics> createDefault(Environment &environment);
};

// Appends every report as a JSON line to a file; a file that cannot be written is skipped
// silently (analytics must never disturb the application).
class JsonLinesAnalytics final : public Analytics
{
public:
    using Now = std::function<QDateTime()>;
    JsonLinesAnalytics(const QString &fileName, Now now);

    void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channel) override;
    void setAppVersion(const QString &version) override;
    void beginLogPageView(const QString &pageName) override;
    void endLogPageView(const QString &pageName) override;
    void event(const QString &eventId) override;

    QString fileName() const { return m_fileName; }

private:
    void append(const QString &kind, const QString &name, int policy = -1);

    QString m_fileName;
    Now m_now;
};

// For tests: keeps the reports in memory so screen tests can check page names and events.
class MemoryAnalytics final : public Analytics
{
public:
    void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channel) override;
    void setAppVersion(const QString &version) override;
    void beginLogPageView(const QString &pageName) override;
    void endLogPageView(const QString &pageName) override;
    void event(const QString &eventId) override;

    QList<Record> records() const { return m_records; }
    QStringList names(const QString &kind) const;
    QStringList pagesBegun() const { return names(QStringLiteral("pageBegin")); }
    QStringList pagesEnded() const { return names(QStringLiteral("pageEnd")); }
    QStringList events() const { return names(QStringLiteral("event")); }
    QString appKey() const { return m_appKey; }
    int reportPolicy() const { return m_reportPolicy; }
    void clear() { m_records.clear(); }

private:
    void add(const QString &kind, const QString &name);

    QList<Record> m_records;
    QString m_appKey;
    int m_reportPolicy = -1;
};
