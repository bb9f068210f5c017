// The battle's troop manager: reads the troop definition file, keeps per country its troop and soldier
// definition documents, creates and numbers battalions and keeps the living ones in creation order.
#pragma once

#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"
#include "core/sb/GameLoc.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <list>
#include <vector>

class CProc;
class CTropaBase;
class svcEstadoJuego;

/// Battalion identifiers carry the letter T in their high byte.
inline constexpr uint32_t kTropaIdBase = 0x54000000u;

class svcGestorTropas
{
public:
    struct NODO_TROPA
    {
        uint32_t m_uIDTropa;
        CTropaBase* m_pTropa;
    };

    /// One country of the definition file; its documents load on first use.
    struct TDescPais
    {
        StrHandle Name;
        StrHandle DefTropas;
        StrHandle DefUnidades;
        StrHandle PathTex;
        CSBNode m_DocTropas;
        CSBNode m_DocUnidades;
        bool m_bLoaded = false;
    };

    /// Finds the campaign state above the parent's node (the tree's current node while it is built).
    svcGestorTropas();
    svcGestorTropas(const svcGestorTropas&) = delete;
    svcGestorTropas& operator=(const svcGestorTropas&) = delete;
    ~svcGestorTropas();

    /// Reads the countries of the definition file. False when already initialised or the file does not
    /// load (the manager is then initialised without countries).
    bool Init(const StrHandle& hFileName);
    void Shutdown();
    bool IsInitialised() const { return m_bInit; }

    /// Builds, numbers and initialises the battalion of a campaign record; 0 when it cannot. The parameter
    /// reaches the battalion's soldiers as their selectable-shadows flag.
    uint32_t CreateTropa(uint32_t uIDBatallon, const game::SGameLoc& locInicial, uint32_t uIdPosTropa,
                         CProc* pParent, bool bParam);
    bool RemoveTropa(uint32_t uIDTropa);
    CTropaBase* FindTropa(uint32_t uIDTropa) const;
    /// Creation order; 0 when empty or at the end.
    uint32_t GetFirstTropaId() const;
    uint32_t GetNextTropaId(uint32_t uIDTropa) const;
    /// The country's entry, loading its documents on the first call; null for an unknown country.
    TDescPais* GetCountry(const StrHandle& hPais);
    uint32_t FindTropaOfBatallon(uint32_t uIDBatallon) const;
    /// Battalions of the player that are not dead.
    uint32_t CountLivingTropasOf(uint32_t uIDJugador) const;
    void GetTropasOf(uint32_t uIDJugador, std::vector<uint32_t>& tropas) const;

    uint32_t GetCountryCount() const { return static_cast<uint32_t>(m_listaPaises.size()); }
    uint32_t GetTropaCount() const { return m_listaTropas.GetCount(); }
    /// Changes whenever an identifier starts or stops naming a battalion, and differs between managers, so
    /// that a battalion pointer kept with it is known to be still the one FindTropa answers.
    uint64_t GetIndexGeneration() const { return m_generation; }

    /// The manager of the running battle, set while one is initialised.
    static svcGestorTropas* GetCurrent();

private:
    void Clear();
    /// Frees a battalion that could not be made ready.
    static void DestroyTropa(CTropaBase* tropa);
    void NewGeneration();
    bool BelongsTo(const CTropaBase& tropa, uint32_t uIDJugador) const;

    svcEstadoJuego* m_pEstadoJuego = nullptr;
    CSBNode m_Doc;
    StrHandle m_hDefTropasFileName;
    CPoolList<NODO_TROPA> m_listaTropas;
    CIdTrie m_indiceTropas; ///< identifier to list node
    std::list<TDescPais> m_listaPaises;
    CIdTrie m_indicePaises; ///< country name handle to entry
    uint32_t m_idCounter = 1;
    uint64_t m_generation = 0;
    bool m_bInit = false;
};
