// svcCombateNaval: the rules of the naval battle, read from the combat, ship-type and crew-type files, and
// its clock of logic steps. What the mode's procs call of it.
#pragma once

#include "naval/combat/TiposCombate.h"

#include <array>
#include <cstdint>

class CSBNode;

class svcCombateNaval
{
public:
    /// Once: marks the rules started and their clock at 0. True.
    bool Init();
    /// Each reads its file's root, sets its flag and returns true. The ship and crew files fill the type
    /// tables from their "TIPOS_DE_BARCOS" and "TIPOS_DE_TRIPULACION" entries by "TIPO".
    bool LeerReglas(const CSBNode& raiz);
    bool LeerBarcos(const CSBNode& raiz);
    bool LeerTripulaciones(const CSBNode& raiz);
    /// Once per logic step.
    void Update();
    /// The battle's time from the clock, at the configured logic rate.
    void GetTiempo(uint32_t& uHoras, uint32_t& uMinutos, uint32_t& uSegundos) const;

    bool IsInit() const { return m_bInit; }
    uint32_t GetTickInicio() const { return m_uTickInicio; }
    bool HasReglas() const { return m_bReglas; }
    bool HasBarcos() const { return m_bBarcos; }
    bool HasTripulaciones() const { return m_bTripulaciones; }

    /// The type of a ship class 0 to 2 and of a crew experience 0 to 4; null outside the tables.
    const TTipoBarco* GetTipoBarco(int32_t iClase) const;
    const TTipoTripulacion* GetTipoTripulacion(int32_t iExperiencia) const;
    /// The collision-force scale of the ship physics.
    float GetFuerzaImpactoMaxima() const { return m_fFuerzaImpactoMaxima; }

    std::array<TTipoBarco, 3> m_TTiposDeBarcos{};
    std::array<TTipoTripulacion, 5> m_TTiposDeTripulacion{};
    /// Scales the damage the computer's ships take and deal, from the campaign's difficulty.
    float m_fDificultad = 0.5f;

private:
    bool m_bInit = false;
    bool m_bReglas = false;
    bool m_bBarcos = false;
    bool m_bTripulaciones = false;
    uint32_t m_uTickInicio = 0;
    float m_fFuerzaImpactoMaxima = 0.0f;
};
