// CFakeAIPresident: an AI president for the campaign AI's tests: its player, incidence table, profile,
// stock and four recording ministers whose answers a test sets; CAIGestionStage: a process tree with a game
// state holding the current turn and the AI memory, for the objects that look their services up.
#pragma once

#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign_ai/Action.h"
#include "campaign_ai/Hucha.h"
#include "campaign_ai/Minister.h"
#include "campaign_ai/Perfil.h"
#include "campaign_ai/President.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "support/RecordingProc.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

/// Answers as set; records which orders it was asked about and the actions queued through it.
class CFakeAIMinister final : public CAIGestion_Minister
{
public:
    explicit CFakeAIMinister(int32_t iTipo, std::vector<int32_t>* pPreguntas = nullptr)
        : m_iTipo(iTipo), m_pPreguntas(pPreguntas)
    {
    }

    int32_t GetTipoMinistro() const override { return m_iTipo; }
    IAIGestion_Report* GetReport() override { return nullptr; }
    void UpdateReport(bool /*bCompleto*/) override { ++m_uUpdates; }
    float EvaluatePreference(const TAIGestionOrder& /*orden*/) override
    {
        if (m_pPreguntas != nullptr)
            m_pPreguntas->push_back(m_iTipo);
        return m_fPreferencia;
    }
    void EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& /*orden*/) override { uStatus = m_uStatus; }
    /// The cost set for the order's kind, else the one set for every order.
    void GetOrderCost(sRiquezas& coste, const TAIGestionOrder& orden) override
    {
        const auto it = m_CostePorTipo.find(orden.tipo);
        coste = it != m_CostePorTipo.end() ? it->second : m_Coste;
    }
    float GetQuestPreference(uint32_t /*uIDQuest*/) override { return m_fQuest; }
    bool CheckNewTurn() override
    {
        const bool bNuevo = CAIGestion_Minister::CheckNewTurn();
        if (bNuevo)
            ++m_uPlanes;
        return bNuevo;
    }

    int32_t m_iTipo;
    std::vector<int32_t>* m_pPreguntas;
    float m_fPreferencia = 0.0f;
    uint32_t m_uStatus = 0;
    sRiquezas m_Coste;
    std::map<int32_t, sRiquezas> m_CostePorTipo;
    float m_fQuest = 0.0f;
    uint32_t m_uUpdates = 0;
    uint32_t m_uPlanes = 0; ///< turns planned
};

class CFakeAIPresident final : public IAIGestion_President, public ICampaignAIPresident
{
public:
    CFakeAIPresident()
        : m_Ministros{CFakeAIMinister(MINISTER_MILITAR, &m_Preguntas),
                      CFakeAIMinister(MINISTER_DIPLOMATIC, &m_Preguntas),
                      CFakeAIMinister(MINISTER_ECONOMIC, &m_Preguntas),
                      CFakeAIMinister(MINISTER_TECHNOLOGIC, &m_Preguntas)}
    {
        m_Perfil.perfilPrimario = {0.25f, 0.25f, 0.25f, 0.25f};
    }

    CFakeAIMinister& Ministro(int32_t i) { return m_Ministros[static_cast<size_t>(i)]; }
    void SetIncidencia(uint32_t uTipo, bool bActiva, float fPeso) { NotifyIncidencia(uTipo, bActiva, fPeso); }

