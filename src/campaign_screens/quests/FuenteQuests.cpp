// The quest window's live source: the quest service's quests read through the campaign's services.
#include "campaign_screens/quests/FuenteQuests.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/procs/ProcTree.h"
#include "core/text/TextTables.h"

#include "platform/Safeguards.h"

namespace
{
/// Definition names are text keys: the lines show them in the player's language.
template <class TSvc> StrHandle NombrePorIdx(const TSvc* pSvc, uint32_t uIdx)
{
    // A missing service and an unknown index both give a default handle, as there is no key to
    // fall back on.
    const auto* pDef = pSvc != nullptr ? pSvc->GetDef(uIdx) : nullptr;
    return pDef != nullptr ? GetLocalizedText(pDef->hName) : StrHandle();
}
template <class TSvc> StrHandle NombrePorClave(const TSvc* pSvc, const StrHandle& hClave)
{
    // An unknown key is returned as it came, so the line still names the unit in some form.
    const auto* pDef = pSvc != nullptr ? pSvc->GetDefByID(hClave) : nullptr;
    return pDef != nullptr ? GetLocalizedText(pDef->hName) : hClave;
}
StrHandle Texto(const StrHandle* p)
{
    // Lets GetTextos pass on the quest's text pointers without testing each one.
    return p != nullptr ? *p : StrHandle("");
}

// Read-only adapter over services looked up once, in the constructor. It holds plain pointers and
// owns none of them, so it must not be used after those services are gone. The names interface is
// inherited privately: only this class can hand itself out as one, as GetRequisitos does.
class CFuenteQuests final : public IFuenteQuests, private INombresRequisitos
{
public:
    explicit CFuenteQuests(const CProcTree* pTree)
    {
        // With no tree every pointer stays null, and the quest queries answer with empty results,
        // 0 or false.
        if (pTree == nullptr)
            return;
        m_pQuests = pTree->FindService<svcGestorQuests>();
        m_pMilitar = pTree->FindService<svcGestorMilitar>();
        m_pEstado = pTree->FindService<svcEstadoJuego>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
        m_pTropas = pTree->FindService<svcDefTropas>();
        m_pBarcos = pTree->FindService<svcDefBarcos>();
        m_pConstrucciones = pTree->FindService<svcDefConstrucciones>();
        m_pCapitales = pTree->FindService<svcDefCapitales>();
        m_pPuertos = pTree->FindService<svcDefPuertos>();
    }

