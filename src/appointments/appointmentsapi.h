#pragma once

#include "yuyueform.h"
#include "yuyuesearch.h"

#include "core/apicall.h"
#include "query/queryrecords.h"

#include <QList>

#include <functional>
#include <optional>

// The service calls of the appointments: the user's appointments, one found by its number,
// the items an organisation offers, and the booking.
namespace AppointmentsApi {

using Failure = ServiceCall::Failure;

enum class Call {
    Appointments,
    FindAppointment,
    Items,
    Book,
};

// The calls of this file, each once, in the order of `Call`.
const QList<ApiCall> &calls();
const ApiCall &call(Call which);

// The user's appointments under "正在刷新...". Without a user id the call carries no field.
QJsonObject appointmentsInfo(const QString &userId);
using Appointments = std::function<void(const QList<YuYueModel> &appointments)>;
bool appointments(QObject *context,
                  const QString &userId,
                  Appointments onListed,
                  Failure onFailure);

// The appointment numbered `billId` under "正在查询..."; the refusal "2" reads "查询失败". An
// answer leads to the appointment or to a toast (YuYueSearch::fromSuccess).
using Found = std::function<void(const YuYueSearch::Outcome &outcome)>;
bool findAppointment(QObject *context, const QString &billId, Found onFound, Failure onFailure);

// The items the organisation `pcs` offers, under "正在加载中...". Without an organisation the
// call carries no field.
QJsonObject itemsInfo(const std::optional<QString> &pcs);
using Items = std::function<void(const QList<HZModel> &items)>;
bool items(QObject *context, const std::optional<QString> &pcs, Items onListed, Failure onFailure);

// The booking, under "正在提交中...".
bool book(QObject *context,
          const YuYueForm::Booking &booking,
          std::function<void()> onBooked,
          Failure onFailure);

} // namespace AppointmentsApi
