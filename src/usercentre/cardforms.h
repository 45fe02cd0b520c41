#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

struct cardsModel;

// The rules of the user centre and the documents screens, as plain functions. Each check
// answers the first failed test's toast text, or "" when the form may be sent; none logs what
// it tests.
namespace CardForms {

QString idCardType();  // "身份证"
QString licenceType(); // "驾驶证"

// The user centre's certification line for the account's status and ID number.
QString certificationLine(const QString &authStatus, const QString &idNum);

// The button at the right of a document's row, and whether it takes taps (only the request
// for certification does; the others let the tap through to the row).
struct RowButton
{
    QString title;
    bool active = false;
};
RowButton rowButton(const QString &cardType, const QString &authStatus);
// The row's text: a space, the type, a colon, a space and the number.
QString rowText(const cardsModel &card);
// Why a long press may not delete the document ("" when it may).
QString deleteRefusal(const QString &cardType, const QString &authStatus);
// The document types the add button offers: a user whose ID number is known adds no ID card.
QStringList addChoices(const QString &idNum);

// The licence form: the network, the login, the licence number (an ID number), a file number.
QString
licenceError(bool networking, bool online, const QString &licenceNumber, const QString &fileNumber);
// An ID number (a licence number is one) as it is typed: upper case, at most 18 characters.
QString typedIdNumber(const QString &text);

// Whether the details of an ID card open with "先生" chosen: the sex digit of the number (the
// 17th of 18, the 15th of 15 characters) is odd. Any other length, or a sex character that
// is no digit, opens with "女士".
bool opensAsMale(const QString &idNumber);
// The ID card's details cannot be changed while a certification is handled or done.
bool isCertificationLocked(const QString &authStatus);

// The size an avatar is shrunk to fit before it is sent: the screen's width less 40 points
// by the screen's height.
QSizeF avatarLimit();

} // namespace CardForms
