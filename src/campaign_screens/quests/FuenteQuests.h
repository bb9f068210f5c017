// IFuenteQuests: what the quest window reads of the campaign's quests and does with them. The live form works
// on the quest service, the military service, the game state and the definitions of the window's tree; tests
// give tables.
#pragma once

#include "campaign/diplomacy/Quest.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CProcTree;
struct TRequerimientoQuest;

class IFuenteQuests
{
public:
    /// One line of a quest's requirements: its text and the requirement it tests.
    struct SRequisito
    {
        StrHandle hTexto;
        CQuest::TInfoRequerimiento req;
    };
    struct STextos
    {
        StrHandle hNombre;
        StrHandle hDescripcion;
        StrHandle hRecompensa;
    };

    virtual ~IFuenteQuests() = default;

    /// The definition index of every quest of the campaign, in the quest service's order.
    virtual std::vector<uint32_t> GetIndicesQuests() const = 0;
    /// The key name of a quest's definition index ("CARTOGRAFIA"); empty when unknown.
    virtual StrHandle GetClave(uint32_t uIdxDef) const = 0;
    /// 0 when no quest has that index.
    virtual uint32_t GetIDQuestPorIndice(uint32_t uIdxDef) const = 0;
    virtual std::vector<SRequisito> GetRequisitos(uint32_t uIDQuest) const = 0;
    /// The player won the quest or is among its enabled players.
    virtual bool IsDelJugador(uint32_t uIDJugador, uint32_t uIDQuest) const = 0;
    virtual uint32_t GetGanador(uint32_t uIDQuest) const = 0;
    virtual bool CumpleRequerimiento(uint32_t uIDJugador, uint32_t uIDQuest,
                                     const CQuest::TInfoRequerimiento& req) const = 0;
    virtual bool PuedeCobrar(uint32_t uIDJugador, uint32_t uIDQuest) const = 0;
    virtual STextos GetTextos(uint32_t uIDQuest) const = 0;
    /// What the last claim granted; empty when nothing.
    virtual StrHandle GetTextoRecompensas(uint32_t uIDQuest) const = 0;
    /// The unit-kind key of a battalion (kind 0) or ship (kind 1).
    virtual StrHandle GetClaveTipoEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const = 0;
    /// The cheat that lets quests be claimed without their requirements is on.
    virtual bool TrucoQuests() const = 0;
};

/// The names the requirement lines show, looked up by definition index or unit-kind key.
class INombresRequisitos
{
public:
    virtual ~INombresRequisitos() = default;
    virtual StrHandle Edificio(uint32_t uIdx) const = 0;
    virtual StrHandle Tropa(const StrHandle& hClave) const = 0;
    virtual StrHandle Barco(const StrHandle& hClave) const = 0;
    virtual StrHandle Capital(uint32_t uIdx) const = 0;
    virtual StrHandle Puerto(uint32_t uIdx) const = 0;
};

/// The lines of a quest's requirements in the window's order: wealth (money, raw materials, population,
/// food), buildings, battalions, ships, land routes and links, sea routes and links.
std::vector<IFuenteQuests::SRequisito> ComponerRequisitos(const TRequerimientoQuest& req,
                                                          const INombresRequisitos& nombres);

/// The live form over the tree's services; what is missing reads as no quest.
std::unique_ptr<IFuenteQuests> CrearFuenteQuests(const CProcTree* pTree);
