// svcGestorVentanaTutorial: the tutorial window service of a game mode, as far as buttons use it: the Lua
// manager of the running tutorial sequence, which may see and block the buttons' messages.
#pragma once

#include <cstdint>

struct SVariant;
struct sUIMsg;

/// What a button asks the Lua manager of a tutorial sequence.
class ITutorialSequence
{
public:
    /// True while a scripted sequence runs.
    virtual bool IsSequencing() const = 0;
    /// Hands the sequence a message a button received.
    virtual void OnUIMessage(const sUIMsg& msg) = 0;
    /// True when the sequence keeps the message from going further.
    virtual bool IsUIMessageBlocked(const sUIMsg& msg) const = 0;
    /// Sets a global of the sequence's script; sequences without a script ignore it.
    virtual void SetScriptGlobal(const SVariant& /*value*/, const char* /*pszName*/) {}

protected:
    ~ITutorialSequence() = default;
};

/// Found under its type key from a node up to the root; the manager sets and clears the sequence.
class svcGestorVentanaTutorial
{
public:
    ITutorialSequence* m_pLuaManagerTutorial = nullptr;
};
