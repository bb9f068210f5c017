// CEvaluadorConflictos: the conflict evaluator, as far as the rules use it so far: the combat value of one
// troop type.
#pragma once

#include "campaign/state/PresenciaMilitar.h"

#include <cstdint>

class CKeyedPoolList;
struct TInfoConflicto;

class CEvaluadorConflictos
{
public:
    virtual ~CEvaluadorConflictos() = default;

    /// Fills the presence of one full battalion of the troop type at the experience level; left empty
    /// here.
    virtual void GetValorCombateTipoTropa(TPresenciaMilitar& presencia, uint32_t /*uTipoTropa*/,
                                          uint32_t /*uRango*/) const
    {
        presencia = TPresenciaMilitar();
    }

    /// The presence of a set of battalions together.
    virtual void GetValorCombateBatallones(const CKeyedPoolList& /*batallones*/, TPresenciaMilitar& presencia) const
    {
        presencia = TPresenciaMilitar();
    }
    /// Sums the combat values of every battalion of the armies into the statistics; left empty here.
    virtual void GetValorCombateEjercito(TPresenciaMilitar& estadisticas,
                                         const CKeyedPoolList& /*ejercitos*/) const
    {
        estadisticas = TPresenciaMilitar();
    }

    /// Computes both sides' strength statistics into the conflict record; left empty here.
    virtual void CalcularProbabilidades(TInfoConflicto& /*conflicto*/) const {}

    /// Takes the closed battle scenario's outcome into the campaign: mode 0 after a fought battle, 1 for an
    /// automatic resolution, 2 when a side withdrew. 0 when the local human must first answer whether to
    /// pursue; here nothing is applied and nobody is asked.
    virtual uint32_t TrasBatalla(uint32_t /*uModo*/) { return 1; }
    /// Ends the current conflict after the pursuit question; left empty here.
    virtual void ConcluirConflicto(bool /*bPerseguir*/) {}

    /// The presence of a set of ships together.
    virtual void GetValorCombateBarcos(const CKeyedPoolList& /*barcos*/, TPresenciaMilitar& presencia) const
    {
        presencia = TPresenciaMilitar();
    }
    /// The presence of one unit (kind 0 battalion, 1 ship).
    virtual void GetValorCombateUnidad(uint32_t /*uIDEfectivo*/, uint32_t /*uTipo*/,
                                       TPresenciaMilitar& presencia) const
    {
        presencia = TPresenciaMilitar();
    }
};
