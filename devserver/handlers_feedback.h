#pragma once

#include <QList>
#include <QString>

class DevServer;

// The feedback the local service received, for tests.
namespace FeedbackService {

struct Feedback
{
    QString type;
    QString context;
    QString contact;
    QString userId; // empty when sent without a login
};

QList<Feedback> received(const DevServer &server);

} // namespace FeedbackService
