// COrganizadorTurnos: the order in which the players act in a campaign turn, read for each great power the
// local human may play, and the stepping through the campaign turn's blocks, whose position the game state
// keeps.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <vector>

class CDatosMapaGestion;
class CEstadoJuego;
class svcGestorJugadores;
class svcIdxDefsConverter;

class COrganizadorTurnos final
{
public:
    struct SServicios
    {
        const svcIdxDefsConverter* pConverter = nullptr;
        CEstadoJuego* pEstado = nullptr;
        const svcGestorJugadores* pJugadores = nullptr;
    };

    /// The services found from the proc being built.
    COrganizadorTurnos();
    explicit COrganizadorTurnos(const SServicios& servicios);

    /// An identifier that names no player is left out with a log line rather than stored as player 0,
    /// which would end the campaign turn at its block.
    bool Init(const StrHandle& hFile);
    bool IsLoaded() const { return m_bLoaded; }
    /// 0 while no campaign turn is in progress.
    uint32_t GetJugadorActual() const;
    /// The player who acts now; 0 when the campaign turn has just ended.
    uint32_t Avanzar();
    /// The acting player is the first of the first block.
    bool IsInicioTurno() const;
    void ConstruirBloques();
    /// Empty past the last block.
    std::vector<uint32_t> GetOrdenBloque(uint32_t uIdxBloque) const;
    std::vector<uint32_t> GetOrdenTurno() const;
    uint32_t GetNumBloques() const;
    void Limpiar();

    /// The order list in force: the local human's power's, or, with no local human (or one whose power has
    /// no list), the first list of the file whose power exists. Null when there is none.
    const std::vector<uint32_t>* GetOrdenLocal() const;

private:
    /// The player of a definition identifier; 0 when none.
    uint32_t JugadorDe(const StrHandle& hID) const;
    /// 0 when the campaign has no local human.
    uint32_t JugadorLocalHumano() const;
    bool Cargar(const StrHandle& hFile);
    void RellenarOrdenBloque(uint32_t uIdxBloque, std::vector<uint32_t>& orden) const;
    CDatosMapaGestion* Datos() const;

    SServicios m_Servicios;
    bool m_bLoaded = false;
    std::map<uint32_t, std::vector<uint32_t>> m_OrdenTurnos;
    uint32_t m_uPrimeraPotencia = 0; ///< the power of the file's first list
};