    // IAIGestion_President.
    bool IsInitialised() const override { return true; }
    void AddAction(const TAIGestionAction& action) override { m_Acciones.push_back(action); }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    IAIGestion_Report* GetReport(int32_t /*iMinistro*/) override { return nullptr; }
    IAIGestion_DiplomaticReport* GetDiplomaticReport() override { return nullptr; }
    IAIGestion_EconomicReport* GetEconomicReport() override { return m_pEconomicReport; }
    IAIGestion_TechnologicReport* GetTechnologicReport() override { return nullptr; }
    IAIGestion_MilitarReport* GetMilitarReport() override { return nullptr; }
    const TAIGestPerfil& GetPerfil() const override { return m_Perfil; }
    bool IsLocalHuman() const override { return false; }
    void SetMinisterPause(uint32_t uMinistro, bool bPausa) override
    {
        if (CAIGestion_Minister* pMinistro = GetMinister(static_cast<int32_t>(uMinistro)))
            pMinistro->SetPause(bPausa);
    }
    bool IsMinisterPaused(uint32_t uMinistro) const override
    {
        const CAIGestion_Minister* pMinistro = GetMinister(static_cast<int32_t>(uMinistro));
        return pMinistro != nullptr && pMinistro->IsPaused();
    }
    bool UpdateTurn() override { return false; }
    CAIGestion_Minister* GetMinister(int32_t iMinistro) override
    {
        return iMinistro >= 0 && iMinistro < MINISTER_COUNT ? &m_Ministros[static_cast<size_t>(iMinistro)]
                                                            : nullptr;
    }
    const CAIGestion_Minister* GetMinister(int32_t iMinistro) const override
    {
        return const_cast<CFakeAIPresident*>(this)->GetMinister(iMinistro);
    }
    const TAIGestionIAConstants& GetIAConstants() const override { return m_Constantes; }
    void ReloadIAConstants() override {}
    /// Stock less every box's reserve and the turn's spending, plus the own box's active reserve; not
    /// below 0.
    int32_t GetPresupuestoRiqueza(int32_t iRecurso, int32_t iTipoHucha, bool /*bFlag*/) const override
    {
        if (iRecurso < 0 || iRecurso > TR_POBLACION)
            return 0;
        const uint32_t r = static_cast<uint32_t>(iRecurso);
        int64_t iValor = m_Stock.Get(r) - m_GastoTurno.Get(r);
        for (const IAIGestion_Hucha* pHucha : m_Huchas)
        {
            iValor -= pHucha->GetReserve().Get(r);
            if (pHucha->GetTipoHucha() == iTipoHucha)
                iValor += pHucha->GetActiveReserve().Get(r);
        }
        return iValor > 0 ? static_cast<int32_t>(iValor) : 0;
    }
    sRiquezas GetPresupuesto(int32_t iTipoHucha, bool bFlag) const override
    {
        sRiquezas presupuesto;
        for (int32_t r = TR_DINERO; r <= TR_POBLACION; ++r)
            presupuesto.Set(static_cast<uint32_t>(r), GetPresupuestoRiqueza(r, iTipoHucha, bFlag));
        return presupuesto;
    }
    sRiquezas GetCosteMantenimiento() const override { return sRiquezas(); }
    int32_t GetGastoTurno(int32_t iRecurso) const override
    {
        return iRecurso >= 0 && iRecurso <= TR_POBLACION ? m_GastoTurno.Get(static_cast<uint32_t>(iRecurso))
                                                         : 0;
    }
    int32_t GetCienciaGastoTurno() const override { return m_GastoTurno.iCiencia; }
    void AddGastoTurno(const sRiquezas& gasto) override { m_GastoTurno += gasto; }
    void AddMantenimientoTurno(const sRiquezas& /*mantenimiento*/) override {}
    void ReceiveOrder(const TAIGestionOrder& orden) override { m_Ordenes.push_back(orden); }
    void Lock(int32_t /*iTipoAccion*/, uint32_t /*uID*/) override {}
    bool IsLocked(int32_t /*iTipoAccion*/, uint32_t /*uID*/) const override { return false; }
    void SetInvestigacionOrdenada() override {}
    bool IsInvestigacionOrdenada() const override { return false; }
    void AddMensajesDiplomaticosTurno(const TAIGestionMensajesTurno& /*mensajes*/) override {}
    void GetMensajesDiplomaticosTurnoBegin(TAIGestionMensajesTurno::const_iterator& out) const override
    {
        out = m_Mensajes.begin();
    }
    void GetMensajesDiplomaticosTurnoEnd(TAIGestionMensajesTurno::const_iterator& out) const override
    {
        out = m_Mensajes.end();
    }
    void AddSoldProvincias(const CIdSet& /*ids*/) override {}
    void AddSoldBatallones(const CIdSet& /*ids*/) override {}
    void AddSoldBarcos(const CIdSet& /*ids*/) override {}
    bool IsSoldProvincia(uint32_t /*uID*/) const override { return false; }
    bool IsSoldBatallon(uint32_t /*uID*/) const override { return false; }
    bool IsSoldBarco(uint32_t /*uID*/) const override { return false; }
    void SetRespuestaMensajeDiplomatico(uint32_t /*uRespuesta*/) override {}
    void NotifyIncidencia(uint32_t uTipo, bool bActiva, float fPeso) override
    {
        if (uTipo < kNumIncidencias)
            m_Incidencias[uTipo] = {bActiva ? 1u : 0u, fPeso};
    }
    TAIGestionIncidencias& GetIncidencias() override { return m_Incidencias; }
    const TAIGestionIncidencias& GetIncidencias() const override { return m_Incidencias; }
    sRiquezas GetRecursosFaltantes() const override { return sRiquezas(); }
    float GetPrioridadQuest(uint32_t /*uIDQuest*/) const override { return 0.0f; }
    void NotifyMinister(int32_t /*iMinistro*/, uint32_t /*uValor*/) override {}

