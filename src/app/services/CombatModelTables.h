// ICombatModelTables: what the campaign reads of a combat model's tables (the automatic resolution's
// strength model), and the key under which the campaign finds its automatic combat model.
#pragma once

#include "app/services/DescTropaSource.h"
#include "core/procs/ProcTree.h"

#include <cstdint>

struct TDescDanTropa;
struct TModifFormacion;
class svcModeloCombateAutomatico;

class ICombatModelTables : public IDescTropaSource
{
public:
    /// Class 0 infantry or 1 cavalry: the first row of that class and rank whose soldier threshold does not
    /// exceed the soldiers, else the last; zeros for other classes.
    virtual const TDescDanTropa& GetDamageRow(uint32_t clase, uint32_t soldiers, uint32_t level) const = 0;
    /// Never null: a neutral row for classes other than infantry and cavalry.
    virtual const TModifFormacion* GetModifierRow(uint32_t estadoFormacion, uint32_t clase,
                                                  uint32_t rango) const = 0;
    virtual float GetChargeDistMin(uint32_t clase, uint32_t level) const = 0;
    virtual float GetChargeDistMax(uint32_t clase, uint32_t level) const = 0;
    /// Value 1 to 3 of the artillery type's damage table at the rank; 0 for any other value.
    virtual uint32_t GetArtilleryDamage(uint32_t tipoTropa, uint32_t level, uint32_t value) const = 0;

protected:
    ~ICombatModelTables() = default;
};

/// The automatic combat model is attached under its own type's key, held as its tables.
inline ServiceTypeKey ModeloCombateAutomaticoKey()
{
    return ServiceType<svcModeloCombateAutomatico>();
}

/// The automatic combat model seen from the tree's current node; null when none was made.
inline const ICombatModelTables* FindModeloCombateAutomatico(const CProcTree& tree)
{
    return static_cast<const ICombatModelTables*>(tree.FindService(ModeloCombateAutomaticoKey()));
}
