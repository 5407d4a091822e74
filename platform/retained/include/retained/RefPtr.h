#pragma once

#include <type_traits>
#include <utility>

// Whether a RefPtr<From> converts to a RefPtr<To>: as the raw pointers do.
template <typename From, typename To>
concept RefPtrConvertible = std::is_convertible_v<From *, To *>;

// An owning handle to a reference-counted 3D object: it holds one reference and
// drops it when it goes out of scope. It does not create objects; the
// Create... operations hand them over through put(). A RefPtr<U> converts to a
// RefPtr<T> exactly where a U * converts to a T * implicitly (an upcast); a
// downcast goes through refPtrCast, which checks.
template <typename T> class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference of its own to p.
    explicit RefPtr(T *p) : m_ptr(p)
    {
        if (m_ptr)
            m_ptr->AddRef();
    }
    RefPtr(const RefPtr &other) : RefPtr(other.m_ptr) {}
    RefPtr(RefPtr &&other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <RefPtrConvertible<T> U> RefPtr(const RefPtr<U> &other) : RefPtr(other.get()) {}
    template <RefPtrConvertible<T> U> RefPtr(RefPtr<U> &&other) noexcept : m_ptr(other.detach()) {}
    ~RefPtr() { reset(); }

    // Also the converting assignment: other is made through the constructors
    // above, so it takes only what they take.
    RefPtr &operator=(RefPtr other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    // Wraps a pointer whose reference the caller already owns.
    static RefPtr adopt(T *p)
    {
        RefPtr r;
        r.m_ptr = p;
        return r;
    }

    void reset()
    {
        if (T *p = std::exchange(m_ptr, nullptr))
            p->Release();
    }

    // Gives the reference up to the caller, e.g. into an out-parameter.
    [[nodiscard]] T *detach() { return std::exchange(m_ptr, nullptr); }

    // For out-parameters: drops the current reference and lends the slot.
    T **put()
    {
        reset();
        return &m_ptr;
    }

    T *get() const { return m_ptr; }
    T *operator->() const { return m_ptr; }
    T &operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    friend bool operator==(const RefPtr &a, const RefPtr &b) { return a.m_ptr == b.m_ptr; }
    friend bool operator==(const RefPtr &a, std::nullptr_t) { return a.m_ptr == nullptr; }

private:
    T *m_ptr = nullptr;
};

// The object from holds, as a To (an interface derived from From's, or any
// other the object implements), with a reference of its own; null when the
// object is not a To or from is null.
template <typename To, typename From> RefPtr<To> refPtrCast(const RefPtr<From> &from)
{
    return RefPtr<To>(dynamic_cast<To *>(from.get()));
}
