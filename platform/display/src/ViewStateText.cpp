/*
 * Builds the tooltip's lines from plain values; an empty string, a null pointer or an empty
 * optional picks the wording for a missing value.
 */
#include "ViewStateText.h"

namespace display {

QString notInitialisedText()
{
    return QStringLiteral("Not initialised yet.");
}

QString failureText(const QString &message, const QString &cause)
{
    const QString failed = message.isEmpty()
                               ? QStringLiteral("Initialisation failed.")
                               : QStringLiteral("Initialisation failed: %1").arg(message);
    return cause.isEmpty() ? failed : failed + u'\n' + cause;
}

QString deviceText(const char *driverName, bool hardware)
{
    // Both values go into one arg() call, so a driver name that itself contains %2 is left as it
    // is.
    return QStringLiteral("Device: %1 (%2)")
        .arg(driverName && *driverName ? QString::fromUtf8(driverName)
                                       : QStringLiteral("unnamed renderer"),
             hardware ? QStringLiteral("hardware") : QStringLiteral("software"));
}

QString depthText(std::optional<int> surfaceDepthBits, bool depthInEffect)
{
    // A surface that is there decides by its bits alone: 24 gives "24-bit", and 0 gives "none"
    // even when depthInEffect is true.
    if (surfaceDepthBits && *surfaceDepthBits > 0)
        return QStringLiteral("Depth buffer: %1-bit").arg(*surfaceDepthBits);
    if (!surfaceDepthBits && depthInEffect)
        return QStringLiteral("Depth buffer: attached");
    return QStringLiteral("Depth buffer: none");
}

QString renderTimeText(std::optional<std::chrono::steady_clock::duration> elapsed)
{
    if (!elapsed)
        return QStringLiteral("Last render: none yet");
    // Kept as a fraction: 1230 microseconds becomes 1.23 and shows as 1.2 ms, while 40
    // microseconds becomes 0.04 and takes the branch below.
    const double ms = std::chrono::duration<double, std::milli>(*elapsed).count();
    // One decimal, as a user reads it; a time that would show as 0.0 is not none.
    if (ms < 0.05)
        return QStringLiteral("Last render: under 0.1 ms");
    return QStringLiteral("Last render: %1 ms").arg(ms, 0, 'f', 1);
}

} // namespace display
