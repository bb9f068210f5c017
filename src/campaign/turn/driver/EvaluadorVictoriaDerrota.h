// CEvaluadorVictoriaDerrota: the campaign's victory and defeat check. It answers whether a player has won by
// conquest and, when the campaign map screen asks, shows the local human the end of the campaign: by
// conquest in game mode 1, also by score when the turns run out in mode 2.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CProcTree;

/// What the check reads of the campaign and where it shows its result; the live form reads the services.
class IVictoriaDerrotaMundo
{
public:
    virtual ~IVictoriaDerrotaMundo() = default;
    virtual uint32_t GetModoJuego() const = 0;
    virtual uint32_t GetTurnosRestantes() const = 0;
    virtual uint32_t GetCheats() const = 0;
    /// The players whose home country is a great power, in the players service's order.
    virtual void GetJugadoresActivos(std::vector<uint32_t>& out) const = 0;
    /// Every country that is neither a great power nor the free-province placeholder.
    virtual void GetPaisesMenores(std::vector<uint32_t>& out) const = 0;
    /// The player holding the country; 0 when none does.
    virtual uint32_t GetJugadorDePais(uint32_t uIDPais) const = 0;
    virtual bool IsEliminado(uint32_t uIDJugador) const = 0;
    virtual uint32_t GetIDJugadorLocalHumano() const = 0;
    virtual void ActualizarRanking() = 0;
    virtual uint32_t GetPuntuacion(uint32_t uIDJugador) const = 0;
    /// A message box of the local human's map screen, by localised keys.
    virtual void MostrarMensaje(const char* pszTitulo, const char* pszTexto) = 0;
    /// The end-of-campaign window.
    virtual void MostrarFinJuego(bool bPerdida) = 0;
};

class CEvaluadorVictoriaDerrota
{
public:
    /// The cheat bit that ends a mode-2 campaign by score at once.
    static constexpr uint32_t kCheatFinPorPuntos = 0x1000;

    CEvaluadorVictoriaDerrota();
    virtual ~CEvaluadorVictoriaDerrota();

    /// Reads the services of the tree from now on.
    void Enlazar(CProcTree& tree);
    /// Reads the given world instead (tests); not owned.
    void SetMundo(IVictoriaDerrotaMundo* pMundo) { m_pMundo = pMundo; }

    /// Sets the loaded flag; always true.
    bool Init();
    bool IsInit() const { return m_bInit; }

    /// Shows the won or lost box or the end-of-campaign window when the game has ended; true when it did.
    virtual bool MostrarResultadoPartida();
    /// Every other great power eliminated and every minor country held by the player.
    virtual bool HaGanado(uint32_t uIDJugador) const;

    bool MostrarResultadoConquista();
    bool MostrarResultadoTurnos();

private:
    void MostrarCaja(bool bGanada);

    std::unique_ptr<IVictoriaDerrotaMundo> m_pServicios;
    IVictoriaDerrotaMundo* m_pMundo = nullptr;
    bool m_bInit = false;
};