    std::vector<uint32_t> GetIndicesQuests() const override
    {
        std::vector<uint32_t> out;
        if (m_pQuests != nullptr)
            for (const svcGestorQuests::TQuest& q : m_pQuests->GetQuests())
                if (q.pQuest != nullptr)
                    out.push_back(q.pQuest->GetIdxDef());
        return out;
    }
    StrHandle GetClave(uint32_t uIdxDef) const override
    {
        return m_pConverter != nullptr ? m_pConverter->GetIDFromIdx(uIdxDef, DEFCTX_QUESTS) : StrHandle();
    }
    // Bridges two kinds of number: the list gives definition indexes, while the queries below take
    // quest ids. The 0 for a missing service is refused by Quest, so it can be passed on as it is.
    uint32_t GetIDQuestPorIndice(uint32_t uIdxDef) const override
    {
        return m_pQuests != nullptr ? m_pQuests->GetIDQuestDeIdxDef(uIdxDef) : 0;
    }
    std::vector<SRequisito> GetRequisitos(uint32_t uIDQuest) const override
    {
        const CQuest* pQuest = Quest(uIDQuest);
        // Passes itself as the source of names, so the lines get their wording from the private
        // overrides below.
        return pQuest != nullptr ? ComponerRequisitos(pQuest->m_Requerimientos, *this) : std::vector<SRequisito>();
    }
    bool IsDelJugador(uint32_t uIDJugador, uint32_t uIDQuest) const override
    {
        const CQuest* pQuest = Quest(uIDQuest);
        // Player 0 is ruled out first; otherwise it would match a quest whose winner id is 0.
        return pQuest != nullptr && uIDJugador != 0 &&
               (pQuest->GetIDJugadorGanador() == uIDJugador || pQuest->IsHabilitado(uIDJugador));
    }
    uint32_t GetGanador(uint32_t uIDQuest) const override
    {
        const CQuest* pQuest = Quest(uIDQuest);
        return pQuest != nullptr ? pQuest->GetIDJugadorGanador() : 0;
    }
    bool CumpleRequerimiento(uint32_t uIDJugador, uint32_t uIDQuest,
                             const CQuest::TInfoRequerimiento& req) const override
    {
        const CQuest* pQuest = Quest(uIDQuest);
        return pQuest != nullptr && pQuest->CumpleRequerimiento(uIDJugador, req);
    }
    bool PuedeCobrar(uint32_t uIDJugador, uint32_t uIDQuest) const override
    {
        const CQuest* pQuest = Quest(uIDQuest);
        return pQuest != nullptr && pQuest->PuedeCobrarRecompensa(uIDJugador);
    }
    STextos GetTextos(uint32_t uIDQuest) const override
    {
        const CQuest* pQuest = Quest(uIDQuest);
        if (pQuest == nullptr)
            return {StrHandle(""), StrHandle(""), StrHandle("")};
        // The reward text here comes from GetTextoRecompensa; GetTextoRecompensas below, one
        // letter longer, is a separate text.
        return {Texto(pQuest->GetNombre()), Texto(pQuest->GetDescripcion()), Texto(pQuest->GetTextoRecompensa())};
    }
    StrHandle GetTextoRecompensas(uint32_t uIDQuest) const override
    {
        const CQuest* pQuest = Quest(uIDQuest);
        return pQuest != nullptr ? pQuest->GetTextoRecompensas() : StrHandle();
    }
    StrHandle GetClaveTipoEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const override
    {
        return m_pMilitar != nullptr ? m_pMilitar->GetClaveDefEfectivo(uIDEfectivo, uTipo) : StrHandle();
    }
    bool TrucoQuests() const override
    {
        // Tests a single bit, so other cheats being on makes no difference.
        return m_pEstado != nullptr && (m_pEstado->GetCheats() & CQuest::kCheatQuests) != 0;
    }

private:
    // Common lookup for the queries by quest id: id 0 or a missing service gives null, and each
    // caller turns null into its own empty answer.
    const CQuest* Quest(uint32_t uIDQuest) const
    {
        return m_pQuests != nullptr && uIDQuest != 0 ? m_pQuests->GetQuest(uIDQuest) : nullptr;
    }
    // Buildings, capitals and ports go by index and come back empty when unknown; troops and ships
    // go by key and fall back to that key.
    StrHandle Edificio(uint32_t uIdx) const override { return NombrePorIdx(m_pConstrucciones, uIdx); }
    StrHandle Tropa(const StrHandle& hClave) const override { return NombrePorClave(m_pTropas, hClave); }
    StrHandle Barco(const StrHandle& hClave) const override { return NombrePorClave(m_pBarcos, hClave); }
    StrHandle Capital(uint32_t uIdx) const override { return NombrePorIdx(m_pCapitales, uIdx); }
    StrHandle Puerto(uint32_t uIdx) const override { return NombrePorIdx(m_pPuertos, uIdx); }

    const svcGestorQuests* m_pQuests = nullptr;
    const svcGestorMilitar* m_pMilitar = nullptr;
    const svcEstadoJuego* m_pEstado = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;
    const svcDefTropas* m_pTropas = nullptr;
    const svcDefBarcos* m_pBarcos = nullptr;
    const svcDefConstrucciones* m_pConstrucciones = nullptr;
    const svcDefCapitales* m_pCapitales = nullptr;
    const svcDefPuertos* m_pPuertos = nullptr;
};
} // namespace

std::unique_ptr<IFuenteQuests> CrearFuenteQuests(const CProcTree* pTree)
{
    // The caller owns the result and gets an object even for a null tree.
    return std::make_unique<CFuenteQuests>(pTree);
}
