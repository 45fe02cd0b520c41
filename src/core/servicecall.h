#pragma once

#include "serviceclient.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
struct ApiCall;
struct ApiRequest;

// How a call reads the reply's errCode to tell success.
enum class CodeTest {
    Text,      // the text "0" (a number 0 counts too)
    Integer,   // read as an integer: its leading decimal digits; a missing, null or
               // non-numeric code reads as 0, so "00", " 0" and no code at all succeed
    NotTested, // every decoded reply is an answer, whatever its code
};

// What became of a service call.
struct ServiceResult
{
    enum Kind {
        Success,   // errCode "0", as the call's CodeTest reads it
        Refused,   // the server answered with another errCode
        Failed,    // no usable reply (see `error`)
        NoNetwork, // the session's network flag was off: nothing was sent
    };
    Kind kind = Failed;
    QJsonObject reply;  // Success and Refused: the whole reply
    QString errCode;    // Success and Refused
    QString msg;        // Refused: the reply's message ("" when it has none)
    ServiceError error; // Failed

    bool ok() const { return kind == Success; }
    QJsonValue resultData() const { return reply.value(QStringLiteral("resultData")); }
    // resultData when it is an object / a list, else an empty one.
    QJsonObject resultObject() const { return resultData().toObject(); }
    QJsonArray resultArray() const { return resultData().toArray(); }

    // Sorts a decoded reply by its errCode, read as `test` says.
    static ServiceResult fromReply(const QJsonObject &reply, CodeTest test = CodeTest::Text);
    // An errCode read as an integer, as a CodeTest::Integer call reads it.
    static qint64 codeAsInteger(const QJsonValue &code);
    static ServiceResult fromError(const ServiceError &error);
};

// A photo of an upload: `fileName` in the upload folder, sent as part `partName` under the
// name `sentName` (the file's own name when empty).
struct UploadPhoto
{
    QString partName;
    QString fileName;
    QString sentName = {};
};

// The one way screens call the service: network flag → toast; overlay; request; decode;
// errCode → the handler, the screen's own text or the reply's message; failure toast.
// Nothing is retried. Handlers run only while `view` exists (a request's onCommitted
// excepted: what the server changed is kept in any case).
class ServiceCall
{
public:
    // Filled by field name: {.overlayText = ..., .oneAtATime = true}.
    struct Options
    {
        QString overlayText = {};              // no overlay when empty
        CodeTest codeTest = CodeTest::Text;    // how the reply's errCode tells success
        QHash<QString, QString> ownTexts = {}; // errCode → the screen's own toast text
        bool timeoutText = false;              // "请求超时。" instead of the server-error text
        // Toast the reply's msg on a refusal; off, a refusal without an own text is only
        // logged (the call and its code) and handed to the failure handler.
        bool refusalToast = true;
        // With refusalToast off, the refusal codes whose msg is toasted all the same.
        QStringList msgCodes = {};
        // With refusalToast off: the failure handler tells every refusal itself (its msg, or
        // a text of its own), where the toast would not show it. No refusal is then logged as
        // one whose message was not shown.
        bool handlerShowsRefusals = false;
        // While this call of `path` from `view` is on its way, another such call is refused
        // (a double tap on a submit button sends one request). Released when the call ends
        // in any way or the view goes away.
        bool oneAtATime = false;
        // The screen's own text for a failed call, in place of the server-error text.
        QString failureText = QString();
        // Toast a failed call's text; off, the screen shows the failure itself (in an alert).
        bool failureToast = true;
        // Nothing shown, whatever becomes of the call: no overlay, no toast, and the network
        // flag is not asked (calls made in the background: the home screen's feeds, the
        // ride's upload). The handlers still run only while the context exists.
        bool quiet = false;

        // Whether a refusal with `code` toasts the reply's msg.
        bool showsMsg(const QString &code) const
        {
            return !ownTexts.contains(code) && (refusalToast || msgCodes.contains(code));
        }
    };
    using Success = std::function<void(const QJsonObject &reply)>;
    // Every other outcome, after its toast (NoNetwork, Refused, Failed).
    using Failure = std::function<void(const ServiceResult &result)>;
    using Progress = ServiceClient::Progress;

    static QString noNetworkText() { return QStringLiteral("网络不可用，请检查网络连接。"); }
    static QString serverErrorText() { return QStringLiteral("服务器异常，请稍后再试。"); }
    static QString timeoutText() { return QStringLiteral("请求超时。"); }
    // A refusal's message as the user reads it: the server-error text where it is blank.
    static QString messageOrServerError(const QString &msg);

    // The one way to send a call of an area's table: `call` travels as its transport says,
    // shown as its options say, on behalf of `context` (the screen's view, or for a quiet
    // call any object). Returns false when nothing was sent: network flag off, or a
    // oneAtATime call of the same path from the same view still on its way.
    static bool send(QObject *context,
                     const ApiCall &call,
                     const ApiRequest &request,
                     Success onSuccess,
                     Failure onFailure = {});

    // Whether a oneAtATime call of `path` from `view` is on its way: lets a screen skip the
    // work ahead of a call a second tap would not send.
    static bool inFlight(const QWidget *view, const QString &path);

    // The query of a call: `info` as pretty-printed JSON and `auth` signed over that text.
    static QueryItems envelope(const QJsonObject &info);
    // The envelope's two texts.
    static QString infoText(const QJsonObject &info);

    // Handles a finished call for `view`: hides nothing, shows the toast the outcome asks
    // for and calls the matching handler. Used by send(); screens that send on their own (the
    // location upload) may use it too.
    static void deliver(QWidget *view,
                        const ServiceResult &result,
                        const Options &options,
                        const Success &onSuccess,
                        const Failure &onFailure);
};
