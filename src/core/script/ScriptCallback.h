// The functor behind a script-visible native function, in its plain-function and member-function forms.
#pragma once

#include "core/script/SVariant.h"

class IScriptCallback
{
public:
    virtual ~IScriptCallback() = default;
    /// Receives the call's arguments, pushes its results through the host and returns how many it pushed.
    virtual int Invoke(const VariantList& args) = 0;
};

class CScriptFunctionCallback final : public IScriptCallback
{
public:
    using Function = int (*)(const VariantList& args);

    explicit CScriptFunctionCallback(Function function) : m_pFunction(function) {}
    int Invoke(const VariantList& args) override { return m_pFunction ? m_pFunction(args) : 0; }

private:
    Function m_pFunction;
};

template <class T> class CScriptMethodCallback final : public IScriptCallback
{
public:
    using Method = int (T::*)(const VariantList& args);

    CScriptMethodCallback(T* object, Method method) : m_pObject(object), m_pMethod(method) {}
    int Invoke(const VariantList& args) override
    {
        return m_pObject && m_pMethod ? (m_pObject->*m_pMethod)(args) : 0;
    }

private:
    T* m_pObject;
    Method m_pMethod;
};
