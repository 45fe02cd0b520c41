#pragma once

#include "platform/ui/animation.h"

#include <QPointF>

// How dragged content glides on once the finger lets go, the same for lists and web pages: it
// travels as far as the release speed would carry it in a little while, slowing to rest.
namespace Glide {

// Seconds of the release speed that the content travels on.
inline constexpr qreal Reach = 0.3;
inline constexpr int DurationMs = 400;

// Where content at `offset` comes to rest after a release at `velocity` (the finger's, in
// points per second; the content moves against it), before it is held within its ends.
inline QPointF target(QPointF offset, QPointF velocity)
{
    return offset - velocity * Reach;
}

inline AnimationOptions options()
{
    return AnimationOptions{DurationMs, 0, AnimationCurve::EaseOut};
}

} // namespace Glide
