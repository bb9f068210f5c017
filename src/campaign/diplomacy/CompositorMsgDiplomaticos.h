// svcCompositorMsgDiplomaticos: writes the readable text of a diplomatic message into its hTexto: the
// sender, the request, demand or offer, the kind, the receiver, what is given, the turns, the ultimatum and
// what is asked in exchange. Every piece is a localised "LTEXT_" text; the composer orders the pieces, fills
// numbers and names into them and joins lists. Stateless between calls.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class CEstadoJuego;
class svcDefProvincias;
class svcGestorDiplomacia;
class svcGestorMilitar;
class svcMapaGestion;
struct TMensajeDiplomatico;
struct TRecursosIntercambio;

class svcCompositorMsgDiplomaticos
{
public:
    /// The whole text and each list item fit buffers of these many characters, the terminator included;
    /// longer ones are cut at a character boundary.
    static constexpr size_t kMaxTexto = 2048;
    static constexpr size_t kMaxElemento = 512;

    /// Finds the game state and the province definitions from the proc being built (none without a tree).
    svcCompositorMsgDiplomaticos();
    svcCompositorMsgDiplomaticos(CEstadoJuego* pEstado, const svcDefProvincias* pDefProvincias)
        : m_pEstado(pEstado), m_pDefProvincias(pDefProvincias)
    {
    }

    /// Sets the three services the texts read; any may be null, and its pieces then fall back.
    void Init(const svcMapaGestion* pMapa, const svcGestorMilitar* pMilitar, const svcGestorDiplomacia* pDiplomacia);
    void Reset();
    bool IsInit() const { return m_bInit; }

    /// Composes the message's text into hTexto; false, leaving it as it was, without a message or a sender.
    bool ComponerTexto(TMensajeDiplomatico* pMsg) const;

    // The pieces, each a wide text.

    /// The localised name of the player, or "Jugador desconocido".
    std::u16string NombreJugador(uint32_t uIDJugador) const;
    /// The localised name of the player's protection pact when it has one, else its name.
    std::u16string NombreReceptor(uint32_t uIDJugador) const;
    /// The resource amounts, then the lands, joined.
    std::u16string TextoRecursos(const TRecursosIntercambio& recursos) const;
    /// The units by class, joined.
    std::u16string TextoEfectivos(const TRecursosIntercambio& recursos) const;
    /// "a", "a conjunction b", "a,b conjunction c".
    static std::u16string UnirLista(const std::vector<std::u16string>& elementos);
    /// Anything to give: an amount (science and trade value aside), prisoners, a province or a unit.
    static bool HayRecursos(const TRecursosIntercambio& recursos);

private:
    /// The localised name of the province, or of its whole initial country when it holds a capital.
    std::u16string TextoTierra(uint32_t uIDProvincia) const;

    CEstadoJuego* m_pEstado = nullptr;
    const svcDefProvincias* m_pDefProvincias = nullptr;
    const svcMapaGestion* m_pMapa = nullptr;
    const svcGestorMilitar* m_pMilitar = nullptr;
    const svcGestorDiplomacia* m_pDiplomacia = nullptr;
    bool m_bInit = false;
};
