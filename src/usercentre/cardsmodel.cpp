/*
 * Builds a cardsModel from one JSON object of the documents reply, reading each field as text with
 * stringForKey, and tells an ID card by its type text matching CardForms::idCardType().
 */
#include "cardsmodel.h"

#include "cardforms.h"

#include "core/stringhelpers.h"

namespace {
QString text(const QJsonObject &item, const char *key)
{
    return NSDictionaryExtend::stringForKey(item, QLatin1String(key));
}
} // namespace

cardsModel cardsModel::initWithAttributes(const QJsonObject &item)
{
    cardsModel card;
    card.cardId = text(item, "cardId");
    card.cardType = text(item, "cardType");
    card.cardNum = text(item, "cardNum");
    card.dabh = text(item, "dabh");
    card.feedId = text(item, "feedId");
    card.userId = text(item, "userId");
    return card;
}

bool cardsModel::isIdCard() const
{
    return cardType == CardForms::idCardType();
}
