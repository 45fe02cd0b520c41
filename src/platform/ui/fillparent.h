#pragma once

class QWidget;

// Keeps `view` as large as its parent, now and after every resize of the parent (a screen's
// view takes its final size once its navigation controller places it).
void fillParent(QWidget *view);
