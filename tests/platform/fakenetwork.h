/*
 * Fakes HTTP for tests. FakeNetwork::createRequest looks each address up in pages (a 404 "missing"
 * page when absent), appends it to requested, and returns a CannedReply that serves the body from
 * memory. Replies emit their signals from a queued call, so callers see nothing until the event
 * loop runs. With hold set, replies wait in held until release() queues them. A page with a
 * redirect first emits redirected; only when the client emits redirectAllowed does the reply take
 * on the target's page and deliver again.
 */
#pragma once

#include <QBuffer>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

// A network manager that answers from a table of canned bodies and records every address
// asked for; anything not in the table answers 404.
class CannedReply final : public QNetworkReply
{
public:
    // The operation is recorded as GET whatever was asked. A status of 400 or more sets
    // ContentNotFoundError, so a 500 page reports that same error.
    CannedReply(const QNetworkRequest &request,
                int status,
                const QByteArray &contentType,
                const QByteArray &body,
                bool hold,
                QObject *parent)
        : QNetworkReply(parent)
        , m_body(body)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        if (status >= 400)
            setError(QNetworkReply::ContentNotFoundError, QStringLiteral("not found"));
        // Opening read-only is what lets read() and readAll() reach readData(); QIODevice refuses
        // reads on a device that is not open.
        open(QIODevice::ReadOnly);
        // Answers arrive from the event loop, as real ones do.
        if (!hold)
            deliver();
    }
    // A redirect to `target`, followed once the client allows it (as a user-verified
    // redirect policy asks): `follow` then gives the page found there.
    void redirectTo(const QUrl &target, std::function<void(CannedReply *)> follow)
    {
        m_redirect = target;
        m_follow = std::move(follow);
        connect(this, &QNetworkReply::redirectAllowed, this, [this] {
            // Clearing the target first makes the next delivery take the normal path instead of
            // emitting redirected again.
            m_redirect = QUrl();
            m_follow(this);
            deliver();
        });
    }
    void
    answerWith(const QUrl &url, int status, const QByteArray &contentType, const QByteArray &body)
    {
        // Replaces everything the constructor set, error included, so a followed redirect ends
        // with the target's status. m_pos goes back to 0 so reading starts at the new body's first
        // byte.
        setUrl(url);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        setError(status >= 400 ? QNetworkReply::ContentNotFoundError : QNetworkReply::NoError,
                 status >= 400 ? QStringLiteral("not found") : QString());
        m_body = body;
        m_pos = 0;
    }
    void deliver()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A reply aborted before this queued call ran has already emitted finished from
                // abort().
                if (m_aborted)
                    return;
                if (m_redirect.isValid()) {
                    Q_EMIT redirected(m_redirect);
                    return;
                }
                // Progress comes as the whole body in one step, with received equal to total.
                Q_EMIT downloadProgress(m_body.size(), m_body.size());
                // A downloadProgress handler may call abort(), which emits finished itself; this
                // second check stops a stale readyRead and a second finished.
                if (m_aborted)
                    return;
                Q_EMIT readyRead();
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    }
    void abort() override
    {
        // abort() acts at most once, so finished is emitted only once from here.
        if (m_aborted)
            return;
        m_aborted = true;
        setError(QNetworkReply::OperationCanceledError, QStringLiteral("aborted"));
        // With the body gone and m_aborted set, later reads get -1.
        m_body.clear();
        Q_EMIT finished();
    }
    qint64 bytesAvailable() const override
    {
        // Unread body bytes plus anything QIODevice already buffered. A 10-byte body with 4 read
        // and an empty buffer gives 6.
        return m_body.size() - m_pos + QNetworkReply::bytesAvailable();
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // n is the smaller of max and what remains. A 10-byte body at position 8 read with max 4
        // gives 2.
        const qint64 n = qMin(max, qint64(m_body.size()) - m_pos);
        if (n <= 0)
            return m_aborted || m_pos >= m_body.size() ? -1 : 0;
        memcpy(data, m_body.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_pos = 0;
    bool m_aborted = false;
    // Valid only while a redirect is pending; deliver() checks it to choose between redirected and
    // the body.
    QUrl m_redirect;
    std::function<void(CannedReply *)> m_follow;
};

class FakeNetwork final : public QNetworkAccessManager
{
public:
    struct Page
    {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        // Left empty for a plain page; a valid URL makes createRequest answer with a redirect
        // whatever the status.
        QUrl redirect = {};
    };
    // Keyed by the exact QUrl, so a request must match the served string after QUrl parsing.
    QHash<QUrl, Page> pages;
    // Every address asked for, in order, including each redirect target once it is followed.
    QList<QUrl> requested;
    // While set, replies wait until release() sends them.
    bool hold = false;
    // QPointer lets release() skip replies deleted in the meantime.
    QList<QPointer<CannedReply>> held;

    void release()
    {
        // Copying and clearing first leaves held empty, so replies created while hold stays set
        // form a new batch for the next release().
        const auto replies = held;
        held.clear();
        for (const auto &reply : replies) {
            if (reply)
                reply->deliver();
        }
    }

    void serve(const QString &url,
               const QByteArray &contentType,
               const QByteArray &body,
               int status = 200)
    {
        pages.insert(QUrl(url), {status, contentType, body});
    }
    void serveRedirect(const QString &url, const QString &target)
    {
        pages.insert(QUrl(url), {302, "text/html", "moved", QUrl(target)});
    }

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        requested << request.url();
        // An unknown address gets a 404 with body "missing", which the constructor turns into
        // ContentNotFoundError.
        const Page page = pages.value(request.url(), Page{404, "text/html", "missing"});
        auto *reply = new CannedReply(request,
                                      page.status,
                                      page.contentType,
                                      page.body,
                                      page.redirect.isValid() || hold,
                                      this);
        if (page.redirect.isValid()) {
            // Follows one hop only. The target is looked up when the client allows the redirect,
            // and its own redirect field is ignored, so a chained target answers with its 302 and
            // body.
            reply->redirectTo(page.redirect, [this, target = page.redirect](CannedReply *r) {
                requested << target;
                const Page found = pages.value(target, Page{404, "text/html", "missing"});
                r->answerWith(target, found.status, found.contentType, found.body);
            });
            if (!hold)
                reply->deliver();
        }
        // Held replies, redirecting or not, wait here; release() then queues each one's delivery.
        if (hold)
            held << reply;
        return reply;
    }
};
