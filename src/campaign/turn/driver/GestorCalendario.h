// svcGestorCalendario: the campaign calendar, which turns a turn number into a month and a year and a date
// back into a turn, from one definition file read when a game mode starts.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

struct SPlugins;

struct TMes
{
    StrHandle hNombre;  ///< localisation key of the month's name
    uint32_t uNum = 0;  ///< the arithmetic finds a month by this number, not by its place
    uint32_t uDias = 0; ///< kept as read; every month counts as TCalendario::uDias days
};

struct TCalendario
{
    std::vector<TMes> Meses;
    uint32_t uDias = 0; ///< days in every month for the arithmetic
};

class svcGestorCalendario final
{
public:
    struct TFecha_Ref
    {
        uint32_t uAnyo = 0;
        uint32_t uMes = 0;  ///< 1 for the first month
        uint32_t uDia = 0;  ///< 1 for the first day
        int32_t iTurno = 0; ///< the turn that falls on the date
    };

    /// Reads the definition file. A calendar without months, with months of 0 days or turns of 0 days is
    /// refused, since the arithmetic divides by them.
    bool Init(const StrHandle& hFile);
    bool IsInitd() const { return m_bInitd; }

    uint32_t GetAnyoTurno(uint32_t uTurno) const;
    /// The name key of the turn's month; empty when no month carries the computed number.
    StrHandle GetNombreMesTurno(uint32_t uTurno) const;
    /// The name key of the first month with the number; empty when none.
    StrHandle GetNombreMes(uint32_t uNum) const;
    /// The localised date text; the format is a text key, used as it stands when it has no text. Empty
    /// when the turn's month has no name.
    StrHandle GetTextoFechaTurno(uint32_t uTurno, StrHandle hFormato) const;
    /// Turn boundaries count from day 0 of year 0, so both dates are divided separately.
    int32_t GetTurnoFecha(int32_t iAnyo, int32_t iMes, int32_t iDia) const;

    const TFecha_Ref& GetFechaReferencia() const { return m_FechaReferencia; }
    const TCalendario& GetCalendario() const { return m_Calendario; }
    uint32_t GetDiasPorTurno() const { return m_uDaysPerTurn; }

private:
    bool Load(const StrHandle& hFile);
    /// Turns before the reference turn show the reference turn's date.
    uint32_t DesdeReferencia(uint32_t uTurno) const;

    bool m_bInitd = false;
    uint32_t m_uDaysPerTurn = 0;
    TCalendario m_Calendario;
    TFecha_Ref m_FechaReferencia;
};

/// Fills the game-mode base proc's calendar slot: built with it, attached under its type, loaded in its
/// definitions step.
void RegisterGestorCalendario(SPlugins& plugins);
