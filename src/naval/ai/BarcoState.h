// IBarcoState: one behaviour state of a ship, numbered by its action (0 idle, 1 dead, 2 boarding, 3 flee,
// 4 attack, 5 protect, 6 capture). The ship's controller builds it by action number, enters it with its
// parameter record, offers it every message first and replaces it with the next state.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CBarcoAI;
struct sMsg;

/// A state's parameter record as the controller passes it on: each state reads only its own record type,
/// and a record of another size reads as none.
struct TParamsEstado
{
    const void* m_pDatos = nullptr;
    size_t m_uTam = 0;

    TParamsEstado() = default;
    template <class T> explicit TParamsEstado(const T& datos) : m_pDatos(&datos), m_uTam(sizeof(T)) {}
    template <class T> const T* Como() const
    {
        return m_pDatos != nullptr && m_uTam == sizeof(T) ? static_cast<const T*>(m_pDatos) : nullptr;
    }
};

class IBarcoState
{
public:
    /// Results of a finished state.
    static constexpr uint32_t kTerminado = 1;
    static constexpr uint32_t kRechazado = 2;
    static constexpr uint32_t kInterrumpido = 3;
    /// The message a state's finish sends to the receiver named to hear of it.
    static constexpr uint32_t kMsgTerminado = 21;

    explicit IBarcoState(CBarcoAI* pBarcoAI) : m_BarcoAI(pBarcoAI) {}
    virtual ~IBarcoState();
    IBarcoState(const IBarcoState&) = delete;
    IBarcoState& operator=(const IBarcoState&) = delete;

    virtual uint32_t GetKind() const = 0;
    virtual void OnEnter(IBarcoState* /*pAnterior*/, const TParamsEstado& /*params*/) {}
    virtual void OnExit(IBarcoState* /*pSiguiente*/) {}
    virtual void Update() {}
    /// True when the state took the message; the base offers it to the sub-state.
    virtual bool HandleMessage(const sMsg& msg);
    virtual uint32_t GetAction() const = 0;
    uint32_t GetFinished() const { return m_Finished; }
    void SetFinished(uint32_t uResultado);
    void SetNotifyFinishedTo(const StrHandle& hNombre) { m_NotifyFinishedTo = hNombre; }
    virtual std::string GetDebugText() const = 0;

    CBarcoAI* GetBarcoAI() const { return m_BarcoAI; }

protected:
    CBarcoAI* m_BarcoAI;
    std::unique_ptr<IBarcoState> m_SubState;
    StrHandle m_NotifyFinishedTo;
    uint32_t m_Finished = 0;
};
