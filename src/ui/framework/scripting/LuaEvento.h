// The event-handler records of the interface's script bridge: each kind matches game or UI messages for a
// script's "on_event" handler and, as a filter of "add_filtro", says which messages pass.
#pragma once

#include "core/messaging/Msg.h"
#include "core/script/SVariant.h"
#include "ui/framework/service/UIMsg.h"

#include <cstdint>
#include <memory>
#include <string>

/// The filter side of a record: true lets the message pass, false holds it.
class ILuaFiltro
{
public:
    virtual ~ILuaFiltro() = default;
    virtual bool PassesGameMessage(const sMsg&) const { return true; }
    virtual bool PassesUIMessage(const sUIMsg&) const { return true; }
};

/// The base record matches nothing and passes everything.
class CLuaEvento : public ILuaFiltro
{
public:
    ~CLuaEvento() override = default;
    virtual void SetName(const std::string& name) { m_Name = name; }
    virtual const std::string& GetName() const { return m_Name; }
    virtual bool MatchesGameMessage(const sMsg&) const { return false; }
    virtual bool MatchesUIMessage(const sUIMsg&) const { return false; }

private:
    std::string m_Name; ///< the script function to call
};

/// Kind 1: a game message numbered 1 whose five parameters equal p1 to p5.
class CLuaEventoGenerico final : public CLuaEvento
{
public:
    explicit CLuaEventoGenerico(const int32_t (&aParams)[5]);
    bool MatchesGameMessage(const sMsg& msg) const override;
    bool PassesGameMessage(const sMsg& msg) const override { return !MatchesGameMessage(msg); }

private:
    int32_t m_aParams[5];
};

/// Kind 2: a UI message from control p1, of number p2 unless p2 is 0.
class CLuaEventoUI final : public CLuaEvento
{
public:
    CLuaEventoUI(uint32_t uControl, uint32_t uMsg) : m_uControl(uControl), m_uMsg(uMsg) {}
    bool MatchesUIMessage(const sUIMsg& msg) const override;
    bool PassesUIMessage(const sUIMsg& msg) const override { return !MatchesUIMessage(msg); }

private:
    uint32_t m_uControl;
    uint32_t m_uMsg;
};

/// Kind 3: a button's release; as a filter it holds every pointer and key message of the button.
class CLuaEventoBoton final : public CLuaEvento
{
public:
    explicit CLuaEventoBoton(uint32_t uControl) : m_uControl(uControl) {}
    bool MatchesUIMessage(const sUIMsg& msg) const override;
    bool PassesUIMessage(const sUIMsg& msg) const override;

private:
    uint32_t m_uControl;
};

/// Kind 4: a check box pushed (or any button release).
class CLuaEventoCheckBox final : public CLuaEvento
{
public:
    explicit CLuaEventoCheckBox(uint32_t uControl) : m_uControl(uControl) {}
    bool MatchesUIMessage(const sUIMsg& msg) const override;
    bool PassesUIMessage(const sUIMsg& msg) const override;

private:
    uint32_t m_uControl;
};

/// Kind 5: a dialog closed by the custom button p2, or without p2 by the button whose parameter 1 is 1.
class CLuaEventoMessageBox final : public CLuaEvento
{
public:
    CLuaEventoMessageBox(uint32_t uDialog, bool bHasButton, uint32_t uButton)
        : m_uDialog(uDialog), m_bHasButton(bHasButton), m_uButton(uButton)
    {
    }
    bool MatchesUIMessage(const sUIMsg& msg) const override;
    bool PassesUIMessage(const sUIMsg& msg) const override { return !MatchesUIMessage(msg); }
    uint32_t GetDialog() const { return m_uDialog; }

private:
    uint32_t m_uDialog; ///< kept, never compared
    bool m_bHasButton;
    uint32_t m_uButton;
};

/// Kind 10: a UI message of number p2 whose parameter 3 is p1 unless p1 is 0.
class CLuaEventoTecnologia final : public CLuaEvento
{
public:
    CLuaEventoTecnologia(uint32_t uValue, uint32_t uMsg) : m_uValue(uValue), m_uMsg(uMsg) {}
    bool MatchesUIMessage(const sUIMsg& msg) const override;
    bool PassesUIMessage(const sUIMsg& msg) const override { return !MatchesUIMessage(msg); }

private:
    uint32_t m_uValue;
    uint32_t m_uMsg;
};

/// The script constants of the kinds.
enum ELuaEventoKind : int32_t
{
    LUA_EVENTO_GENERICO = 1,
    LUA_EVENTO_UI = 2,
    LUA_EVENTO_BOTON = 3,
    LUA_EVENTO_CHECKBOX = 4,
    LUA_EVENTO_MESSAGEBOX = 5,
    LUA_EVENTO_TECNOLOGIA = 10,
};

/// A record of the kind the first value names, built from the values after it; null for an unknown kind,
/// a kind that is not a number, or a required value that is missing or not a number.
std::unique_ptr<CLuaEvento> CreateLuaEvento(const VariantList& values);

/// A script number as a 32-bit word: truncated toward zero; numbers up to 2^32 - 1 keep their bit pattern
/// (control identifiers), others saturate; false for anything that is not a finite number.
bool ScriptNumberToWord(const SVariant& value, uint32_t& uWord);
