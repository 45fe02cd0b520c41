#pragma once

// Registers the screens the appointment, guide and progress areas share (the department
// picker). Each of those areas calls it from its own registration; registering twice is
// harmless.
void registerQueryScreens();
