// Reading and applying campaignrun's diplomatic orders.
#include "OrdenesDiplomaticas.h"

#include "OrdenesQuests.h"

#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/DiplomacyRecords.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// The highest message kind accepted. The complaint in FormaMensaje spells its range out by hand as
// "0 to 10", so the two must change together.
constexpr uint32_t kTipoMaximo = static_cast<uint32_t>(svcGestorDiplomacia::MD_SOLICITUD_AYUDA_MILITAR);

std::string EnLinea(const std::string& sFichero, uint32_t uLinea, const std::string& sMensaje)
{
    return sFichero + ":" + std::to_string(uLinea) + ": " + sMensaje;
}

/// A whole number from 0 to uMax; false for anything else.
bool Numero(const std::string& s, uint32_t uMax, uint32_t& uValor)
{
    // Nine digits at most keep std::stoul from throwing and the value within 32 bits (999999999 is
    // below 4294967295). The digit check also refuses a sign, which std::stoul would take.
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // The value is stored before the range is checked, so a false return may still have changed
    // uValor.
    uValor = static_cast<uint32_t>(std::stoul(s));
    return uValor <= uMax;
}

/// The form of a message's arguments: the kind, two players, then turns and the answer, each optional.
bool FormaMensaje(const std::vector<std::string>& palabras, std::string& sMotivo)
{
    // The numbers parsed here are thrown away: this checks the form, and AplicarOrdenDiplomatica
    // reads them again. sMotivo must come in empty, since its emptiness is the result.
    uint32_t u = 0;
    if (palabras.size() < 4 || palabras.size() > 6)
        sMotivo = "message takes a kind, two players, and optionally turns and accept or reject";
    else if (!Numero(palabras[1], kTipoMaximo, u))
        sMotivo = "message kind " + palabras[1] + " is not one of 0 to 10";
    else
        for (size_t i = 4; i < palabras.size() && sMotivo.empty(); ++i)
        {
            // An answer must be the last word and turns must be word 4. "message 3 A B 12 reject"
            // passes, with 12 at index 4 and reject at index 5 of 6 words; "message 3 A B reject
            // 12" fails, as reject is not last.
            const bool bRespuesta = palabras[i] == "accept" || palabras[i] == "reject";
            if (bRespuesta ? i + 1 != palabras.size() : (i != 4 || !Numero(palabras[i], 10000, u)))
                sMotivo = "message takes turns, then accept or reject, not " + palabras[i];
        }
    return sMotivo.empty();
}

/// The player of that definition identifier; false with the complaint when the campaign has none.
bool Jugador(const std::string& sFichero, const SOrdenMilitar& orden, size_t i, const CEstadoJuego& estado,
             uint32_t& uID, std::string& sError)
{
    // Goes through the players in the state's order and stops at the first match; a player without
    // a definition identifier is passed over, as there is no text to compare.
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        if (const StrHandle hDef = estado.GetIDDefJugador(p->uIDJugador); hDef && orden.palabras[i] == hDef.Text())
        {
            uID = p->uIDJugador;
            return true;
        }
    sError = EnLinea(sFichero, orden.uLinea, "no player " + orden.palabras[i]);
    return false;
}
} // namespace

bool EsOrdenDiplomatica(const std::string& sPalabra)
{
    // Both readers of the orders file ask this: a word listed here is taken by
    // LeerOrdenesDiplomaticas and skipped by LeerOrdenesMilitares. A new word also needs its
    // branch in AplicarOrdenDiplomatica, or it ends as "refused".
    return sPalabra == "message" || sPalabra == "declare-war" || sPalabra == "marry" || sPalabra == "claim";
}

// Appends to ordenes in file order. On a complaint the orders read before it stay in the vector,
// so the caller must heed the result.
bool LeerOrdenesDiplomaticas(const std::string& sFichero, std::vector<SOrdenMilitar>& ordenes, std::string& sError)
{
    std::ifstream entrada(sFichero);
    if (!entrada)
    {
        sError = EnLinea(sFichero, 0, "no such file");
        return false;
    }
    std::string sLinea;
    // Carried from line to line: each order gets the number of the last well-formed turn line
    // above it, or 0 before the first.
    uint32_t uTurno = 0;
    for (uint32_t uLinea = 1; std::getline(entrada, sLinea); ++uLinea)
    {
        // The comment is cut before the line is split, so a '#' ends the order even in the middle
        // of a word.
        if (const size_t i = sLinea.find('#'); i != std::string::npos)
            sLinea.resize(i);
        SOrdenMilitar orden;
        orden.uLinea = uLinea;
        std::istringstream palabras(sLinea);
        for (std::string sPalabra; palabras >> sPalabra;)
            orden.palabras.push_back(sPalabra);
        std::string sMotivo;
        // The military reader complains of a malformed turn line.
        if (EsLineaTurno(orden.palabras, uTurno, sMotivo))
            continue;
        orden.uTurno = uTurno;
        // Blank lines and the words of other readers pass without complaint here;
        // LeerOrdenesMilitares is the one that reports unknown orders.
        if (orden.palabras.empty() || !EsOrdenDiplomatica(orden.palabras[0]))
            continue;
        // A claim may hand over no units, so three words are enough and more are allowed;
        // declare-war and marry need exactly three.
        if (orden.palabras[0] == "claim" && orden.palabras.size() < 3)
            sMotivo = "claim takes a quest, a player and the units handed over";
        else if (orden.palabras[0] != "message" && orden.palabras[0] != "claim" && orden.palabras.size() != 3)
            sMotivo = orden.palabras[0] + " takes 2 arguments";
        else if (orden.palabras[0] == "message")
            FormaMensaje(orden.palabras, sMotivo);
        if (!sMotivo.empty())
        {
            sError = EnLinea(sFichero, uLinea, sMotivo);
            return false;
        }
        ordenes.push_back(std::move(orden));
    }
    return true;
}

