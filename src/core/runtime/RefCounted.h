// Objects shared by hand-counted references: created with one reference, destroyed by the last Release.
#pragma once

#include <cstdint>
#include <utility>

class CRefCounted
{
public:
    virtual int32_t AddRef() { return ++m_iRefCount; }
    /// Destroys the object when the count reaches 0 and returns 0; else the new count.
    virtual int32_t Release()
    {
        const int32_t count = --m_iRefCount;
        if (count == 0)
            delete this;
        return count;
    }
    virtual ~CRefCounted() = default;

    CRefCounted(const CRefCounted&) = delete;
    CRefCounted& operator=(const CRefCounted&) = delete;

protected:
    CRefCounted() = default;

private:
    int32_t m_iRefCount = 1;
};

/// Holds one reference for code that merely keeps an object alive.
template <typename T> class CRefPtr
{
public:
    CRefPtr() = default;
    /// Takes over a reference the caller owns (a fresh object, or a result handed to the caller).
    static CRefPtr Adopt(T* object)
    {
        CRefPtr ptr;
        ptr.m_pObject = object;
        return ptr;
    }
    CRefPtr(const CRefPtr& other) : m_pObject(other.m_pObject)
    {
        if (m_pObject)
            m_pObject->AddRef();
    }
    CRefPtr(CRefPtr&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    ~CRefPtr() { Reset(); }
    CRefPtr& operator=(CRefPtr other) noexcept
    {
        std::swap(m_pObject, other.m_pObject);
        return *this;
    }

    void Reset()
    {
        if (T* object = std::exchange(m_pObject, nullptr))
            object->Release();
    }
    /// Hands the reference back to the caller.
    T* Detach() { return std::exchange(m_pObject, nullptr); }

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    T* m_pObject = nullptr;
};
