#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class Environment;
class QHttpMultiPart;
class QNetworkReply;

// Why a service call brought no usable reply.
struct ServiceError
{
    enum Kind {
        NoConnection, // refused, unreachable, reset
        TimedOut,
        HttpStatus,  // a status outside 200-299
        ContentType, // a content type the client does not accept
        NotJson,     // a body that is not JSON
        NotAnObject, // JSON, but not an object
        TooLarge,    // a body over the size limit
        Tls,         // a certificate or handshake failure (never ignored)
        Cancelled,
        FileUnreadable, // an upload's photo could not be read
    };
    Kind kind = NoConnection;
    int httpStatus = 0;
    QString detail;

    // The code the screens know: -1001 for a time-out, -1 otherwise.
    int code() const { return kind == TimedOut ? -1001 : -1; }
};

using QueryItems = QList<QPair<QString, QString>>;

// The HTTP client of the department's service, on the environment's network manager.
// Requests carry "Content-Type" and "Accept" "application/json"; replies count only with a
// status of 200-299, an accepted content type and a JSON object body under the size limit.
// Certificate errors fail the request. Callbacks run on the main thread, exactly one of the
// two, and only while `context` (when given) exists.
class ServiceClient : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QUrl baseUrl = {}; // ends in "/zor/"
        int timeoutMs = 15000;
        QStringList acceptedContentTypes = {};
        qint64 maxBodyBytes = 8 * 1024 * 1024;
    };
    using Success = std::function<void(const QJsonObject &reply)>;
    using Failure = std::function<void(const ServiceError &error)>;
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    // The environment's client (a kit), created on first use from its settings.
    static ServiceClient &sharedClient();
    static std::unique_ptr<ServiceClient> createDefault(Environment &environment);

    // The settings' server address followed by "/zor/".
    static QUrl serviceBaseUrl();
    // The shared client's options: the JSON-ish content types, the settings' time-out.
    static Options sharedOptions();
    static Options sharedOptions(const Environment &environment);
    // The content types a JSON reply may come under.
    static QStringList jsonContentTypes();
    // Uploads and the location upload accept only "text/html" replies.
    static Options htmlOptions();
    // "name=value&..." with every name and value fully percent-encoded ("+" survives).
    static QString encodeQuery(const QueryItems &items);

    explicit ServiceClient(const Options &options, QObject *parent = nullptr);

    const Options &options() const { return m_options; }
    // `path` (e.g. app/user_login) resolved against the base URL.
    QUrl urlForPath(const QString &path) const;

    QNetworkReply *get(const QString &path,
                       const QueryItems &params,
                       const QObject *context,
                       Success onSuccess,
                       Failure onFailure);
    QNetworkReply *getUrl(const QUrl &url,
                          const QueryItems &params,
                          const QObject *context,
                          Success onSuccess,
                          Failure onFailure);
    // Posts a multipart body (the reply takes ownership of it).
    QNetworkReply *post(const QUrl &url,
                        QHttpMultiPart *body,
                        const QObject *context,
                        Progress onProgress,
                        Success onSuccess,
                        Failure onFailure);

    // A new client for one request that goes away with its reply (uploads, location upload).
    static ServiceClient *createForOneRequest(const Options &options);

private:
    QNetworkReply *track(QNetworkReply *reply,
                         const QString &label,
                         const QObject *context,
                         Success onSuccess,
                         Failure onFailure);

    Options m_options;
    bool m_oneRequest = false;
};
