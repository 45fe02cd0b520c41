/*
 * Joins the call tables of every area into one list, in a fixed area order, so a caller can see
 * the full set of service calls in one place.
 */
#include "apicalls.h"

#include "account/accountapi.h"
#include "appointments/appointmentsapi.h"
#include "carmove/carmoveapi.h"
#include "core/coreapi.h"
#include "guide/guideapi.h"
#include "home/homeapi.h"
#include "maps/mapsapi.h"
#include "progress/progressapi.h"
#include "query/queryapi.h"
#include "usercentre/usercentreapi.h"
#include "vehicles/vehiclesapi.h"

namespace AppCalls {

QList<ApiCall> all()
{
    // QList's + puts the right list after the left, so the order of the areas here is the order of
    // the entries in the result.
    return CoreApi::calls() + AccountApi::calls() + HomeApi::calls() + VehiclesApi::calls()
           + AppointmentsApi::calls() + GuideApi::calls() + QueryApi::calls()
           + ProgressApi::calls() + UserCentreApi::calls() + MapsApi::calls()
           + CarMoveApi::calls();
}

} // namespace AppCalls
