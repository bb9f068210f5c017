// The statistics screens' contents: sides by the outcome, figures, names and rows of flags.
#include "frontend/EstadisticasPantalla.h"

#include "app/services/DatosArranque.h"
#include "app/services/GestorEstadisticas.h"
#include "app/services/GestorEstadisticasNaval.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"

#include <utility>
#include <vector>

namespace
{
// The figure controls come in two sets. The codes from LTOA to LBCA take the figures of the upper
// side (uPropio below), those from L_TO to L_CA the figures of the other (uAjeno). The land
// filling writes LBOF and L_OF and the naval one LBCA and L_CA, so neither function touches the
// whole list.
constexpr uint32_t kLTIT = FourCC("LTIT");
constexpr uint32_t kTDUR = FourCC("TDUR");
constexpr uint32_t kLTOA = FourCC("LTOA");
constexpr uint32_t kLBED = FourCC("LBED");
constexpr uint32_t kLBOF = FourCC("LBOF");
constexpr uint32_t kLBCA = FourCC("LBCA");
constexpr uint32_t kL_TO = FourCC("L_TO");
constexpr uint32_t kL_ED = FourCC("L_ED");
constexpr uint32_t kL_OF = FourCC("L_OF");
constexpr uint32_t kL_CA = FourCC("L_CA");
constexpr uint32_t kPAI1 = FourCC("PAI1");
constexpr uint32_t kPAI2 = FourCC("PAI2");

// Keys are the text identifiers that the definitions converter gives for a country, not localised
// names, so they must match it letter for letter. A new country needs both a row here and a
// control with that code in the layouts.
constexpr std::pair<const char*, uint32_t> kBanderas[] = {
    {"GRAN_BRETANYA", FourCC("JGBR")}, {"FRANCIA", FourCC("JFRA")},      {"AUSTRIA", FourCC("JAUS")},
    {"PRUSIA", FourCC("JGPR")},        {"ESPANYA", FourCC("JESP")},      {"OTOMANO", FourCC("JOTO")},
    {"EGIPTO", FourCC("JEGI")},        {"DOS_SICILIAS", FourCC("JDSI")}, {"DINAMARCA", FourCC("JDIN")},
    {"SUECIA", FourCC("JSUE")},        {"PORTUGAL", FourCC("JPOR")},     {"LOMBARDIA", FourCC("JLOM")},
    {"PIAMONTE", FourCC("JPIA")},      {"EPAPALES", FourCC("JEPA")},     {"RHELVETICA", FourCC("JRHE")},
    {"HANNOVER", FourCC("JHAN")},      {"BATAVIA", FourCC("JBAT")},      {"SAJONIA", FourCC("JSAJ")},
    {"POLONIA", FourCC("JPOL")},       {"MOLDAVIA", FourCC("JMOL")},     {"MARRUECOS", FourCC("JMAR")},
    {"TUNEZ", FourCC("JTUN")},         {"TRIPOLITANIA", FourCC("JTRI")}, {"RUSIA", FourCC("JRUS")},
};

// A null handle skips the table lookup, so callers may pass a definition's name without testing it
// first.
std::string Localizado(const StrHandle& hClave)
{
    return hClave ? GetLocalizedText(hClave).Text() : "";
}

/// The province of the battle: the network set-up's in a network game, else the quick battle's.
uint32_t ProvinciaBatalla(const svcDatosArranque& arranque)
{
    return arranque.m_bPartidaRed ? arranque.m_SPartidaRed.uIdxProvincia
                                  : arranque.m_SPartidaRapida.uIdxProvincia;
}

// Picks the set-up with the same flag as ProvinciaBatalla, so that the province and the kind of
// battle come from one source.
bool BatallaHistorica(const svcDatosArranque& arranque)
{
    return arranque.m_bPartidaRed ? arranque.m_SPartidaRed.bBatallaHistoricaRed
                                  : arranque.m_SPartidaRapida.bBatallaHistorica;
}

std::string NombreProvincia(const SFuentesEstadisticas& f)
{
    // The definitions are asked only when both the set-up and the province service exist; the test
    // below also covers an index that has no definition.
    const sDefProvincia* pProvincia = f.pArranque != nullptr && f.pDefProvincias != nullptr
                                          ? f.pDefProvincias->GetDef(ProvinciaBatalla(*f.pArranque))
                                          : nullptr;
    return pProvincia != nullptr ? Localizado(pProvincia->hName) : "";
}

// The outcome's text comes first, then one space, then the province; the space is written even
// when the province has no name to give.
std::string Titulo(const SFuentesEstadisticas& f, const char* pszVictoria, const char* pszDerrota)
{
    return Localizado(StrHandle(PlayerWin(f) ? pszVictoria : pszDerrota)) + " " + NombreProvincia(f);
}

/// The localised name of the country the player definition governs; empty when there is none.
std::string NombrePaisDeJugador(const SFuentesEstadisticas& f, uint32_t uIdxJugador)
{
    // Two lookups in a row: the player's definition gives the index of the country it governs, and
    // that index gives the country's definition and its name. A failure at either step leaves the
    // pointer null and so ends the chain.
    const sDefJugador* pJugador = f.pDefJugadores != nullptr ? f.pDefJugadores->GetDef(uIdxJugador) : nullptr;
    const sDefPais* pPais = pJugador != nullptr && f.pDefPaises != nullptr
                                ? f.pDefPaises->GetDef(pJugador->uIdxIDPaisGobernado)
                                : nullptr;
    return pPais != nullptr ? Localizado(pPais->hName) : "";
}

/// The player definitions of the land battle's two armies: the set-up's first (the local army) and second;
/// for a battle nobody played, the winner's first.
std::pair<uint32_t, uint32_t> EjercitosEnOrden(const SFuentesEstadisticas& f, bool bGanaAtacante)
{
    // The set-up is dereferenced without a test, so a caller must have checked pArranque first, as
    // both callers here do.
    const svcDatosArranque& a = *f.pArranque;
    // A network game keeps the own army first whatever the outcome; the winner's side plays no
    // part in the order.
    if (a.m_bPartidaRed)
        return {a.m_SPartidaRed.ejercitoPropio.uIdxJugador, a.m_SPartidaRed.ejercitoRival.uIdxJugador};
    const svcDatosArranque::SPartidaRapida& pr = a.m_SPartidaRapida;
    // With nobody playing, a defending local army (bAtacante false) and a victorious attacker
    // (bGanaAtacante true) differ, so the CPU army comes first. Had the defender won, both values
    // would be false and the local army would stay first. With a local human the first test
    // settles it.
    if (!Espectador(f) || pr.localArmy.bAtacante == bGanaAtacante)
        return {pr.localArmy.uIdxJugador, pr.CPUArmy.uIdxJugador};
    return {pr.CPUArmy.uIdxJugador, pr.localArmy.uIdxJugador};
}

/// With nobody at the controls the title names the winner: its country and its side.
std::string TituloEspectador(const SFuentesEstadisticas& f, bool bGanaAtacante)
{
    // The first of the pair is taken as the winner, which relies on this title being used when
    // Espectador holds. Without a set-up the order cannot be asked for, and the title goes on with
    // the side alone.
    const std::string pais =
        f.pArranque != nullptr ? NombrePaisDeJugador(f, EjercitosEnOrden(f, bGanaAtacante).first) : "";
    const char* pszClave =
        bGanaAtacante ? "LTEXT_ESTADISBATALLA_GANA_ATACANTE" : "LTEXT_ESTADISBATALLA_GANA_DEFENSOR";
    return pais + ": " + Localizado(StrHandle(pszClave)) + " " + NombreProvincia(f);
}

// Turns a definition index into the text key that kBanderas is searched by; the context tells the
// converter that the index counts countries.
std::string ClavePais(const SFuentesEstadisticas& f, uint32_t uIdxPais)
{
    return f.pConverter != nullptr ? f.pConverter->GetIDFromIdx(uIdxPais, DEFCTX_PAISES).Text() : "";
}

/// The key of the country of a campaign player, from the running campaign's country record.
std::string ClavePaisDeJugador(const SFuentesEstadisticas& f, uint32_t uIDJugador)
{
    // This path goes through the campaign state: the player's initial country leads to the map's
    // record, whose uIdxIDDefThis is the definition index that ClavePais needs. A player found
    // implies that pEstado is set, so the second step does not test it again.
    const SJugador* pJugador = f.pEstado != nullptr ? f.pEstado->GetJugador(uIDJugador) : nullptr;
    const sPais* pPais =
        pJugador != nullptr ? f.pEstado->GetDatosMapa().GetPais(pJugador->uIDPaisInicial) : nullptr;
    return pPais != nullptr ? ClavePais(f, pPais->uIdxIDDefThis) : "";
}

// Lays the flags edge to edge: MostrarEn returns the width of what it showed, and that moves the
// next flag. With widths 40, 0 (a control the layout lacks) and 40 the flags go to 130, 170 and
// 170, so a missing one leaves no gap.
void FilaBanderas(IPantallaEstadisticas& pantalla, const SFuentesEstadisticas& f,
                  const std::vector<uint32_t>& paises, int32_t iY)
{
    int32_t iX = kBanderasX;
    for (uint32_t uPais : paises)
        iX += pantalla.MostrarEn(CodigoBandera(ClavePais(f, uPais)), iX, iY);
}

void Banderas(IPantallaEstadisticas& pantalla, const SFuentesEstadisticas& f, bool bGanaAtacante)
{
    if (f.pArranque == nullptr || f.pEstado == nullptr || f.pEstado->GetEscenarioBatalla() == nullptr)
        return;
    const TInfoConflicto& conflicto = f.pEstado->GetEscenarioBatalla()->infoEscenarioBatalla;
    // The local human's side lies on the upper row; with nobody at the controls the winner's does.
    const bool bAtacanteArriba =
        Espectador(f)
            ? bGanaAtacante
            : f.pEstado->GetJugadorLocalHumano() == conflicto.uIDJugAtacante && conflicto.uIDJugAtacante != 0;
    // The two rows swap together: with the attackers above they get 250 and the defenders 373,
    // otherwise the reverse.
    const int32_t iYAtacantes = bAtacanteArriba ? kBanderasYPropia : kBanderasYAjena;
    const int32_t iYDefensores = bAtacanteArriba ? kBanderasYAjena : kBanderasYPropia;
    // A historical battle may have several countries on a side, so its rows come from the set-up's
    // lists. Other battles show one flag a side, that of the first attacker and the first defender
    // in the campaign state.
    if (BatallaHistorica(*f.pArranque))
    {
        FilaBanderas(pantalla, f, f.pArranque->m_SPartidaRapida.paisesAtacantes, iYAtacantes);
        FilaBanderas(pantalla, f, f.pArranque->m_SPartidaRapida.paisesDefensores, iYDefensores);
        return;
    }
    pantalla.MostrarEn(CodigoBandera(ClavePaisDeJugador(f, f.pEstado->GetJugAtacante(0))), kBanderasX,
                       iYAtacantes);
    pantalla.MostrarEn(CodigoBandera(ClavePaisDeJugador(f, f.pEstado->GetJugDefensor(0))), kBanderasX,
                       iYDefensores);
}

// The 64-bit parameter takes signed and unsigned 32-bit counts alike without changing their value.
void Numero(IPantallaEstadisticas& pantalla, uint32_t uControl, int64_t iValor)
{
    pantalla.SetTexto(uControl, std::to_string(iValor));
}
} // namespace

