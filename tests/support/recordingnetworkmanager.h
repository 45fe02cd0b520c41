#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

// One part of a multipart body as the client wrote it.
struct SentPart
{
    QString name;
    QString fileName; // empty for a plain field
    QByteArray contentType;
    QByteArray data;
};

// A request as the client sent it, recorded before it leaves the process.
struct SentRequest
{
    QByteArray method; // "GET", "POST", ...
    QUrl url;          // as sent, query included
    QString path;      // "/zor/app/user_login"
    QString call;      // "user_login" for a path ending in "app/user_login", else empty
    QList<QPair<QString, QString>> query; // fully decoded, in order
    QByteArray contentType;
    QByteArray body;
    // A multipart body split up: the fields (info and auth among them) and the file parts.
    QList<SentPart> fields;
    QList<SentPart> files;
    // The "info" and "auth" texts exactly as sent (query item or multipart field), and parsed.
    QString infoText;
    QString authText;
    QJsonObject info;
    QJsonObject auth;

    bool isValid() const { return !method.isEmpty(); }
    // A query item's or a multipart field's value; empty when there is none.
    QString value(const QString &name) const;
};

// The test environment's network manager: records every request when the client makes it,
// then lets it go on to its address as usual. Because the record is made in the client's own
// call, "nothing was sent" can be checked at once, without waiting for the service.
class RecordingNetworkManager final : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit RecordingNetworkManager(QObject *parent = nullptr);

    const QList<SentRequest> &sent() const { return m_sent; }
    void clear() { m_sent.clear(); }
    // Requests whose reply has not finished yet (held, on their way, or being read).
    int inFlight() const { return *m_inFlight; }

protected:
    QNetworkReply *createRequest(Operation operation,
                                 const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    QList<SentRequest> m_sent;
    std::shared_ptr<int> m_inFlight = std::make_shared<int>(0);
};
