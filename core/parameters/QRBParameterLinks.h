#pragma once

#include <span>

class QRBAudioParameter;

// Wires the links that the parameter records describe, once, after all parameters exist
// (message thread, audio stopped): link switches, linked-value sources with their followers and
// engine-driven targets; then every follower is brought in line with its drivers.
// parameters[i] is the parameter of index i. Throws std::out_of_range for a record index that
// names no parameter.
void wireParameterLinks(std::span<QRBAudioParameter* const> parameters);
