// CPurgadorNotificaciones: removes a player's stored notices that stopped making sense while they waited to
// be read (a passage permit that has ended; quests and heirs under the tutorial setting). The turn driver
// calls it when a player's turn begins, before the player's controller starts.
#pragma once

#include <cstdint>

class CEstadoJuego;
class svcDatosArranque;
class svcGestorRelaciones;
struct sNotificacion;

class CPurgadorNotificaciones final
{
public:
    /// The tutorial setting under which quests and heirs play no part.
    static constexpr uint32_t kBitTutorial = 4;

    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcGestorRelaciones* pRelaciones = nullptr;
        const svcDatosArranque* pDatosArranque = nullptr;
    };

    /// Finds its services from the proc being built.
    CPurgadorNotificaciones();
    explicit CPurgadorNotificaciones(const SServicios& servicios) : m_Servicios(servicios) {}

    bool Init()
    {
        m_bCargado = true;
        return true;
    }
    /// Whether it was loaded.
    bool Fin()
    {
        const bool bCargado = m_bCargado;
        m_bCargado = false;
        return bCargado;
    }

    void PurgarNotificacionesCaducadas(uint32_t uIDJugador) const;
    /// A technology notice under the tutorial setting is kept as kind 158 without its text parameters.
    bool IsNotificacionCaducada(sNotificacion& notificacion) const;

private:
    bool Tutorial() const;

    SServicios m_Servicios;
    bool m_bCargado = false;
};