    // ICampaignAIPresident: nothing to play.
    bool Init(uint32_t /*uIDJugador*/, const CSBNode& /*defs*/) override { return true; }
    void Release() override {}
    void BeginTurn() override {}
    bool StartTurnDecisions() override { return false; }
    bool HasTurnPending() const override { return false; }
    uint32_t EvaluarMensajeDiplomatico(const TMensajeDiplomatico& /*mensaje*/) override { return 0; }
    void SetAvisoPendiente(uint32_t /*uValor*/) override {}
    bool UpdateMinisterReport(uint32_t /*uMinistro*/) override { return false; }

    uint32_t m_uIDJugador = 1;
    TAIGestPerfil m_Perfil;
    TAIGestionIncidencias m_Incidencias{};
    TAIGestionIAConstants m_Constantes;
    sRiquezas m_Stock;
    sRiquezas m_GastoTurno;
    std::vector<const IAIGestion_Hucha*> m_Huchas; ///< the boxes whose reserves the budget deducts
    std::vector<int32_t> m_Preguntas;              ///< ministers asked for a preference, in order
    std::vector<TAIGestionAction> m_Acciones;
    std::vector<TAIGestionOrder> m_Ordenes;
    TAIGestionMensajesTurno m_Mensajes;
    IAIGestion_EconomicReport* m_pEconomicReport = nullptr;

private:
    CFakeAIMinister m_Ministros[MINISTER_COUNT];
};

/// The game state of the campaign AI's tests: the current turn and the AI memory.
class CAIGestionFakeEstado final : public svcEstadoJuego
{
public:
    using svcEstadoJuego::GetBarco;
    const TBarco* GetBarco(uint32_t /*uShipId*/) const override { return nullptr; }
    uint32_t GetActTurn() const override { return m_uActTurn; }
    CDatosIAGestion* GetDatosIAGestion() override { return &m_DatosIA; }

    uint32_t m_uActTurn = 0;
    CDatosIAGestion m_DatosIA;
};

/// A registry, a tree and a proc under construction with the game state attached, ready before the members
/// of a derived fixture are built, so that the campaign AI objects among them find the state.
class CAIGestionStage : public ::testing::Test
{
protected:
    CAIGestionStage()
    {
        SystemRegistryInit();
        m_pTree = CProcTree::Init();
        m_pRaiz = new CRecordingProc(nullptr, "ia");
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pRaiz, &m_Estado);
    }
    ~CAIGestionStage() override
    {
        m_pTree->Shutdown();
        delete m_pTree;
        SystemRegistryShutdown();
    }

    CAIGestionFakeEstado m_Estado;
    CProcTree* m_pTree = nullptr;
    CRecordingProc* m_pRaiz = nullptr;
};
