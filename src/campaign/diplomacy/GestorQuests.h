// svcGestorQuests: the campaign's quest service. It owns one quest object per quest of the quest file that
// the game state records, offers a quest to a player some turns after the player gains its technology, and
// answers the questions of the rules, trade, research and the computer players about quests.
#pragma once

#include "core/messaging/ReceptorMsg.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class CIdSet;
class CKeyedPoolList;
class CProc;
class CProcTree;
class CQuest;
class CSBNode;
class svcDefQuests;
class svcDefTecnologias;
class svcGestorJugadores;
class svcIdxDefsConverter;
class svcNotificadorTurnos;
struct TRequerimientoQuest;

class svcGestorQuests : public CReceptorMsg
{
public:
    /// Name under which the turn notifier sends the delayed offers.
    static constexpr const char* kNombre = "GESTOR_QUEST";
    /// Second parameter of a delayed offer's message.
    static constexpr uint32_t kOferta = 1;

    struct SServicios
    {
        const svcDefQuests* pDefQuests = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        CEstadoJuego* pEstado = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        svcNotificadorTurnos* pNotificador = nullptr;
        svcGestorJugadores* pJugadores = nullptr;
    };
    struct TQuest
    {
        CQuest* pQuest = nullptr;
        uint32_t uTurnosActivacion = 0;
    };
    static SServicios BuscarServicios(const CProcTree& tree);

    svcGestorQuests() = default;
    explicit svcGestorQuests(const SServicios& servicios) : m_Servicios(servicios) {}
    svcGestorQuests(const svcGestorQuests&) = delete;
    svcGestorQuests& operator=(const svcGestorQuests&) = delete;
    ~svcGestorQuests() override;

    void SetServicios(const SServicios& servicios) { m_Servicios = servicios; }
    /// Loads the quest file and creates the quest objects below the parent; false (and nothing kept) when
    /// the file cannot be loaded or one of its quests is rejected.
    bool Init(const StrHandle& hFichero, CProc* pParent);
    /// The same over a quest file already read.
    bool Init(const CSBNode& raiz, CProc* pParent);
    /// Forgets the quest objects (their parent frees them).
    void Release();
    /// Empties the list, killing the objects when asked.
    void Clear(bool bKill);
    bool IsInit() const { return m_bInit; }
    // Unregistering is releasing.
    void Unregister() override { Release(); }
    void OnMessage(const sMsg* pMsg) override;

    void OfrecerQuest(uint32_t uIDJugador, uint32_t uIDQuest);
    /// The player gained a technology that opens the quest of that definition index.
    virtual void ActivarQuestPorTecnologia(uint32_t uIDJugador, uint32_t uIdxDefQuest);
    /// At a campaign's first start, the quests of the technologies the players start with.
    void OfrecerQuestsIniciales();

    // Look-ups.
    virtual const CQuest* GetQuest(uint32_t uIDQuest) const;
    CQuest* GetQuestMutable(uint32_t uIDQuest) const;
    uint32_t GetIDQuestDeIdxDef(uint32_t uIdxDefQuest) const;
    /// The ID of the quest whose definition has that key; 0 when none.
    virtual uint32_t GetIDQuestPorClave(const StrHandle& hClave) const;
    uint32_t GetTurnosActivacion(uint32_t uIDQuest) const;
    uint32_t GetGanador(uint32_t uIDQuest) const;
    const TRequerimientoQuest* GetRequerimientos(uint32_t uIDQuest) const;
    const std::vector<TQuest>& GetQuests() const { return m_Quest; }

    // Per player, quest IDs in the service's order.
    virtual void GetQuestsHabilitados(uint32_t uIDJugador, CKeyedPoolList& quests) const;
    /// The quests the player has won.
    virtual void GetQuestsDeJugador(uint32_t uIDJugador, CKeyedPoolList& quests) const;
    void GetQuestsActivos(uint32_t uIDJugador, CKeyedPoolList& quests) const;
    virtual uint32_t GetNumQuestsGanados(uint32_t uIDJugador) const;

    // The reward questions, answered by the player's first won and active quest.
    virtual bool HasInfluenciaGlobal(uint32_t uIDJugador) const;
    virtual bool DescubreCienciaInmediata(uint32_t uIDJugador) const;
    /// A percentage; 0 when none.
    virtual uint32_t GetMultiplicadorAtaque(uint32_t uIDJugador) const;
    /// The first active blockade quest is aimed at the player.
    virtual bool IsImperioBloqueado(uint32_t uIDJugador) const;

    /// Claims the quest for the player with the units handed over; false when it cannot be claimed.
    virtual bool CobrarQuest(uint32_t uIDJugador, uint32_t uIDQuest, const CIdSet& batallones, const CIdSet& barcos);
    /// A war declared by the player ends the first obligatory peace its active quests gave it.
    virtual void AnularPazObligatoria(uint32_t uIDJugador);

private:
    /// The player's first won and active quest; null when none.
    const CQuest* PrimeroActivo(uint32_t uIDJugador) const;

    SServicios m_Servicios;
    bool m_bInit = false;
    std::vector<TQuest> m_Quest;
};
