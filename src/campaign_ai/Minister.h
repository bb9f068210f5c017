// CAIGestion_Minister: what the four ministers of an AI president share: the link to the president, the
// pause switch, the definitions file name, the last turn planned and the orders handed to the minister.
#pragma once

#include "campaign_ai/Order.h"
#include "campaign_ai/ServiceHandle.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class IAIGestion_President;
class IAIGestion_Report;
class svcEstadoJuego;
struct TAIGestionAction;

/// The ministers' root; it holds nothing.
class IAIGestion_Minister
{
public:
    virtual ~IAIGestion_Minister() = default;
};

class CAIGestion_Minister : public IAIGestion_Minister
{
public:
    /// Status words of EvaluateOrder: 0 can be carried out now; other bits are the answering minister's.
    static constexpr uint32_t kStatusOk = 0;
    static constexpr uint32_t kStatusNo = 4;
    /// 0 for yes, 4 for no.
    static uint32_t MakeStatus(bool bSi) { return bSi ? kStatusOk : kStatusNo; }

    /// Finds the game state among the services of the proc being built.
    CAIGestion_Minister();
    ~CAIGestion_Minister() override;
    CAIGestion_Minister(const CAIGestion_Minister&) = delete;
    CAIGestion_Minister& operator=(const CAIGestion_Minister&) = delete;

    virtual void Serialize() {}
    virtual void SetPause(bool bPausa) { m_bPause = bPausa; }
    virtual bool IsPaused() const { return m_bPause; }
    /// The EMinistro index.
    virtual int32_t GetTipoMinistro() const = 0;
    virtual IAIGestion_Report* GetReport() = 0;
    /// A copy joins the orders the president handed over.
    virtual void AddPresidentOrder(const TAIGestionOrder& orden);
    virtual void UpdateReport(bool bCompleto) = 0;
    /// The per-turn step: unless paused, CheckNewTurn.
    virtual void Update();
    /// The president's player; 0 without a president.
    virtual uint32_t GetIDJugador() const;
    virtual IAIGestion_President* GetPresident() const { return m_pPresident; }
    /// True once per campaign turn; each minister plans from here.
    virtual bool CheckNewTurn();
    /// At or beyond 1.0 or -1.0 the verdict is absolute.
    virtual float EvaluatePreference(const TAIGestionOrder& orden) = 0;
    virtual void EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& orden) = 0;
    virtual void GetOrderCost(sRiquezas& coste, const TAIGestionOrder& orden) = 0;
    virtual float GetQuestPreference(uint32_t /*uIDQuest*/) { return 0.0f; }
    virtual void Notify(uint32_t /*uValor*/) {}
    /// False without a president; otherwise ready, unpaused, turn 0 and the file name kept (not read).
    virtual bool LoadDefs(IAIGestion_President* pPresident, const StrHandle& hFichero);
    virtual void Shutdown();
    virtual void ClearOrders() { m_PresidentOrders.clear(); }
    virtual void OnEndTurn() {}
    /// Hands the action to the president's action manager.
    virtual void QueueAction(const TAIGestionAction& action);

    /// The definitions file name, a new reference.
    StrHandle GetConfiguration() const { return m_Configuration; }
    bool IsInitialised() const { return m_bInit; }
    const std::vector<TAIGestionOrder>& GetPresidentOrders() const { return m_PresidentOrders; }

protected:
    TServiceHandle<svcEstadoJuego> m_svcEstadoJuego;
    StrHandle m_Configuration;
    IAIGestion_President* m_pPresident = nullptr;
    bool m_bInit = false;
    bool m_bPause = false;
    uint32_t m_uLastTurn = 0; ///< the campaign turn last planned for
    std::vector<TAIGestionOrder> m_PresidentOrders;
};
