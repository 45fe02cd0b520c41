#pragma once

#include <QJsonArray>
#include <QString>

class DevServer;

// What the user-centre calls of the local service keep, for the life of the service: each
// user's ID cards (from the fixture usercentre_cards.json) beside the driving licences the
// vehicle calls keep among the documents, and the avatars uploaded, served under
// /zor/files/.
namespace UserCentreService {

// The user's documents as "app/card_selectCards" lists them: ID cards first, then licences.
QJsonArray cardsOf(DevServer &server, const QString &userId);
// Whether a text is a resident ID number: 15 digits, or 17 digits and the check character
// (a digit or "X" in either case), with a birth date that exists.
bool isResidentIdNumber(const QString &text);

} // namespace UserCentreService
