// What the test programs add to the shared precompiled headers.
#pragma once

#include "zor_pch.h"

#include <QSignalSpy>
#include <QTest>
