// Armies and fleets over their state records, for runs of the campaign without the world's own group
// classes (test fixtures): registered under the groups' factory keys only where no class is, they add and
// remove units through the state and find the state and the military service from the proc being built.
#pragma once

#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"

#include <type_traits>

// Type 0 makes an army over CEjercito, any other value a fleet over CFlota. The object keeps only
// the group's identifier and looks its record up again on each call, so once the record is gone
// the queries answer 0, false or empty instead of following a stale pointer.
template <uint32_t kTipo> class CGrupoRegistro : public std::conditional_t<kTipo == 0, CEjercito, CFlota>
{
public:
    explicit CGrupoRegistro(CProc* pParent) : std::conditional_t<kTipo == 0, CEjercito, CFlota>(pParent)
    {
        // Without a tree both pointers stay null; Init then refuses the group.
        if (const CProcTree* pTree = CProc::GetTree())
        {
            m_pEstado = pTree->FindService<CEstadoJuego>();
            m_pMilitar = pTree->FindService<svcGestorMilitar>();
        }
    }

    bool Start(const CSBNode& /*params*/) override { return true; }
    bool Init(uint32_t uID) override
    {
        // The record is sought by the argument, since m_uID is still 0 here and is set only once
        // the group is accepted.
        if (m_pEstado == nullptr || Registro(uID) == nullptr)
            return false;
        m_uID = uID;
        return true;
    }
    uint32_t GetIDAgrupacion() const override { return m_uID; }
    uint32_t GetIDProvincia() const override
    {
        const auto* p = Registro(m_uID);
        return p != nullptr ? p->actProv.uIDProvincia : 0;
    }
    uint32_t GetIDJugador() const override
    {
        const auto* p = Registro(m_uID);
        return p != nullptr ? p->uIDJugador : 0;
    }
    bool AnyadirEfectivo(uint32_t uID) override
    {
        // A record found also proves that m_pEstado is not null, because Registro needs it; the
        // calls below rely on that.
        if (Registro(m_uID) == nullptr)
            return false;
        if constexpr (kTipo == 0)
            return m_pEstado->AddBatallonAEjercito(m_uID, uID, true);
        else
            return m_pEstado->AddBarcoAFlota(m_uID, uID);
    }
    void QuitarEfectivo(uint32_t uID, bool bMantenerUltimo) override
    {
        if (Registro(m_uID) == nullptr)
            return;
        // Only a fleet heeds bMantenerUltimo: with it set and one ship left, 1 > 1 fails and the
        // ship stays. An army's battalion is removed regardless.
        if constexpr (kTipo == 0)
            m_pEstado->QuitarBatallonDeEjercito(m_uID, uID);
        else if (!bMantenerUltimo || GetNumEfectivos() > 1)
            m_pEstado->QuitarBarcoDeFlota(m_uID, uID, false);
    }
    void CambiarPropietario(uint32_t uIDJugador, bool bCeder) override
    {
        auto* p = Registro(m_uID);
        if (p == nullptr)
            return;
        // The old owner has to be fetched before the record is given the new one, as the record is
        // where its identifier comes from.
        SJugador* pAntes = m_pEstado->GetJugador(p->uIDJugador);
        SJugador* pAhora = m_pEstado->GetJugador(uIDJugador);
        p->uIDJugador = uIDJugador;
        if constexpr (kTipo == 0)
        {
            // Removing comes before inserting: if both owners are the same player, the opposite
            // order would leave the army out of that player's set.
            if (pAntes != nullptr)
                pAntes->setEjercitos.Remove(m_uID);
            if (pAhora != nullptr)
                pAhora->setEjercitos.Insert(m_uID);
            if (m_pMilitar != nullptr)
            {
                // The commander has its own field, so it is handed over apart from the loop over
                // setBatallones.
                m_pMilitar->CambiarPropietarioBatallon(p->uIDMando, uIDJugador, bCeder);
                // The loop walks a copy of the set, so it stays valid if the service alters the
                // army's battalions during the handover.
                for (const uint32_t uID : CIdSet(p->setBatallones))
                    m_pMilitar->CambiarPropietarioBatallon(uID, uIDJugador, bCeder);
            }
        }
        else
        {
            if (pAntes != nullptr)
                pAntes->setFlotas.Remove(m_uID);
            if (pAhora != nullptr)
                pAhora->setFlotas.Insert(m_uID);
            if (m_pMilitar != nullptr)
                for (const uint32_t uID : CIdSet(p->setBarcos))
                    m_pMilitar->CambiarPropietarioBarco(uID, uIDJugador, bCeder);
        }
    }
    StrHandle GetNombreCompleto() const override
    {
        const auto* p = Registro(m_uID);
        if (p == nullptr)
            return {};
        if constexpr (kTipo == 0)
            return p->hName;
        else
            return p->hNombre;
    }
    bool HayPlazaLibre() const override
    {
        const auto* p = Registro(m_uID);
        if (p == nullptr)
            return false;
        if constexpr (kTipo == 0)
            return m_pEstado->EjercitoTieneHueco(m_uID);
        else
            return p->setBarcos.GetCount() < p->uMaxBarcos;
    }
    uint32_t GetNumEfectivos() const override
    {
        const auto* p = Registro(m_uID);
        if (p == nullptr)
            return 0;
        // The commander counts only if it is in setBatallones as well.
        if constexpr (kTipo == 0)
            return p->setBatallones.GetCount();
        else
            return p->setBarcos.GetCount();
    }
    void GetEfectivos(CKeyedPoolList& efectivos) const override
    {
        const auto* p = Registro(m_uID);
        if (p == nullptr)
            return;
        // Units are added to whatever the caller's list already holds; it is not emptied first.
        if constexpr (kTipo == 0)
            for (const uint32_t uID : p->setBatallones)
                efectivos.Insert(uID);
        else
            for (const uint32_t uID : p->setBarcos)
                efectivos.Insert(uID);
    }
    bool ContieneEfectivo(uint32_t uID) const override
    {
        const auto* p = Registro(m_uID);
        if (p == nullptr)
            return false;
        // The commander belongs to the army here even when setBatallones lacks it, so this can say
        // yes to a unit that GetEfectivos does not list.
        if constexpr (kTipo == 0)
            return p->uIDMando == uID || p->setBatallones.Contains(uID);
        else
            return p->setBarcos.Contains(uID);
    }

protected:
    auto* Registro(uint32_t uID) const
    {
        // The return type is deduced for each instantiation, an army's record or a fleet's, which
        // is why the choice must be made at compile time. The pointer is to the state's own
        // record: writing through it changes the campaign.
        if constexpr (kTipo == 0)
            return m_pEstado != nullptr ? m_pEstado->GetEjercito(uID) : nullptr;
        else
            return m_pEstado != nullptr ? m_pEstado->GetFlota(uID) : nullptr;
    }

    CEstadoJuego* m_pEstado = nullptr;
    svcGestorMilitar* m_pMilitar = nullptr;
    uint32_t m_uID = 0;
};

