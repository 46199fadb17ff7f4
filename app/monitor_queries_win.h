#pragma once
// The system's answers to the strip placement's questions about the monitors.

#include "app/strip_placement.h"

MonitorQueries& SystemMonitors();
