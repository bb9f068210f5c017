// CDatosMapaGestion: the mutable state of the campaign map: countries, provinces, capitals, ports and
// buildings created from the campaign definitions, the units and groups standing in each province, and the
// turn counter.
#pragma once

#include "campaign/state/records/TurnRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/state/records/NameRecords.h"
#include "campaign/state/RecordList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class StrHandle;
class svcIdxDefsConverter;
class svcDefPaises;
class svcDefProvincias;
class svcDefCapitales;
class svcDefPuertos;

class CDatosMapaGestion final
{
public:
    /// Province kinds: the location of the province's definition.
    enum ETipoProvincia : uint32_t
    {
        PROVINCIA_TIERRA = 0,
        PROVINCIA_MAR = 1,
    };

    struct SServicios
    {
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefPaises* pDefPaises = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcDefCapitales* pDefCapitales = nullptr;
        const svcDefPuertos* pDefPuertos = nullptr;
    };

    explicit CDatosMapaGestion(const SServicios& servicios);
    CDatosMapaGestion(const CDatosMapaGestion&) = delete;
    CDatosMapaGestion& operator=(const CDatosMapaGestion&) = delete;
    ~CDatosMapaGestion();

    /// Empties countries, provinces, capitals, ports and buildings; the turn back to 1.
    void Reset();

    // Creation from the definitions; 0 when the index names no definition. Provinces (with their capitals
    // and ports) come before the countries that hold them.

    uint32_t CreateProvincia(uint32_t uIdxDef);
    uint32_t CreatePais(uint32_t uIdxDef);
    uint32_t CreateCapital(uint32_t uIdxDef);
    uint32_t CreatePuerto(uint32_t uIdxDef);
    /// The launcher's names for the creations above: the province's identifier, or 0; non-zero when the
    /// country was created.
    uint32_t AddProvincia(uint32_t uIdxDef) { return CreateProvincia(uIdxDef); }
    uint32_t AddPais(uint32_t uIdxDef) { return CreatePais(uIdxDef); }

    // Lookups: null or 0 when nothing matches.

    sPais* GetPais(uint32_t uIDPais) const;
    sPais* GetPaisPorIdxDef(uint32_t uIdxDef) const;
    sPais* FirstPais() const;
    sPais* NextPais(const sPais* pPais) const;
    sProvincia* GetProvincia(uint32_t uIDProvincia) const;
    sProvincia* GetProvinciaPorIdxDef(uint32_t uIdxDef) const;
    sProvincia* FirstProvincia() const;
    sProvincia* NextProvincia(const sProvincia* pProvincia) const;
    sCapital* GetCapital(uint32_t uIDCapital) const;
    sCapital* GetCapitalPorIdxDef(uint32_t uIdxDef) const;
    sPuerto* GetPuerto(uint32_t uIDPuerto) const;
    sPuerto* GetPuertoPorIdxDef(uint32_t uIdxDef) const;
    sConstruccion* GetConstruccion(uint32_t uIDConstruccion) const;
    /// The first province of the kind whose groups hold the army or fleet.
    sProvincia* GetProvinciaDeAgrupacion(uint32_t uIDAgrupacion, uint32_t uTipo) const;
    /// The first province of the kind whose units outside groups hold the unit.
    sProvincia* GetProvinciaDeElemento(uint32_t uIDElemento, uint32_t uTipo) const;
    /// The kind of the province: its definition's location, any other value land.
    uint32_t GetTipoProvincia(const sProvincia& provincia) const;
    /// The definition identifiers (converter contexts 1 and 2); none for an unknown record.
    StrHandle GetIDDefPais(uint32_t uIDPais) const;
    StrHandle GetIDDefProvincia(uint32_t uIDProvincia) const;

    // Buildings, groups and units in provinces.

    /// A building of the definition for the player in the province, with its history entry; 0 when the
    /// province is unknown or no identifier is free.
    uint32_t CreateConstruccion(uint32_t uIdxDef, uint32_t uIDJugador, uint32_t uIDProvincia);
    /// The group joins the destination's groups and order list and leaves the province of that kind that
    /// held it.
    void MoveAgrupacion(uint32_t uIDAgrupacion, uint32_t uIDDestino, uint32_t uTipo);
    /// The same for a unit outside groups.
    void MoveElemento(uint32_t uIDElemento, uint32_t uIDDestino, uint32_t uTipo);
    void RemoveAgrupacionDeProvincia(uint32_t uIDAgrupacion, uint32_t uIDProvincia);
    void RemoveElementoDeProvincia(uint32_t uIDElemento, uint32_t uIDProvincia);

    uint32_t m_uActTurn = 1;
    bool m_bFirstInitDone = true;

    /// No blocks, no acting position.
    void LimpiarBloquesTurno()
    {
        m_InfoBloquesTurno.clear();
        m_InfoActBloqueTurno = TInfoActBloqueTurno();
    }
    void AddBloqueTurno(const TInfoBloqueTurno& bloque) { m_InfoBloquesTurno.push_back(bloque); }
    std::vector<TInfoBloqueTurno> m_InfoBloquesTurno;
    TInfoActBloqueTurno m_InfoActBloqueTurno;

    // The name counters, one record per set of names: a reset keeps them, so that only a new campaign's
    // start-up hands names out from the first again.
    static constexpr size_t kNumInfoNombres = 16;
    std::array<TInfo_Nombres_Jugador, kNumInfoNombres> m_infoNombres{};

private:
    SServicios m_Servicios;
    std::vector<std::unique_ptr<sPais>> m_Paises;
    std::vector<std::unique_ptr<sProvincia>> m_Provincias;
    std::vector<std::unique_ptr<sCapital>> m_Capitales;
    std::vector<std::unique_ptr<sPuerto>> m_Puertos;
    CRecordList<sConstruccion> m_Construcciones{&sConstruccion::uIDThis};
};
