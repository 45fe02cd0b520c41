#pragma once

#include <functional>

class QWidget;

// Runs `layout` now and after every resize of `view` (a screen's view takes its final size
// once its navigation controller places it).
void followResize(QWidget *view, std::function<void()> layout);
