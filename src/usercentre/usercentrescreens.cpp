/*
 * Makes the four user-centre view controllers creatable by name through the screen registry.
 */
#include "usercentrescreens.h"

#include "addcardviewcontroller.h"
#include "carddetailsviewcontroller.h"
#include "mycardviewcontroller.h"
#include "myzorviewcontroller.h"

#include "platform/system/screenregistry.h"

void registerUserCentreScreens()
{
    // Each screen is registered under its class's own spelling, so a lookup by name must match the
    // case exactly, as with "addCardViewController".
    ScreenRegistry::registerScreen<MyZORViewController>(QStringLiteral("MyZORViewController"));
    ScreenRegistry::registerScreen<MyCardViewController>(QStringLiteral("MyCardViewController"));
    ScreenRegistry::registerScreen<addCardViewController>(QStringLiteral("addCardViewController"));
    ScreenRegistry::registerScreen<CardDetailsViewController>(
        QStringLiteral("CardDetailsViewController"));
}
