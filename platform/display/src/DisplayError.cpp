/*
 * Builds the errors for display set-up steps that fail and returns them for the caller to throw;
 * formatMessage puts the name of what failed into the wording.
 */
#include <display/DisplayError.h>

namespace display {

std::string formatMessage(const std::string &messageTemplate, const std::string &word)
{
    std::string message = messageTemplate;
    // Only the first %s is replaced: "%s not loaded" with "a.so" gives "a.so not loaded". A
    // template without one comes back unchanged, and a %s inside word stays as it is.
    if (const auto at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, word);
    return message;
}

namespace setUpError {

DisplayError libraryNotLoaded(const std::string &fileName)
{
    return DisplayError(formatMessage("%s not loaded", fileName));
}

DisplayError drawingFailed(offscreen::Failure failure)
{
    switch (failure) {
    case offscreen::Failure::Display:
        return DisplayError(formatMessage("%s cannot be initialized", "DirectDraw"));
    case offscreen::Failure::Version:
        return DisplayError("Necessary since DirectX 6");
    case offscreen::Failure::Config:
        return DisplayError("3D device not found");
    case offscreen::Failure::Surface:
        return DisplayError(formatMessage("%s cannot be made", "Surface"));
    // None and Context share the message after the switch; without a default label, a compiler can
    // warn of an enumerator left out.
    case offscreen::Failure::None:
    case offscreen::Failure::Context:
        break;
    }
    return DisplayError(formatMessage("%s cannot be made", "IDirect3DDevice3"));
}

DisplayError primarySurfaceNotMade()
{
    return DisplayError(formatMessage("%s cannot be made", "Primary Surface"));
}

DisplayError retainedModeNotInitialized()
{
    return DisplayError(formatMessage("%s cannot be initialized", "Direct3D RetainedMode"));
}

DisplayError deviceNotMade()
{
    return DisplayError(formatMessage("%s cannot be made", "IDirect3DRMDevice2"));
}

} // namespace setUpError

} // namespace display
