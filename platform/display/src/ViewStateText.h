#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace display {

// The words of the view's tooltip, one state at a time. Pure: the view gathers what they
// name and joins them.

// Before the set-up.
QString notInitialisedText();
// After a failed set-up: the exception's message and the technical cause, each when known.
QString failureText(const QString &message, const QString &cause);
// "Device: <name> (hardware|software)"; a driver that gives no name is "unnamed renderer".
QString deviceText(const char *driverName, bool hardware);
// The depth buffer: its bits while a surface is there (none at 0), or "attached" while the
// surfaces are lost but one was in effect.
QString depthText(std::optional<int> surfaceDepthBits, bool depthInEffect);
// How long the last render took, in milliseconds to one decimal; "none yet" before one.
QString renderTimeText(std::optional<std::chrono::steady_clock::duration> elapsed);

} // namespace display
