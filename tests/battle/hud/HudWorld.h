// The scene the HUD's picture and sample tests stand up over the fake world: two troops with figures, a
// garrisoned three-module building, the campaign state with their battalions and the troop definitions.
#pragma once

#include "HudFixture.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/TropaDefs.h"
#include "defs/DefsTestSupport.h"
#include "support/FakeBattleBuilding.h"
#include "support/FakeEstadoJuego.h"

/// A troop of the world with its battalion record in the campaign state, of the troop definition given.
inline SFakeTroop& AddBattalionTroop(CFakeBattleWorld& world, CFakeEstadoJuego& estado, uint32_t uID,
                                     uint32_t uUnidades, int32_t iVida, uint32_t uIdxDef)
{
    SFakeTroop& troop = world.AddTroop(uID, uUnidades);
    troop.view.iVidaTotal = iVida;
    SBatallon batallon;
    batallon.uIDBatallon = troop.uIDBatallon;
    batallon.uIdxIDDef = uIdxDef;
    estado.m_Batallones[troop.uIDBatallon] = batallon;
    return troop;
}

/// Troop definitions 1 and 2 of country 1 ("FRANCIA") under the identifiers, with the names.
inline bool LoadTroopDefs(svcIdxDefsConverter& converter, svcDefTropas& defs, const char* pszID1,
                          const char* pszName1, const char* pszID2, const char* pszName2)
{
    if (!LoadConverterEntries(
            converter,
            {{DEFCTX_PAISES, 1, "FRANCIA"}, {DEFCTX_TROPAS, 1, pszID1}, {DEFCTX_TROPAS, 2, pszID2}}))
        return false;
    return LoadPayload(defs,
                       [&](CDefWriter& writer)
                       {
                           writer.WriteU32(2);
                           for (uint32_t uIdx : {1u, 2u})
                           {
                               sDefTropa def;
                               def.uIdxIDThis = uIdx;
                               def.hName = StrHandle(uIdx == 1 ? pszName1 : pszName2);
                               def.hDesc = StrHandle("D");
                               def.uIdxPais = 1;
                               def.Write(writer);
                           }
                       });
}

struct SHudWorld
{
    SHudWorld()
    {
        SFakeTroop& line = Troop(7, 32, 4000, 1);
        line.view.fFatiga = 70.0f;
        line.view.uRango = 3;
        line.view.uAccion = 8;
        line.uFlags = 0x231DF;
        line.figures = {{120, 40, 7, 9}, {0, -3, 0, 2}};
        SFakeTroop& guard = Troop(8, 18, 2000, 2);
        guard.view.uRango = 4;
        guard.uFlags = 0x230C7;
        guard.bModoDefensivo = true;
        guard.figures = {{90, 60, 5, 12}, {15, 5, 0, 0}};
        world.m_Groups[2] = {7};
        world.Select({7, 8});
        granja.Modulo(1).m_Vida = 180;
        granja.Modulo(1).m_TropaApostada = {8, 0};
    }
    SFakeTroop& Troop(uint32_t uID, uint32_t uUnidades, int32_t iVida, uint32_t uIdxDef)
    {
        return AddBattalionTroop(world, estado, uID, uUnidades, iVida, uIdxDef);
    }
    /// The sample's troop kinds 1 "INFANTERIA" and 2 "CABALLERIA".
    bool LoadDefs()
    {
        return LoadTroopDefs(converter, defs, "INFANTERIA", "Line infantry", "CABALLERIA", "Hussars");
    }
    void Offer(CFakeBattleWorldHolder& holder)
    {
        holder.Offer<svcDefTropas>(&defs);
        holder.Offer<svcEstadoJuego>(&estado);
    }

    CFakeBattleWorld world;
    svcIdxDefsConverter converter;
    svcDefTropas defs{&converter};
    CFakeEstadoJuego estado;
    SFakeBuilding granja{"Farmhouse", 0x8 | 0x2, 300};
};
