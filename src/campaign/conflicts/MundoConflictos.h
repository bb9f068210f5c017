// IMundoConflictos: what the conflict evaluator asks of the province and player objects and of the
// player controllers when a result is applied: the province's own hold, the order of its groups, taking in
// withdrawing groups, conquest, sieges, captures and prisoners. CMundoConflictos answers through the map,
// military and players services and the player objects, and neutrally where they carry no such operation.
#pragma once

#include <cstdint>
#include <vector>

class CIdSet;
class CEstadoJuego;
class CJugador;
class CProvincia;
class IAIGestionControl;
class svcGestorJugadores;
class svcGestorMilitar;
class svcMapaGestion;

class IMundoConflictos
{
public:
    /// Outcome codes of a player's battle counters.
    static constexpr uint32_t kVictoria = 0;
    static constexpr uint32_t kDerrota = 1;
    static constexpr uint32_t kHuida = 2;

    virtual ~IMundoConflictos() = default;

    /// The province still holds forces, so it does not fall without a battle.
    virtual bool HayFuerzas(uint32_t uIDProvincia) const = 0;
    /// The groups in the province's order of groups.
    virtual void OrdenarAgrupaciones(uint32_t uIDProvincia, const CIdSet& grupos, std::vector<uint32_t>& out) const = 0;
    /// The province would take in the loser's withdrawing group.
    virtual bool AceptaRetirada(uint32_t uIDProvincia, uint32_t uIDAgrupacion, uint32_t uIDPerdedor,
                                uint32_t uIDGanador) const = 0;
    /// The province takes in the loser's withdrawing group and it moves there; false moves nothing.
    virtual bool AcogerRetirada(uint32_t uIDProvincia, uint32_t uIDAgrupacion, uint32_t uIDPerdedor,
                                uint32_t uIDGanador) = 0;
    /// The army goes back from the province to the one it came from: out of one, placed in the other.
    virtual void DevolverAgrupacion(uint32_t uIDEjercito, uint32_t uIDDesde, uint32_t uIDHacia) = 0;
    /// Adds the provinces adjacent to the province, in its order.
    virtual void GetProvinciasAdyacentes(uint32_t uIDProvincia, std::vector<uint32_t>& out) const = 0;
    virtual void ConquistarProvincia(uint32_t uIDJugador, uint32_t uIDProvincia) = 0;
    /// The besieging player; 0 when none.
    virtual uint32_t GetAsediador(uint32_t uIDProvincia) const = 0;
    virtual void LevantarAsedio(uint32_t uIDProvincia) = 0;
    /// The player takes the defeated army: prisoners and soldiers counted into the outs.
    virtual void CapturarEjercito(uint32_t uIDJugador, uint32_t uIDEjercito, uint32_t& uPrisioneros,
                                  uint32_t& uSoldados) = 0;
    /// The number of ships taken.
    virtual uint32_t CapturarBarcos(uint32_t uIDJugador, const CIdSet& barcos) = 0;
    virtual void AjusticiarPrisioneros(uint32_t uIDJugador, uint32_t uIDPerdedor, uint32_t uPrisioneros) = 0;
    /// The units that return to the loser.
    virtual uint32_t DesterrarPrisioneros(uint32_t uIDJugador, uint32_t uIDPerdedor, uint32_t uPrisioneros) = 0;
    /// One more battle with that outcome code on the player's counters.
    virtual void ContarBatalla(uint32_t uIDJugador, uint32_t uCodigo) = 0;
    /// The player's controller is a computer's; without a controller lookup every player is.
    virtual bool EsOrdenador(uint32_t uIDJugador) const = 0;
    virtual bool IsEliminado(uint32_t uIDJugador) const = 0;
};

class CMundoConflictos final : public IMundoConflictos
{
public:
    CMundoConflictos(CEstadoJuego* pEstado, svcMapaGestion* pMapa, svcGestorMilitar* pMilitar,
                     const svcGestorJugadores* pJugadores)
        : m_pEstado(pEstado), m_pMapa(pMapa), m_pMilitar(pMilitar), m_pJugadores(pJugadores)
    {
    }
    void SetControladores(IAIGestionControl* pControl) { m_pControl = pControl; }

    bool HayFuerzas(uint32_t uIDProvincia) const override;
    void OrdenarAgrupaciones(uint32_t uIDProvincia, const CIdSet& grupos, std::vector<uint32_t>& out) const override;
    bool AceptaRetirada(uint32_t uIDProvincia, uint32_t uIDAgrupacion, uint32_t uIDPerdedor,
                        uint32_t uIDGanador) const override;
    bool AcogerRetirada(uint32_t uIDProvincia, uint32_t uIDAgrupacion, uint32_t uIDPerdedor,
                        uint32_t uIDGanador) override;
    void DevolverAgrupacion(uint32_t uIDEjercito, uint32_t uIDDesde, uint32_t uIDHacia) override;
    void GetProvinciasAdyacentes(uint32_t uIDProvincia, std::vector<uint32_t>& out) const override;
    void ConquistarProvincia(uint32_t uIDJugador, uint32_t uIDProvincia) override;
    uint32_t GetAsediador(uint32_t uIDProvincia) const override;
    void LevantarAsedio(uint32_t uIDProvincia) override;
    void CapturarEjercito(uint32_t uIDJugador, uint32_t uIDEjercito, uint32_t& uPrisioneros,
                          uint32_t& uSoldados) override;
    uint32_t CapturarBarcos(uint32_t uIDJugador, const CIdSet& barcos) override;
    void AjusticiarPrisioneros(uint32_t uIDJugador, uint32_t uIDPerdedor, uint32_t uPrisioneros) override;
    uint32_t DesterrarPrisioneros(uint32_t uIDJugador, uint32_t uIDPerdedor, uint32_t uPrisioneros) override;
    void ContarBatalla(uint32_t uIDJugador, uint32_t uCodigo) override;
    bool EsOrdenador(uint32_t uIDJugador) const override;
    bool IsEliminado(uint32_t uIDJugador) const override;

private:
    /// The player object; null without the players service.
    CJugador* Jugador(uint32_t uIDJugador) const;
    /// The province object; null without the map service.
    CProvincia* Provincia(uint32_t uIDProvincia) const;

    CEstadoJuego* m_pEstado = nullptr;
    svcMapaGestion* m_pMapa = nullptr;
    svcGestorMilitar* m_pMilitar = nullptr;
    const svcGestorJugadores* m_pJugadores = nullptr;
    IAIGestionControl* m_pControl = nullptr;
};
