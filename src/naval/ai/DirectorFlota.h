// CDirectorFlota: the computer's command of a naval battle. Each period it refreshes its analysis of every
// ship; when the balance of the battle has moved far enough since its last plan it weighs tasks for the
// sides it commands, gives the ships to them and sends each ship one order. It registers itself in the sea
// scenery, through which the ships and the players reach it.
#pragma once

#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "naval/ai/AnalistaBatalla.h"
#include "naval/ai/AnalistasDerivados.h"
#include "naval/ai/GestorRecursos.h"
#include "naval/ai/GestorTareas.h"
#include "naval/ai/PerfilesFlota.h"

#include <array>
#include <cstdint>

class svcGestorBarcos;
class svcMapaNaval;

class CDirectorFlota : public CProc
{
public:
    static constexpr uint32_t kLineasLog = 100;
    static constexpr uint32_t kAnchoLog = 512;
    /// The victory estimate of a plan yet to be made.
    static constexpr float kVictoriaReplan = 99.0f;
    /// How far side 0's victory must move before the director plans again.
    static constexpr float kCambioVictoria = 0.2f;

    explicit CDirectorFlota(CProc* pParent);
    ~CDirectorFlota() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;

    /// Whether the local human holds that side (0 defending, 1 attacking), so that the director commands the
    /// other.
    bool IsActive(int32_t iBando) const
    {
        return iBando >= 0 && iBando < 2 && m_bActive[static_cast<size_t>(iBando)];
    }
    /// The human holds the side: the other side's ships become the computer's, with their instincts on.
    void SetActive(int32_t iBando, bool bActivo);
    /// The next step runs a whole cycle and plans.
    virtual void RequestReplan();
    void SetEnabled(bool bActivo) { m_bEnabled = bActivo; }
    bool IsEnabled() const { return m_bEnabled; }

    uint32_t GetTickUpdateLapsus() const { return m_uTickUpdateLapsus; }
    uint32_t GetCurrentTick() const { return m_uCurrentTick; }
    float GetVictoria() const { return m_fVictoria; }
    /// The rows of the last plan's log.
    uint32_t GetNumLineasLog() const { return m_DebugLine; }
    const char* GetLineaLog(uint32_t i) const { return i < m_DebugLine ? m_DebugString[i].data() : ""; }
    /// Plans made so far.
    uint32_t GetNumPlanes() const { return m_uPlanes; }

    svcGestorPerfiles& GetPerfiles() { return m_svcGestorPerfiles; }
    svcAnalistaBatalla& GetAnalistaBatalla() { return m_svcAnalistaBatalla; }
    svcAnalistaVictoria& GetAnalistaVictoria() { return m_svcAnalistaVictoria; }
    svcGestorTareas& GetGestorTareas() { return m_svcGestorTareas; }
    svcGestorRecursos& GetGestorRecursos() { return m_svcGestorRecursos; }

private:
    /// Attaches the service just built above it to the director's node, so the next members find it.
    struct SAttach
    {
        template <class T> SAttach(CProcTree* pTree, T* pService)
        {
            if (pTree != nullptr)
                pTree->AddService<T>(pService);
        }
    };

    void CommandSide(int32_t iBando);
    void EscribirLog();
    void Linea(const char* pszFormato, ...) __attribute__((format(printf, 2, 3)));

    bool m_bInitd = false;
    bool m_bEnabled = true;
    int32_t m_eCurrentModule = 0;
    std::array<bool, 2> m_bActive{};
    uint32_t m_uTickUpdateLapsus = 0;
    uint32_t m_uLastTickUpdate = 0;
    uint32_t m_uCurrentTick = 0;
    float m_fVictoria = 0.0f;
    std::array<std::array<char, kAnchoLog>, kLineasLog> m_DebugString{};
    uint32_t m_DebugLine = 0;
    uint32_t m_uPlanes = 0;

    svcMapaNaval* m_pMapa;
    svcGestorBarcos* m_pGestor;
    svcGestorPerfiles m_svcGestorPerfiles;
    SAttach m_attachPerfiles{GetTree(), &m_svcGestorPerfiles};
    svcAnalistaBatalla m_svcAnalistaBatalla;
    SAttach m_attachBatalla{GetTree(), &m_svcAnalistaBatalla};
    svcAnalistaPuntosDebiles m_svcAnalistaPuntosDebiles;
    SAttach m_attachPuntos{GetTree(), &m_svcAnalistaPuntosDebiles};
    svcAnalistaVictoria m_svcAnalistaVictoria;
    SAttach m_attachVictoria{GetTree(), &m_svcAnalistaVictoria};
    svcGestorTareas m_svcGestorTareas;
    SAttach m_attachTareas{GetTree(), &m_svcGestorTareas};
    svcGestorRecursos m_svcGestorRecursos;
    SAttach m_attachRecursos{GetTree(), &m_svcGestorRecursos};
};

/// Registers "DIRECTOR_FLOTA".
void RegisterDirectorFlotaCreator();
