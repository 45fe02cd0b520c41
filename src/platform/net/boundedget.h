#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class QNetworkRequest;

// One HTTP transfer with bounds: a time-out on the environment's scheduler (so a manual clock
// moves it in tests), a size cap, a check of the content type, and an end reported exactly
// once. Every GET of the application goes through it; the service client also puts its
// upload's reply under the same bounds (watch()).
//
// The object deletes itself once it has ended. `finished` runs on the main thread, never
// inside start(), and only while `context` (when one is given) exists; without a context it
// always runs.
class BoundedGet final : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Success,
        HttpError,    // a status outside 200-299
        TimedOut,     // the time-out of the options ran out
        TooLarge,     // declared or received beyond maxBytes
        WrongType,    // a content type the options do not accept
        NetworkError, // the transfer failed (see networkError)
        Cancelled,    // cancel(), or a data sink refused its bytes
    };

    // Filled by field name; every field has its default, so any may be left out.
    struct Options
    {
        int timeoutMs = 15000;
        // The time-out counts from the last bytes received rather than from the start: for
        // long downloads that must only keep moving.
        bool timeoutOnSilence = false;
        qint64 maxBytes = 8 * 1024 * 1024;
        // Accepted content types, without parameters ("application/json"); "image/*" accepts
        // a family. Empty: any type.
        QStringList acceptedTypes = {};
        // Bytes received so far and the declared total (-1 when unknown).
        std::function<void(qint64 received, qint64 total)> onProgress = {};
        // Takes the body chunk by chunk instead of keeping it for the result; returning false
        // ends the transfer as Cancelled.
        std::function<bool(const QByteArray &chunk)> onData = {};
    };

    struct Result
    {
        Outcome outcome = Outcome::NetworkError;
        int httpStatus = 0; // 0 when no status came
        QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
        // What went wrong, for the log: the status and Qt's error code, never the address
        // (failureCodes()).
        QString detail;
        QString contentType; // lower case, without parameters
        QUrl url;            // after redirects
        QByteArray body;     // empty with an onData sink
        qint64 received = 0; // body bytes received

        bool ok() const { return outcome == Outcome::Success; }
    };
    using Finished = std::function<void(const Result &result)>;

    // GET `request` on the environment's network manager.
    static BoundedGet *start(const QNetworkRequest &request,
                             const Options &options,
                             const QObject *context,
                             Finished finished);
    // The same bounds over a reply already sent (any method); takes the reply over.
    static BoundedGet *
    watch(QNetworkReply *reply, const Options &options, const QObject *context, Finished finished);

    // Ends the transfer now as Cancelled (ignored once it has ended).
    void cancel();
    bool hasEnded() const { return m_ended; }
    QNetworkReply *reply() const { return m_reply; }

    static QString outcomeName(Outcome outcome);
    // What a failed reply says, for the log: its HTTP status and Qt's error code. Qt's own
    // error texts quote the whole address with its query, so they never reach a log.
    static QString failureCodes(const QNetworkReply *reply);
    // The type of a Content-Type header value: "text/html; charset=utf-8" → "text/html".
    static QString mimeType(const QString &headerValue);
    static bool isAccepted(const QString &mimeType, const QStringList &accepted);

    ~BoundedGet() override;

private:
    BoundedGet(QNetworkReply *reply,
               const Options &options,
               const QObject *context,
               Finished finished);
    void armTimer();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void stop(Outcome outcome, const QString &detail);
    Outcome outcomeOfFinishedReply(Result *result) const;

    QPointer<QNetworkReply> m_reply;
    Options m_options;
    QPointer<const QObject> m_context;
    bool m_hasContext = false;
    Finished m_finished;
    quint64 m_timer = 0;
    bool m_ended = false;
    bool m_stopped = false; // aborted by us, for m_stopOutcome
    Outcome m_stopOutcome = Outcome::Cancelled;
    QString m_stopDetail;
    QByteArray m_body;
    qint64 m_received = 0;
};
