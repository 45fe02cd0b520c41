#pragma once

// Where the front screen stands: 3 closed, 4 menu shown, 5 menu shown with overdraw; below 3
// the same for the right screen.
enum FrontViewPosition : int {
    FrontViewPositionLeftOffscreen = 0,
    FrontViewPositionLeftOverdraw = 1,
    FrontViewPositionLeftReveal = 2,
    FrontViewPositionLeft = 3,
    FrontViewPositionRight = 4,
    FrontViewPositionRightOverdraw = 5,
    FrontViewPositionRightOffscreen = 6,
    FrontViewPositionNone = 0xff,
};

enum MenuSlideOperation : int {
    MenuSlideOperationNone = 0,
    MenuSlideOperationReplaceRearController = 1,
    MenuSlideOperationReplaceFrontController = 2,
    MenuSlideOperationReplaceRightController = 3,
};

enum MenuSlideToggleAnimationType : int {
    MenuSlideToggleAnimationTypeSpring = 0,
    MenuSlideToggleAnimationTypeEaseOut = 1,
};

// Positions 1 to 5: the front screen stands where a side screen may show behind it.
inline bool insideOneToFive(int position)
{
    return position >= FrontViewPositionLeftOverdraw && position <= FrontViewPositionRightOverdraw;
}