uint32_t CodigoBandera(std::string_view clavePais)
{
    for (const auto& [pszClave, uCodigo] : kBanderas)
        if (clavePais == pszClave)
            return uCodigo;
    return FourCC("JDEF");
}

// False stands for a lost battle and for a missing scenario alike, so without a scenario the title
// with a result is the defeat one.
bool PlayerWin(const SFuentesEstadisticas& fuentes)
{
    return fuentes.pEstado != nullptr && fuentes.pEstado->GetEscenarioBatalla() != nullptr &&
           fuentes.pEstado->GetEscenarioBatalla()->bPlayerWin;
}

// A local human of 0 counts as nobody playing only once a scenario exists; without one the screen
// keeps the ordinary title of victory or defeat.
bool Espectador(const SFuentesEstadisticas& fuentes)
{
    return fuentes.pEstado != nullptr && fuentes.pEstado->GetEscenarioBatalla() != nullptr &&
           fuentes.pEstado->GetJugadorLocalHumano() == 0;
}

// Reads the flag stored with the conflict, not the set-up's m_bPartidaRed that the names and the
// province go by.
bool BatallaEnRed(const SFuentesEstadisticas& fuentes)
{
    return fuentes.pEstado != nullptr && fuentes.pEstado->GetEscenarioBatalla() != nullptr &&
           fuentes.pEstado->GetEscenarioBatalla()->infoEscenarioBatalla.bEnRed;
}

