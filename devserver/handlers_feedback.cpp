/*
 * Takes feedback through one call and keeps each accepted submission as a map in a list held in a
 * dynamic property of the server object, so it lives as long as the server and needs no store
 * class. The handler validates the fields, copies the list out of the property, appends and writes
 * the whole list back. received() reads the same property and turns each map into a Feedback, in
 * arrival order, for tests.
 */
#include "handlers_feedback.h"

#include "devserver.h"
#include "handlers.h"

#include <QVariantList>
#include <QVariantMap>

namespace {
// The name of the dynamic property shared by the handler and received(). setProperty creates the
// property on the first submission.
const char *FeedbackProperty = "zor.feedback.received";
} // namespace

namespace FeedbackService {

QList<Feedback> received(const DevServer &server)
{
    QList<Feedback> list;
    // Before any submission the property is invalid and toList() gives an empty list, so
    // received() returns an empty list.
    const QVariantList stored = server.property(FeedbackProperty).toList();
    for (const QVariant &item : stored) {
        const QVariantMap map = item.toMap();
        list.append({map.value(QStringLiteral("type")).toString(),
                     map.value(QStringLiteral("context")).toString(),
                     map.value(QStringLiteral("contact")).toString(),
                     map.value(QStringLiteral("uid")).toString()});
    }
    return list;
}

} // namespace FeedbackService

// "system_feedBack": a kind "1" to "6", a text that is not blank and any contact; no login
// needed. What arrives is kept as it came.
void registerFeedbackHandlers(DevServer &server)
{
    server.addHandler(
        QStringLiteral("system_feedBack"), [](const CallRequest &request, DevServer &server) {
            const QJsonValue typeValue = request.info.value(QStringLiteral("type"));
            const QJsonValue contextValue = request.info.value(QStringLiteral("context"));
            const QJsonValue contactValue = request.info.value(QStringLiteral("contact"));
            const QString type = typeValue.toString();
            const QString context = contextValue.toString();
            // type must be a JSON string, so the number 1 is refused even though "1" is accepted.
            static const QStringList kinds{"1", "2", "3", "4", "5", "6"};
            if (!typeValue.isString() || !kinds.contains(type))
                return DevServer::refusal(QStringLiteral("1"), QStringLiteral("反馈类型不正确"));
            if (!contextValue.isString() || context.trimmed().isEmpty())
                return DevServer::refusal(QStringLiteral("1"), QStringLiteral("反馈内容不能为空"));
            // contact may be absent or any string, including an empty one. When absent it is
            // stored as an empty string, because toString() of an undefined value is empty.
            if (!contactValue.isString() && !contactValue.isUndefined())
                return DevServer::refusal(QStringLiteral("1"), QStringLiteral("联系方式不正确"));
            // The property holds a copy of the list, so the appended list must be written back
            // with setProperty or the submission is lost.
            QVariantList stored = server.property(FeedbackProperty).toList();
            stored.append(QVariantMap{
                {QStringLiteral("type"), type},
                {QStringLiteral("context"), context},
                {QStringLiteral("contact"), contactValue.toString()},
                {QStringLiteral("uid"), request.auth.value(QStringLiteral("uid")).toString()}});
            server.setProperty(FeedbackProperty, stored);
            QJsonObject reply = DevServer::success();
            reply.insert(QStringLiteral("msg"), QStringLiteral("提交成功，感谢您的反馈！"));
            return reply;
        });
}
