// svcGestorBarcos: the ships of a naval battle, made from the battle's ship definitions file and listed in
// creation order under their battle identifiers (0x42000000 | n). What the mode's procs call of it.
#pragma once

#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CProc;
class CProcTree;
class svcDefBarcos;
class svcEstadoJuego;

class svcGestorBarcos
{
public:
    /// Finds the campaign state and the ship definitions in the tree (either may be missing).
    explicit svcGestorBarcos(const CProcTree* pTree);

    static constexpr uint32_t kPrefijoID = 0x42000000u;

    /// The place the ship starts from, as its creator gives it.
    struct TPosicionInicial
    {
        float x = 0.0f;
        float y = 0.0f;
        float fAngulo = 0.0f;
        bool bDada = false; ///< false: the scenery's slots place it
    };

    /// Refused (false) when a file is already loaded; else whether the file parsed.
    bool LoadDefBarcos(const StrHandle& hFichero);
    bool IsLoaded() const { return m_bLoaded; }
    const StrHandle& GetDefBarcosFileName() const { return m_hDefBarcosFileName; }

    /// The new ship's battle identifier, or 0 when the campaign has no such ship, the definitions file no
    /// entry for it, or the entry no "PROC" the factory knows. The ship is started with its entry.
    uint32_t CreateBarco(uint32_t uIDBarcoCampana, const TPosicionInicial& posicion, CProc* pPadre);
    /// The ship procs in creation order; 0 at the end or for an identifier that is not listed.
    uint32_t GetFirstBarcoID() const;
    uint32_t GetNextBarcoID(uint32_t uIDBarco) const;
    CProc* GetBarco(uint32_t uIDBarco) const;
    void RemoveBarco(uint32_t uIDBarco);

private:
    struct NODO_BARCO
    {
        uint32_t m_uIDBarco = 0;
        CProc* m_pBarco = nullptr;
    };

    svcEstadoJuego* m_pEstadoJuego = nullptr;
    const svcDefBarcos* m_pDefBarcos = nullptr;
    StrHandle m_hDefBarcosFileName;
    CSBNode m_Defs;
    std::vector<NODO_BARCO> m_listaBarcos;
    uint32_t m_idCounter = 0;
    bool m_bLoaded = false;
};
