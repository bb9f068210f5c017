// svcDefsNombres: the names service. It names the commanders of armies and the warships, and builds the
// names of fleets, from numbered text keys per nation through counters kept in the campaign state, so that
// they are saved with it and a resumed campaign goes on naming where it stopped.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CEstadoJuego;
class svcIdxDefsConverter;
struct TInfo_Nombre;

class svcDefsNombres
{
public:
    /// Nation index of players whose key is in no list: they have no counters of their own.
    static constexpr uint32_t kNacionSinContador = 16;
    /// Longest name built, in characters.
    static constexpr size_t kMaxNombre = 1023;

    /// Looks up the campaign state and the converter, and attaches itself under its type on the proc being
    /// built.
    svcDefsNombres();
    svcDefsNombres(CEstadoJuego* pEstado, const svcIdxDefsConverter* pConverter);
    virtual ~svcDefsNombres() = default;
    svcDefsNombres(const svcDefsNombres&) = delete;
    svcDefsNombres& operator=(const svcDefsNombres&) = delete;

    /// Loads the names file and sets every player's list sizes from it; the result is whether it loaded.
    bool Cargar(const StrHandle& hFile);
    /// The start-up's name for Cargar.
    virtual bool CargarNombres(const StrHandle& hFile) { return Cargar(hFile); }
    /// A new campaign hands out names from the first again: the round and the next name of both lists of
    /// every set of names go back to 0; the list sizes stay. Nothing without a campaign state.
    virtual void ReiniciarContadores();

    /// 0..15 for the nations with counters, 16 for any other key.
    uint32_t GetIdxNacion(uint32_t uIDJugador) const;
    /// The key whose names the player draws: the shared key of its group of nations, else its own.
    StrHandle GetClaveGrupo(uint32_t uIDJugador) const;
    StrHandle NombreMando(uint32_t uIDJugador);
    StrHandle NombreBarco(uint32_t uIDJugador);
    /// The ship names the nation has handed out since its counters were last reset.
    uint32_t GetNumNombresBarcoUsados(uint32_t uIDJugador) const;
    /// Every army with its commander, then every fleet and its ships.
    void NombrarIniciales();

    bool IsInitd() const { return m_bInitd; }

protected:
    CEstadoJuego* m_pEstado = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;
    bool m_bInitd = false;

private:
    /// The counters of the player's nation; null for a nation without them.
    TInfo_Nombre* Contador(uint32_t uIDJugador, bool bBarcos) const;
    StrHandle Nombrar(uint32_t uIDJugador, bool bBarcos);
    StrHandle GetDefJugador(uint32_t uIDJugador) const;
};
