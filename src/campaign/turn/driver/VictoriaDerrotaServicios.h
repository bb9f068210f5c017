// CVictoriaDerrotaServicios: the victory check's view of the live campaign: the game state, the players
// service, the rule evaluator's scores and the local human's controller, found on the proc tree.
#pragma once

#include "campaign/turn/driver/EvaluadorVictoriaDerrota.h"

class CEstadoJuego;
class CEvaluadorReglas;
class IAIGestionControl;
class svcGestorJugadores;

class CVictoriaDerrotaServicios final : public IVictoriaDerrotaMundo
{
public:
    /// Looks the services up; call while the turn driver is being built, after its control interface is
    /// registered.
    explicit CVictoriaDerrotaServicios(CProcTree& tree);

    uint32_t GetModoJuego() const override;
    uint32_t GetTurnosRestantes() const override;
    uint32_t GetCheats() const override;
    void GetJugadoresActivos(std::vector<uint32_t>& out) const override;
    void GetPaisesMenores(std::vector<uint32_t>& out) const override;
    uint32_t GetJugadorDePais(uint32_t uIDPais) const override;
    bool IsEliminado(uint32_t uIDJugador) const override;
    uint32_t GetIDJugadorLocalHumano() const override;
    void ActualizarRanking() override;
    uint32_t GetPuntuacion(uint32_t uIDJugador) const override;
    void MostrarMensaje(const char* pszTitulo, const char* pszTexto) override;
    void MostrarFinJuego(bool bPerdida) override;

private:
    class IJugadorHumanoMapa* Humano() const;

    CEstadoJuego* m_pEstado = nullptr;
    svcGestorJugadores* m_pJugadores = nullptr;
    const CEvaluadorReglas* m_pReglas = nullptr;
    IAIGestionControl* m_pControl = nullptr;
};
