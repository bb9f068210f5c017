// Shared by the unit cell, contents panel and organisation window tests: a receiver that keeps every message
// whole, the military service's real queries over a real state, and battalion records written into it.
#pragma once

#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "ui/framework/service/UIC.h"

#include <vector>

class CReceptorMensajes final : public CUIC
{
public:
    explicit CReceptorMensajes(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Mensajes.push_back(msg); }
    std::vector<sUIMsg> m_Mensajes;
};

/// An army of a given size.
class CEjercitoContado final : public CEjercito
{
public:
    uint32_t GetNumEfectivos() const override { return m_uNum; }
    bool ContieneEfectivo(uint32_t uIDEfectivo) const override { return m_Miembros.Contains(uIDEfectivo); }
    uint32_t m_uNum = 0;
    CIdSet m_Miembros; ///< the battalions and commander it holds
};

/// The military service reading the state it is given; tests override the groups they need.
class CMilitarSobreEstado : public svcGestorMilitar
{
public:
    explicit CMilitarSobreEstado(CEstadoJuego& estado, const svcIdxDefsConverter* pConverter = nullptr)
        : svcGestorMilitar(Servicios(estado, pConverter))
    {
    }
    static SServicios Servicios(CEstadoJuego& estado, const svcIdxDefsConverter* pConverter)
    {
        SServicios s;
        s.pEstado = &estado;
        s.pConverter = pConverter;
        return s;
    }
};

/// A battalion record of that definition, troop type and 100 + its ID men.
inline SBatallon* EscribirBatallon(CEstadoJuego& estado, uint32_t uID, uint32_t uIdxDef, uint32_t uTipo)
{
    SBatallon* p = estado.GetListaBatallones().Insert(uID);
    p->uIDBatallon = uID;
    p->uIdxIDDef = uIdxDef;
    p->TipoTropa = uTipo;
    p->Atributos.m_uUnidades = 100 + uID;
    return p;
}
