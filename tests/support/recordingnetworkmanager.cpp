/*
 * Records each request the client makes through this manager, then passes it on. createRequest
 * drains the outgoing body into a buffer. record() turns the operation, request and body into a
 * SentRequest: method, path, the call after the last "/app/", the decoded query, multipart fields
 * and files, and parsed info and auth. SentRequest::value looks a name up among query items and
 * then among multipart fields, so info and auth can come from either place. A counter held in a
 * shared_ptr tracks replies still in flight and can outlive the manager.
 */
#include "recordingnetworkmanager.h"

#include "multipart.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <memory>

namespace {
// Maps the standard operations to their verbs. Custom and unknown operations fall back to the verb
// in the request's CustomVerbAttribute, which is an empty array when none is set.
QByteArray methodName(QNetworkAccessManager::Operation operation, const QNetworkRequest &request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    case QNetworkAccessManager::CustomOperation:
    case QNetworkAccessManager::UnknownOperation:
        break;
    }
    return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
}

// Invalid JSON or a top-level array gives an empty object, so a missing or malformed info or auth
// text leaves an empty QJsonObject rather than failing.
QJsonObject parseObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

SentRequest record(QNetworkAccessManager::Operation operation,
                   const QNetworkRequest &request,
                   const QByteArray &body)
{
    SentRequest r;
    r.method = methodName(operation, request);
    r.url = request.url();
    r.path = r.url.path();
    // The last "/app/" counts, and 5 is its length, so "/zor/app/user_login" gives call
    // "user_login". A path without "/app/" leaves call empty.
    const qsizetype app = r.path.lastIndexOf(QLatin1String("/app/"));
    if (app >= 0)
        r.call = r.path.mid(app + 5);
    r.query = QUrlQuery(r.url).queryItems(QUrl::FullyDecoded);
    r.contentType = request.header(QNetworkRequest::ContentTypeHeader).toByteArray();
    r.body = body;
    // Only multipart bodies are split. A part with no file name becomes a field and one with a
    // file name becomes a file, each list keeping the order the parts came in.
    if (r.contentType.startsWith("multipart/")) {
        QList<MultipartPart> parts;
        parseMultipart(r.contentType, body, &parts);
        for (const MultipartPart &part : std::as_const(parts)) {
            const SentPart sent{part.name, part.fileName, part.contentType, part.data};
            (part.fileName.isEmpty() ? r.fields : r.files).append(sent);
        }
    }
    // This must come after the fields are filled, because value() also searches the multipart
    // fields.
    r.infoText = r.value(QStringLiteral("info"));
    r.authText = r.value(QStringLiteral("auth"));
    r.info = parseObject(r.infoText);
    r.auth = parseObject(r.authText);
    return r;
}
} // namespace

// Query items win over fields of the same name, and the first match within each list wins. A name
// found nowhere gives a null QString.
QString SentRequest::value(const QString &name) const
{
    for (const auto &item : query) {
        if (item.first == name)
            return item.second;
    }
    for (const SentPart &field : fields) {
        if (field.name == name)
            return QString::fromUtf8(field.data);
    }
    return {};
}

RecordingNetworkManager::RecordingNetworkManager(QObject *parent)
    : QNetworkAccessManager(parent)
{}

QNetworkReply *RecordingNetworkManager::createRequest(Operation operation,
                                                      const QNetworkRequest &request,
                                                      QIODevice *outgoingData)
{
    // The body is read here to be recorded, so a copy of it goes out in its place.
    QBuffer *body = nullptr;
    // readAll consumes the caller's device, so the base class has to be given the copy in its
    // place.
    if (outgoingData) {
        body = new QBuffer;
        body->setData(outgoingData->readAll());
        body->open(QIODevice::ReadOnly);
    }
    m_sent.append(record(operation, request, body ? body->data() : QByteArray()));

    QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, body);
    // The reply owns the buffer, so the buffer is deleted along with the reply.
    if (body)
        body->setParent(reply);
    // Both finished and destroyed call done, and the shared flag lets only the first one
    // decrement. A reply that finishes and is later deleted counts once, and one destroyed without
    // finishing is still taken off the count.
    ++*m_inFlight;
    // Not through `this`: replies still in flight go while the manager is being destroyed.
    auto done = [inFlight = m_inFlight, counted = std::make_shared<bool>(false)] {
        if (!*counted) {
            *counted = true;
            --*inFlight;
        }
    };
    connect(reply, &QNetworkReply::finished, this, done);
    connect(reply, &QObject::destroyed, this, done);
    return reply;
}
