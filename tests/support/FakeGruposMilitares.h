// The record-backed armies and fleets, registered under the groups' factory keys for the military service's
// tests, with the ways a test makes them misbehave: units they refuse and records they fail to bind.
#pragma once

#include "GruposRegistro.h"

#include <map>
#include <set>
#include <utility>

struct SFakeGrupos
{
    /// {group, unit}: the units a group refuses to take.
    static inline std::set<std::pair<uint32_t, uint32_t>> rechazados;
    /// Records whose object fails to bind.
    static inline std::set<uint32_t> fallanInit;
    /// Every object fails to bind.
    static inline bool bFallanTodos = false;
    /// {group, place}: where each group's figure was last sent.
    static inline std::map<uint32_t, TVector3> animados;

    static void Limpiar()
    {
        bFallanTodos = false;
        animados.clear();
        rechazados.clear();
        fallanInit.clear();
    }
};

template <class TBase> class CFakeGrupo final : public TBase
{
public:
    using TBase::TBase;
    bool Init(uint32_t uID) override
    {
        return !SFakeGrupos::bFallanTodos && SFakeGrupos::fallanInit.count(uID) == 0 && TBase::Init(uID);
    }
    bool AnyadirEfectivo(uint32_t uID) override
    {
        return SFakeGrupos::rechazados.count({this->GetIDAgrupacion(), uID}) == 0 && TBase::AnyadirEfectivo(uID);
    }
    void AnimarMovimiento(const TVector3& v) override { SFakeGrupos::animados[this->GetIDAgrupacion()] = v; }
};

inline void RegistrarFakeGrupos()
{
    CObjectFactory::RegisterCreator("EJERCITO_MAPA_GESTION", &CreateProcOf<CFakeGrupo<CEjercitoRegistro>>);
    CObjectFactory::RegisterCreator("FLOTA_MAPA_GESTION", &CreateProcOf<CFakeGrupo<CFlotaRegistro>>);
}
