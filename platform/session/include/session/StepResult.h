#pragma once

#include <offscreen/Failure.h>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace display {

// Why a step of a display driver failed. step says which part of setting up
// off-screen drawing failed, for the steps that make it (None for the
// others); cause says why in words for a log line: the failing call and its
// error's name, the versions offered and needed, the loader's reason.
struct StepFailure
{
    offscreen::Failure step = offscreen::Failure::None;
    std::string cause;
};

// What a step that makes nothing makes when it succeeds.
struct Done
{
};

// What one step of a display driver made, or why it failed: one or the other,
// never both. It converts from either, so a step returns what it made or a
// StepFailure. A driver that hands over nothing has made nothing (madeObject).
template <typename T> class StepResult
{
public:
    template <typename Made = T>
    requires std::is_convertible_v<Made &&, T> &&
        (!std::is_same_v<std::remove_cvref_t<Made>, StepResult>)StepResult(Made &&made)
        : m_outcome(std::in_place_index<0>, std::forward<Made>(made))
    {
    }
    StepResult(StepFailure failure) : m_outcome(std::in_place_index<1>, std::move(failure)) {}

    // Whether the step made its object.
    explicit operator bool() const { return m_outcome.index() == 0; }
    // Whether it made its object and handed one over: an empty one counts as nothing made.
    bool madeObject() const
    {
        return m_outcome.index() == 0 && static_cast<bool>(std::get<0>(m_outcome));
    }
    // What it made; only when it did.
    T &operator*() { return std::get<0>(m_outcome); }
    T *operator->() { return &std::get<0>(m_outcome); }
    // Why it failed; only when it did.
    const StepFailure &failure() const { return std::get<1>(m_outcome); }

private:
    std::variant<T, StepFailure> m_outcome;
};

} // namespace display
