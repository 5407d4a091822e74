#pragma once

#include <offscreen/Failure.h>
#include <retained/D3DRM.h>
#include <stdexcept>
#include <string>

namespace display {

// Why the display component could not initialise: the message is what the
// error box shows, word for word; the cause is the technical reason behind it,
// for whoever must mend it (the failing EGL or GL call and its error's name,
// the versions the driver offers, the loader's reason).
class DisplayError : public std::runtime_error
{
public:
    // Control characters in cause (a path may hold any) become "?", so it
    // stays one line.
    explicit DisplayError(const std::string &message, std::string cause = {});

    // Empty when none is known.
    const std::string &cause() const { return m_cause; }
    // "<message>: <cause>", or the message alone: the line standard error gets.
    std::string line() const;

private:
    std::string m_cause;
};

// Fills the one "%s" of a message template with the given word
// ("%s not loaded" with "libd3drm.so"); a template without "%s" is kept.
std::string formatMessage(const std::string &messageTemplate, const std::string &word);

// "<call> failed: D3DRMERR_OUTOFMEMORY", for a retained-mode call that
// returned result; "<call> gave no object" when it returned D3DRM_OK.
std::string failedCall(const std::string &call, HRESULT result);

// The error of each set-up step that can fail, as the user reads it, with
// the technical cause the step gave.
namespace setUpError {

// The retained-mode library, or its entry point, cannot be loaded.
DisplayError libraryNotLoaded(const std::string &fileName, const std::string &cause);
// Making the drawing context or the back surface failed at step failure
// (None is taken as the context's own failure).
DisplayError drawingFailed(offscreen::Failure failure, const std::string &cause);
// The view has no on-screen target.
DisplayError primarySurfaceNotMade(const std::string &cause);
// The retained-mode root, or the frames and viewport made through it.
DisplayError retainedModeNotInitialized(const std::string &cause);
// The retained-mode device on the back surface.
DisplayError deviceNotMade(const std::string &cause);

} // namespace setUpError

} // namespace display