class CEjercitoRegistro : public CGrupoRegistro<0>
{
public:
    using CGrupoRegistro<0>::CGrupoRegistro;
    uint32_t GetIDMando() const override
    {
        const SEjercito* p = Registro(m_uID);
        return p != nullptr ? p->uIDMando : 0;
    }
    uint32_t GetIDBarcoEmbarque() const override
    {
        return m_pEstado != nullptr ? m_pEstado->GetBarcoDeEjercito(m_uID) : 0;
    }
    uint32_t GetTipoTropaMando() const override
    {
        // Goes through GetIDMando, so a missing army, a missing battalion and a missing state all
        // end in 0.
        const SBatallon* p = m_pEstado != nullptr ? m_pEstado->GetBatallon(GetIDMando()) : nullptr;
        return p != nullptr ? p->TipoTropa : 0;
    }
    void RefrescarMando() override
    {
        SEjercito* p = Registro(m_uID);
        // The army takes the name of its commander's battalion; when that battalion has no record,
        // the name it had stays.
        if (const SBatallon* pMando = p != nullptr ? m_pEstado->GetBatallon(p->uIDMando) : nullptr)
            p->hName = pMando->hNombre;
    }
};

class CFlotaRegistro : public CGrupoRegistro<1>
{
public:
    using CGrupoRegistro<1>::CGrupoRegistro;
    void GetEjercitosEmbarcados(CKeyedPoolList& ejercitos) const override
    {
        // Identifiers of ships without a record are passed over, and the armies are gathered from
        // each remaining ship.
        if (const TFlota* p = Registro(m_uID))
            for (const uint32_t uIDBarco : p->setBarcos)
                if (const TBarco* pBarco = m_pEstado->GetBarco(uIDBarco))
                    for (const uint32_t uIDEjercito : pBarco->setEjercitos)
                        ejercitos.Insert(uIDEjercito);
    }
    uint32_t GetNumEjercitosEmbarcados() const override
    {
        // Counts by filling a list through the method above, so the number and the listing cannot
        // follow different rules.
        CKeyedPoolList ejercitos(true);
        GetEjercitosEmbarcados(ejercitos);
        return ejercitos.GetCount();
    }
    uint32_t GetPlazasLibres() const override
    {
        const TFlota* p = Registro(m_uID);
        // The comparison guards the subtraction, whose result is returned unsigned: 4 ships of 10
        // leave 6 places, while 12 of 10 give 0 instead of wrapping to a huge number.
        return p != nullptr && p->setBarcos.GetCount() < p->uMaxBarcos
                   ? p->uMaxBarcos - p->setBarcos.GetCount()
                   : 0;
    }
};

/// Registers the record groups under the keys that have no class yet.
inline void RegistrarGruposRegistro()
{
    for (const auto& [pszClave, pfnCrear] :
         {std::pair<const char*, ProcCreator>{"EJERCITO_MAPA_GESTION", &CreateProcOf<CEjercitoRegistro>},
          std::pair<const char*, ProcCreator>{"FLOTA_MAPA_GESTION", &CreateProcOf<CFlotaRegistro>}})
    {
        // A negative index means the factory does not know the key, and it is skipped without
        // complaint. A key that already has a creator keeps it, so classes meant to take
        // precedence must be registered before this runs.
        const int32_t iIndice = CObjectFactory::FindKey(pszClave);
        if (iIndice >= 0 && CObjectFactory::GetCreator(static_cast<uint32_t>(iIndice)) == nullptr)
            CObjectFactory::RegisterCreator(pszClave, pfnCrear);
    }
}
