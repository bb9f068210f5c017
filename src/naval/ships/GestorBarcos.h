// svcGestorBarcos: the ships of a naval battle, made from the battle's ship definitions file and listed in
// creation order under their battle identifiers (0x42000000 | n); the one place through which naval code
// enumerates and finds ships. Also the name tables of ship classes and crew experience.
#pragma once

#include "battle/mode/battlefield/NarratorFleet.h"
#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"
#include "core/sb/GameLoc.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "naval/physics/GestorFisicaBarcos.h"
#include "naval/ships/BarcoBase.h"

#include <cstdint>

class CProc;
class CProcTree;
class svcDefBarcos;
class svcEstadoJuego;

class svcGestorBarcos final : public INarratorFleet
{
public:
    /// Attaches its physics manager to the node being built and finds the campaign state and the ship
    /// definitions in the tree (either may be missing).
    explicit svcGestorBarcos(CProcTree* pTree);

    static constexpr uint32_t kPrefijoID = 0x42000000u;

    /// Refused (false) when a file is already loaded; else whether the file parsed.
    bool LoadDefBarcos(const StrHandle& hFichero);
    bool IsLoaded() const { return m_bLoaded; }
    const StrHandle& GetDefBarcosFileName() const { return m_hDefBarcosFileName; }

    /// The new ship's battle identifier, or 0 when the campaign has no such ship, the definitions file no
    /// entry for it, the entry no "PROC" that makes a ship, or the ship cannot start (it is then dropped,
    /// with a log line naming its entry).
    uint32_t CreateBarco(uint32_t uIDBarcoGestion, const game::SGameLoc& locInicial, CProc* pPadre);
    /// The ships in creation order; 0 at the end or for an identifier that is not listed.
    uint32_t GetFirstBarcoID() const override;
    uint32_t GetNextBarcoID(uint32_t uIDBarco) const override;
    /// Null for an unknown identifier.
    CBarcoBase* GetBarco(uint32_t uIDBarco) const override;
    /// The first ship of that campaign ship; null when none.
    CBarcoBase* GetBarcoGestion(uint32_t uIDBarcoGestion) const;
    /// The first ship whose controller is selected; null when none.
    CBarcoBase* GetBarcoSeleccionado() const;
    uint32_t GetNumBarcos() const { return m_listaBarcos.GetCount(); }
    void RemoveBarco(uint32_t uIDBarco);

    svcGestorFisicaBarcos& GetGestorFisica() { return m_svcGestorFisicaBarcos; }

    /// "NAVIO_LINEA", "FRAGATA", "CORBETA", "BERGANTIN", "PAQUEBOTE", "URCA" for 0 to 2 and 4 to 6, else
    /// "NULO".
    static StrHandle GetNombreClase(int32_t iClase);
    /// "TRIPULACION_NOVATA" ... "TRIPULACION_ELITE" for 0 to 4, else "TRIPULACION_NULA".
    static StrHandle GetNombreTripulacion(int32_t iExperiencia);

private:
    static constexpr uint32_t kNodosPorBloque = 32;

    struct NODO_BARCO
    {
        uint32_t m_uIDBarco;
        CBarcoBase* m_pBarco;
    };
    using SNodo = CPoolList<NODO_BARCO>::SNode;

    SNodo* FindNodo(uint32_t uIDBarco) const { return static_cast<SNodo*>(m_Indice.Find(uIDBarco)); }

    svcGestorFisicaBarcos m_svcGestorFisicaBarcos;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    const svcDefBarcos* m_pDefBarcos = nullptr;
    CSBNode m_Defs;
    StrHandle m_hDefBarcosFileName;
    CPoolList<NODO_BARCO> m_listaBarcos;
    /// From a battle identifier to its list node.
    CIdTrie m_Indice;
    uint32_t m_idCounter = 0;
    bool m_bLoaded = false;
};