void RellenarEstadisticasTerrestres(IPantallaEstadisticas& pantalla, const SFuentesEstadisticas& f)
{
    // Side 1 attacks; a battle that ends undecided is the defenders'.
    const bool bGanaAtacante = f.pTerrestres != nullptr && f.pTerrestres->SideOneWon();
    pantalla.SetTexto(kLTIT, Espectador(f)
                                 ? TituloEspectador(f, bGanaAtacante)
                                 : Titulo(f, "LTEXT_ESTADISBATALLA_VICTORY", "LTEXT_ESTADISBATALLA_DEFEAT"));
    if (const svcGestorEstadisticas* pStats = f.pTerrestres)
    {
        // uUno is the winner's index and uOtro the loser's, where index 1 is side 1. If side 1
        // won, they are 1 and 0: a victorious local player gets uPropio 1 and uAjeno 0, a beaten
        // one gets 0 and 1.
        const size_t uUno = pStats->SideOneWon() ? 1 : 0;
        const size_t uOtro = pStats->SideOneLost() ? 1 : 0;
        // The upper figures are the local human's, or the winner's when nobody played.
        const bool bPrimeroGanador = PlayerWin(f) || Espectador(f);
        const size_t uPropio = bPrimeroGanador ? uUno : uOtro;
        const size_t uAjeno = bPrimeroGanador ? uOtro : uUno;
        Numero(pantalla, kLTOA, pStats->m_aiTotalUnidades[uPropio]);
        Numero(pantalla, kLBED, pStats->m_aiBajasEnemigas[uPropio]);
        Numero(pantalla, kLBOF, pStats->m_aiBanderasObtenidas[uPropio]);
        Numero(pantalla, kL_TO, pStats->m_aiTotalUnidades[uAjeno]);
        Numero(pantalla, kL_ED, pStats->m_aiBajasEnemigas[uAjeno]);
        Numero(pantalla, kL_OF, pStats->m_aiBanderasObtenidas[uAjeno]);
    }
    Banderas(pantalla, f, bGanaAtacante);
    // This test is what lets EjercitosEnOrden dereference the set-up.
    if (f.pArranque != nullptr)
    {
        const auto [uPrimero, uSegundo] = EjercitosEnOrden(f, bGanaAtacante);
        pantalla.SetTexto(kPAI1, NombrePaisDeJugador(f, uPrimero));
        pantalla.SetTexto(kPAI2, NombrePaisDeJugador(f, uSegundo));
    }
    if (f.pTerrestres != nullptr)
        pantalla.SetTexto(kTDUR, f.pTerrestres->GetElapsedTimeText().Text());
}