// Expects an order that LeerOrdenesDiplomaticas has accepted, since the words are indexed without
// looking at their count. An order the rules refuse still returns true; false means a name could
// not be resolved.
bool AplicarOrdenDiplomatica(const std::string& sFichero, const SOrdenMilitar& orden, svcGestorDiplomacia& diplomacia,
                             svcGestorHerederos* pHerederos, const svcCompositorMsgDiplomaticos* pCompositor,
                             const CEstadoJuego& estado, std::string& sError)
{
    const std::string& sOrden = orden.palabras[0];
    // Handled before the players are looked up, because the first argument of a claim is a quest
    // and not a player.
    if (sOrden == "claim")
        return AplicarOrdenQuest(sFichero, orden, diplomacia.GetServiciosDiplomacia().pQuests, estado, sError);
    // In a message the kind stands at index 1, so its players are words 2 and 3; in the other
    // orders they are words 1 and 2.
    const size_t uPrimero = sOrden == "message" ? 2 : 1;
    uint32_t a = 0;
    uint32_t b = 0;
    if (!Jugador(sFichero, orden, uPrimero, estado, a, sError) ||
        !Jugador(sFichero, orden, uPrimero + 1, estado, b, sError))
        return false;
    bool bHecho = false;
    if (sOrden == "message")
    {
        TMensajeDiplomatico msg;
        uint32_t uTipo = 0;
        // The result can be ignored: FormaMensaje has already checked this word against the same
        // limit.
        Numero(orden.palabras[1], kTipoMaximo, uTipo);
        msg.tipo = static_cast<int32_t>(uTipo);
        msg.uIDJugadorEmisor = a;
        msg.uIDJugadorReceptor = b;
        msg.uTurnoRecepcion = estado.GetDatosMapa().m_uActTurn;
        // Acceptance is the default, so the loop below changes it for "reject" alone; a word that
        // is neither answer is the turns.
        msg.contexto = svcGestorDiplomacia::CT_DIPLOMACIA_ACEPTAR;
        for (size_t i = 4; i < orden.palabras.size(); ++i)
            if (orden.palabras[i] == "reject")
                msg.contexto = svcGestorDiplomacia::CT_DIPLOMACIA_RECHAZAR;
            else if (orden.palabras[i] != "accept")
                Numero(orden.palabras[i], 10000, msg.uTurnos);
        // The text is printed before validation, so a message that is then refused still shows its
        // text.
        if (pCompositor != nullptr && pCompositor->ComponerTexto(&msg))
            std::printf("text %u %s\n", orden.uLinea, msg.hTexto.Text());
        bHecho = diplomacia.ValidarMensaje(&msg);
        if (bHecho)
            diplomacia.AplicarMensajeDiplomatico(msg);
    }
    else if (sOrden == "declare-war")
    {
        // As a computer player declares: diplomatic, with the relaxed rule check, so at once.
        const svcGestorRelaciones* pRelaciones = diplomacia.GetServiciosDiplomacia().pRelaciones;
        // War may fall on a player other than b, so the target is worked out before the
        // declaration changes relations, and the same t is checked before and after.
        const uint32_t t = diplomacia.ObjetivoGuerra(a, b);
        const bool bAntes = pRelaciones != nullptr && pRelaciones->IsEnGuerra(a, t);
        diplomacia.DeclararGuerra(a, b, true, true, false, false);
        // The declaration's effect is read from the relations: "ok" means that war between a and t
        // began here, so a war already under way gives "refused".
        bHecho = !bAntes && pRelaciones != nullptr && pRelaciones->IsEnGuerra(a, t);
    }
    else if (sOrden == "marry")
    {
        // Without the heirs service the marriage is refused rather than reported as an error.
        bHecho = pHerederos != nullptr && pHerederos->PuedenCasarse(a, b);
        if (bHecho)
            pHerederos->ConcertarBoda(a, b);
    }
    std::printf("order %u %s %s\n", orden.uLinea, sOrden.c_str(), bHecho ? "ok" : "refused");
    return true;
}

const char* NombreEstadoDiplomatico(int32_t estado)
{
    switch (estado)
    {
    case ED_GUERRA:
        return "war";
    case ED_TREGUA:
        return "truce";
    case ED_PAZ:
        return "peace";
    case ED_ALIANZA:
        return "alliance";
    case ED_PAZ_UNIVERSAL:
        return "universal-peace";
    default:
        return "?";
    }
}
