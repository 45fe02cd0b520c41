#pragma once

class MenuSlideTransitionContext;

// An object that animates the replacement of one of the container's screens.
class MenuSlideAnimatedTransitioning
{
public:
    virtual ~MenuSlideAnimatedTransitioning() = default;
    virtual double transitionDuration(MenuSlideTransitionContext *context) = 0;
    virtual void animateTransition(MenuSlideTransitionContext *context) = 0;
};

// The container's own replacement animation: a cross-fade (or a fade-in without an old
// screen) over its duration.
class MenuSlideAnimationController final : public MenuSlideAnimatedTransitioning
{
public:
    explicit MenuSlideAnimationController(double duration)
        : m_duration(duration)
    {}
    double transitionDuration(MenuSlideTransitionContext *) override { return m_duration; }
    void animateTransition(MenuSlideTransitionContext *context) override;

private:
    double m_duration;
};
