// CProvinciaTerrestre: a land province: the buildings standing in it, its holder's colours, and groups
// sorted by their owner's relation to the holder.
#pragma once

#include "campaign/world/Provincia.h"

#include <vector>

class CProvinciaTerrestre : public CProvincia
{
public:
    /// The base, then the buildings in the record's order; any failure kills the buildings built and stops.
    bool Init(uint32_t uIDProvincia) override;
    /// Forgets the buildings (their procs end with the province's), then the base.
    void Stop() override;

    uint32_t GetTipoProvincia() const override { return 0; }
    /// 0 the holder, 1 mutual protection with it, 2 a passage permit from it, 3 anyone else.
    uint32_t ClasificarAgrupacion(uint32_t uIDAgrupacion) const override;
    void ReclasificarAgrupacionesDe(uint32_t uIDJugador) override;
    bool IsInvadida() const override;
    /// The first enemy to arrive attacks; the holder (with its forces or garrison), else the first ally,
    /// defends. Without enemies, a war between guests of the holder.
    bool RellenarConflicto(TInfoConflicto& conflicto, uint32_t uIDJugadorPreferido) const override;
    /// Which kinds show in the map mode, and the rule for the port kinds.
    void ActualizarEdificios(uint32_t uModo) override;

    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override;
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override;
    uint32_t GetIDEdificioPuerto() const override { return GetIDEdificioDeTipo(3, 0); }
    /// The first building of the kind; null when none.
    CEdificio* GetEdificioDeTipo(uint32_t uTipo) const;
    void GetEdificiosDeJugador(uint32_t uIDJugador, CKeyedPoolList& edificios, uint32_t uTipo,
                               bool bPorConstructor) const override;
    const std::vector<CEdificio*>& GetEdificios() const { return m_Edificios; }
    /// A new building of the definition for the player: its record, then its object; the building's ID
    /// even when its object could not be built, 0 when no record could be made.
    uint32_t NuevoEdificio(uint32_t uIDJugador, uint32_t uIdxDef);

    /// The factory key of a building kind; null for a kind that has no object.
    static const char* ClaveDeTipo(uint32_t uTipo);

protected:
    uint32_t GetIdxDefPaisColores() const override;

private:
    /// The building's object by its definition's kind; null when the kind has none or it fails.
    CEdificio* CrearObjetoEdificio(uint32_t uIDEdificio);

    std::vector<CEdificio*> m_Edificios;
};
