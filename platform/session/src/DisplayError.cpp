/*
 * Builds the texts of set-up errors. A step's cause, often worded by failedCall, goes with the
 * step's fixed message into a DisplayError, whose constructor cleans the cause, and line() later
 * joins the two for the log. The functions keep no state and return the error rather than throw
 * it, so the caller decides when to raise it.
 */
#include <session/DisplayError.h>
#include <utility>

namespace display {

namespace {

std::string oneLine(std::string text)
{
    for (char &c : text) {
        // The cast matters where char is signed: bytes of 0x80 and above, as in a UTF-8 path,
        // would otherwise be negative and turn into "?" too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return text;
}

std::string resultName(HRESULT result)
{
    static constexpr std::pair<HRESULT, const char *> kNames[] = {
        {D3DRMERR_BADVALUE, "D3DRMERR_BADVALUE"},
        {D3DRMERR_BADOBJECT, "D3DRMERR_BADOBJECT"},
        {D3DRMERR_NOTFOUND, "D3DRMERR_NOTFOUND"},
        {D3DRMERR_OUTOFMEMORY, "D3DRMERR_OUTOFMEMORY"},
        {D3DRMERR_DEVICEFAILED, "D3DRMERR_DEVICEFAILED"},
    };
    for (const auto &[known, name] : kNames) {
        if (known == result)
            return name;
    }
    // A code outside the table still shows up, as its decimal number.
    return "error " + std::to_string(result);
}

} // namespace

DisplayError::DisplayError(const std::string &message, std::string cause)
    : std::runtime_error(message), m_cause(oneLine(std::move(cause)))
{
}

std::string DisplayError::line() const
{
    return m_cause.empty() ? std::string(what()) : std::string(what()) + ": " + m_cause;
}

std::string formatMessage(const std::string &messageTemplate, const std::string &word)
{
    std::string message = messageTemplate;
    // Only the first "%s" is filled, and a "%s" inside word stays as it is, since the result is
    // not searched again.
    if (const auto at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, word);
    return message;
}

std::string failedCall(const std::string &call, HRESULT result)
{
    // Success can still end up here, when the call reported no error but handed over an empty
    // object.
    if (result == D3DRM_OK)
        return call + " gave no object";
    return call + " failed: " + resultName(result);
}

namespace setUpError {

DisplayError libraryNotLoaded(const std::string &fileName, const std::string &cause)
{
    return DisplayError(formatMessage("%s not loaded", fileName), cause);
}

DisplayError drawingFailed(offscreen::Failure failure, const std::string &cause)
{
    switch (failure) {
    case offscreen::Failure::Display:
        return DisplayError(formatMessage("%s cannot be initialized", "DirectDraw"), cause);
    case offscreen::Failure::Version:
        return DisplayError("Necessary since DirectX 6", cause);
    case offscreen::Failure::Config:
        return DisplayError("3D device not found", cause);
    case offscreen::Failure::Surface:
        return DisplayError(formatMessage("%s cannot be made", "Surface"), cause);
    // None shares the context's message, and so does a value not listed here, by reaching the
    // return below the switch.
    case offscreen::Failure::None:
    case offscreen::Failure::Context:
        break;
    }
    return DisplayError(formatMessage("%s cannot be made", "IDirect3DDevice3"), cause);
}

DisplayError primarySurfaceNotMade(const std::string &cause)
{
    return DisplayError(formatMessage("%s cannot be made", "Primary Surface"), cause);
}

DisplayError retainedModeNotInitialized(const std::string &cause)
{
    return DisplayError(formatMessage("%s cannot be initialized", "Direct3D RetainedMode"), cause);
}

DisplayError deviceNotMade(const std::string &cause)
{
    // With the cause "CreateDeviceFromSurface failed: D3DRMERR_BADVALUE", line() gives
    // "IDirect3DRMDevice2 cannot be made: CreateDeviceFromSurface failed: D3DRMERR_BADVALUE".
    return DisplayError(formatMessage("%s cannot be made", "IDirect3DRMDevice2"), cause);
}

} // namespace setUpError

} // namespace display
