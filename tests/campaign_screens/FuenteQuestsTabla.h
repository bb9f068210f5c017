// A table standing for the quest window's live source: quest rows a test sets with their requirements,
// winners, claims and texts, and the units counted by their kind keys.
#pragma once

#include "campaign/diplomacy/Quest.h"
#include "campaign_screens/quests/FuenteQuests.h"

#include <map>
#include <string>
#include <vector>

namespace pruebas_ventana_quest
{
// The one player that IsDelJugador recognises; for anybody else no quest is their own.
constexpr uint32_t kJugador = 3;
constexpr uint32_t kIDCarto = 50, kIDFerro = 60, kIDExpo = 70;
// Infantry takes the ten identifiers from 900 to 909; GetClaveTipoEfectivo tells the kinds apart
// by that range.
constexpr uint32_t kInfanteria = 900, kCaballeria = 940, kFragata = 950;

using Req = CQuest::TInfoRequerimiento;

// Answers from the rows in m_Filas and a few switches, all public, so a test changes them between
// calls and the next query already sees the change. Unknown quests get empty or zero answers and
// no error.
class CFuenteTabla final : public IFuenteQuests
{
public:
    struct SFila
    {
        // Two different numbers: the index lists the quest and finds its key, the identifier
        // serves for the other queries. GetIDQuestPorIndice leads from the first to the second.
        uint32_t uIdx, uID;
        const char* pszClave;
        bool bDelJugador;
        std::vector<SRequisito> requisitos;
    };
    std::vector<SFila> m_Filas;
    // Winning player by quest identifier, not by index; a quest that is not here has no winner and
    // gives 0.
    std::map<uint32_t, uint32_t> m_Ganadores;
    bool m_bDinero = true;
    bool m_bPuedeCobrar = true;
    bool m_bTruco = false;
    StrHandle m_hRecompensas;

    // The pointer leads into m_Filas, so adding or removing rows can invalidate it. With a
    // repeated identifier the first row wins.
    const SFila* Fila(uint32_t uID) const
    {
        for (const SFila& f : m_Filas)
            if (f.uID == uID)
                return &f;
        return nullptr;
    }
    std::vector<uint32_t> GetIndicesQuests() const override
    {
        std::vector<uint32_t> out;
        for (const SFila& f : m_Filas)
            out.push_back(f.uIdx);
        return out;
    }
    StrHandle GetClave(uint32_t uIdx) const override
    {
        for (const SFila& f : m_Filas)
            if (f.uIdx == uIdx)
                return StrHandle(f.pszClave);
        // An index with no row gives an empty handle here and 0 in GetIDQuestPorIndice.
        return {};
    }
    uint32_t GetIDQuestPorIndice(uint32_t uIdx) const override
    {
        for (const SFila& f : m_Filas)
            if (f.uIdx == uIdx)
                return f.uID;
        return 0;
    }
    std::vector<SRequisito> GetRequisitos(uint32_t uID) const override
    {
        // Returns a copy, so the caller's list does not follow later changes to the row.
        return Fila(uID) != nullptr ? Fila(uID)->requisitos : std::vector<SRequisito>();
    }
    bool IsDelJugador(uint32_t uIDJugador, uint32_t uID) const override
    {
        return uIDJugador == kJugador && Fila(uID) != nullptr && Fila(uID)->bDelJugador;
    }
    uint32_t GetGanador(uint32_t uID) const override
    {
        const auto it = m_Ganadores.find(uID);
        return it != m_Ganadores.end() ? it->second : 0;
    }
    bool CumpleRequerimiento(uint32_t, uint32_t, const Req& r) const override
    {
        // Money follows the test's switch. For units the last parameter is the number asked for,
        // compared with a fixed bound: a land requirement ending in 3 is met and one ending in 2
        // is not, and without parameters neither unit kind is met. The remaining kinds are always
        // met.
        switch (r.tipo)
        {
        case CQuest::TR_RIQUEZA_DINERO:
            return m_bDinero;
        case CQuest::TR_EFECTIVO_TERRESTRE:
            return !r.params.empty() && r.params.back() >= 3;
        case CQuest::TR_EFECTIVO_MARITIMO:
            return !r.params.empty() && r.params.back() >= 1;
        default:
            return true;
        }
    }
    bool PuedeCobrar(uint32_t, uint32_t) const override { return m_bPuedeCobrar; }
    STextos GetTextos(uint32_t uID) const override
    {
        const std::string s = std::to_string(uID);
        // The texts carry the identifier so that a mix-up between quests shows: 50 gives N50, D50
        // and R50.
        return {StrHandle(("N" + s).c_str()), StrHandle(("D" + s).c_str()), StrHandle(("R" + s).c_str())};
    }
    StrHandle GetTextoRecompensas(uint32_t) const override { return m_hRecompensas; }
    StrHandle GetClaveTipoEfectivo(uint32_t uID, uint32_t uTipo) const override
    {
        // For type 0 the identifier decides: 909 is still INFANTERIA, and 910 or 940 give
        // CABALLERIA. With another type the answer is FRAGATA whatever the identifier.
        if (uTipo == 0)
            return StrHandle(uID >= kInfanteria && uID < kInfanteria + 10 ? "INFANTERIA" : "CABALLERIA");
        return StrHandle("FRAGATA");
    }
    bool TrucoQuests() const override { return m_bTruco; }
};

// Builds a requirement with its text, kind and object key; the parameters are left for the caller
// to add, which unit requirements need before they can be met.
inline IFuenteQuests::SRequisito Requisito(const char* pszTexto, uint32_t uTipo, const char* pszClave = "")
{
    IFuenteQuests::SRequisito r;
    r.hTexto = StrHandle(pszTexto);
    r.req.tipo = uTipo;
    r.req.hIdxObj = StrHandle(pszClave);
    return r;
}
} // namespace pruebas_ventana_quest