void RellenarEstadisticasNavales(IPantallaEstadisticas& pantalla, const SFuentesEstadisticas& f)
{
    // The naval title has no spectator form: it follows PlayerWin even when nobody played.
    pantalla.SetTexto(kLTIT, Titulo(f, "LTEXT_ESTADISNAVAL_VICTORY", "LTEXT_ESTADISNAVAL_DEFEAT"));
    if (const svcGestorEstadisticasNaval* pStats = f.pNavales)
    {
        const size_t uGanador = pStats->m_BandoGanador == 1 ? 1 : 0;
        const size_t uPerdedor = pStats->WinnerIsNotSideOne() ? 1 : 0;
        const size_t uPropio = PlayerWin(f) ? uGanador : uPerdedor;
        const size_t uAjeno = PlayerWin(f) ? uPerdedor : uGanador;
        Numero(pantalla, kLTOA, pStats->m_aTotal[uPropio].Total());
        // Ships sunk and captured are read crosswise, unlike the land figures, which use one index
        // for a whole side. With uPropio 1 and uAjeno 0, the upper total comes from entry 1 but
        // the upper sunk and captured counts from entry 0.
        Numero(pantalla, kLBED, pStats->m_aHundidos[uAjeno].Total());
        Numero(pantalla, kLBCA, pStats->m_aCapturados[uAjeno].Total());
        Numero(pantalla, kL_TO, pStats->m_aTotal[uAjeno].Total());
        Numero(pantalla, kL_ED, pStats->m_aHundidos[uPropio].Total());
        Numero(pantalla, kL_CA, pStats->m_aCapturados[uPropio].Total());
    }
    Banderas(pantalla, f, false);
    if (f.pArranque != nullptr)
    {
        // The names keep the set-up's order, own or local fleet first, whoever won.
        const svcDatosArranque& a = *f.pArranque;
        pantalla.SetTexto(kPAI1,
                          NombrePaisDeJugador(f, a.m_bPartidaRed ? a.m_SPartidaRed.flotaPropia.uIdxJugador
                                                                 : a.m_SPartidaRapida.localNavy.uIdxJugador));
        pantalla.SetTexto(kPAI2,
                          NombrePaisDeJugador(f, a.m_bPartidaRed ? a.m_SPartidaRed.flotaRival.uIdxJugador
                                                                 : a.m_SPartidaRapida.CPUNavy.uIdxJugador));
    }
    if (f.pNavales != nullptr)
        pantalla.SetTexto(kTDUR, f.pNavales->GetElapsedTimeText().Text());
}

#include "platform/Safeguards.h"
