#pragma once

#include <string>

// The text of the delay-time read-out: a time below 1000 ms as whole milliseconds ("125ms"), else
// seconds with two decimals ("1.25s"); the unit is chosen before rounding, so 999.6 ms reads
// "1000ms". Classic-locale digits; a value that is not finite reads as 0.
std::string delayTimeReadoutText(float milliseconds);
