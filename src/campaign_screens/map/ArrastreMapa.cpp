/*
 * Turns the release of a dragged army or fleet into at most one command, plus an optional sound,
 * and supplies the hold delay, search mask and destination list for the drag. Soltar tries its
 * rules in a fixed order and stops at the first that applies, even if that rule yields no command.
 * The rules read the campaign through IConsultasSoltar and share one SResultadoSoltar, which
 * Comando fills in. Two group rules also act through that interface at once, opening the
 * organisation or joining fleets, besides producing their command.
 */
#include "campaign_screens/map/ArrastreMapa.h"

#include "core/runtime/FourCC.h"

#include <algorithm>
#include <cstring>

namespace arrastre_mapa
{
namespace
{
constexpr uint32_t kMascaraEjercito = 31;
constexpr uint32_t kMascaraSoloMando = 23;
constexpr uint32_t kMascaraFlota = 47;
constexpr uint32_t kHostilSinPacto = 2;

uint32_t Remitente(uint32_t uTipo)
{
    return uTipo == kFlota ? FourCC("PCFO") : FourCC("PCEC");
}

// Sets only the first two parameters and marks the result for sending. Callers that need more add
// Param(3) onwards afterwards.
void Comando(SResultadoSoltar& r, uint32_t uMsg, uint32_t uSender, uint32_t uParam1, uint32_t uParam2)
{
    r.comando.uMsg = uMsg;
    r.comando.uSender = uSender;
    r.comando.Param(1) = uParam1;
    r.comando.Param(2) = uParam2;
    r.bEnviar = true;
}

// Copies the bit pattern, because a command parameter is an integer and a cast would lose the
// fraction: 1.5f travels as 0x3FC00000, not as 1.
uint32_t Bits(float f)
{
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

/// True for the group-on-group rule having decided, whether or not it produced a command.
bool SoltarSobreAgrupacion(const SSoltar& s, IConsultasSoltar& c, SResultadoSoltar& r)
{
    // The target counts only if it is also the hovered object; otherwise the drop goes on to the
    // building and province rules.
    if (s.uIDObjetivo == 0 || s.uIDObjetivo != s.uIDHover)
        return false;
    if (s.uTipo == kEjercito && s.uTipoObjetivo == kEjercito)
    {
        if (c.EjercitosJuntos(s.uIDAgrupacion, s.uIDObjetivo))
        {
            c.AbrirOrganizacion(s.uIDAgrupacion, s.uIDObjetivo);
            // The same message as a province move, but with 0 where that one carries the province
            // ID.
            Comando(r, kMsgSoltar, FourCC("PCEC"), s.uIDAgrupacion, 0);
            r.comando.Param(3) = static_cast<uint32_t>(s.iX);
            r.comando.Param(4) = static_cast<uint32_t>(s.iY);
        }
    }
    else if (s.uTipo == kEjercito && s.uTipoObjetivo == kFlota)
        Comando(r, kMsgEmbarqueEjercito, FourCC("PCEC"), s.uIDAgrupacion, s.uIDObjetivo);
    else if (s.uTipo == kFlota && s.uTipoObjetivo == kFlota && s.uIDObjetivo != s.uIDAgrupacion)
    {
        // Joining is preferred; a meeting is tried only when joining is impossible. If neither is
        // possible, no command results.
        if (c.PuedenUnirseFlotas(s.uIDAgrupacion, s.uIDObjetivo))
        {
            c.UnirFlotas(s.uIDAgrupacion, s.uIDObjetivo);
            Comando(r, kMsgUnirFlotas, FourCC("PCFO"), s.uIDAgrupacion, s.uIDObjetivo);
        }
        else if (c.PuedenEncontrarseFlotas(s.uIDAgrupacion, s.uIDObjetivo))
            Comando(r, kMsgEncuentroFlotas, FourCC("PCFO"), s.uIDAgrupacion, s.uIDObjetivo);
    }
    // Reached also by pairs with no rule, such as a fleet on an army, so such a drop does nothing
    // and never becomes a province move.
    return true;
}

/// The move onto the province, or command 119 with the reasons; false when the move is refused.
bool SoltarEnProvincia(const SSoltar& s, IConsultasSoltar& c, SResultadoSoltar& r)
{
    const uint32_t uEstado = c.EstadoMovimiento(s.uTipo, s.uIDAgrupacion);
    const bool bPermitida = c.ProvinciaValida(s.uIDProvincia);
    // A group may be dropped back on its own province whatever its status. With status 4 in
    // province 12, a drop on 12 passes and one on 13 is refused. Both cases need the province to
    // be a valid destination.
    const bool bPosible =
        bPermitida && (c.ProvinciaAgrupacion(s.uTipo, s.uIDAgrupacion) == s.uIDProvincia || uEstado == 0);
    if (!bPosible)
    {
        Comando(r, kMsgMovimientoRechazado, Remitente(s.uTipo), s.uIDAgrupacion, s.uTipo);
        // This is 0 when the group could move and only the province was invalid.
        r.comando.Param(3) = uEstado;
        return false;
    }
    Comando(r, kMsgSoltar, Remitente(s.uTipo), s.uIDAgrupacion, s.uIDProvincia);
    r.comando.Param(3) = static_cast<uint32_t>(s.iX);
    r.comando.Param(4) = static_cast<uint32_t>(s.iY);
    for (uint32_t i = 0; i < 3; ++i)
        r.comando.Param(5 + i) = Bits(s.vecPos[i]);
    if (s.uTipo == kFlota)
        r.pszSonido = "S_FXMOVIMIENTO_SOLTAR_BARCO";
    else
        r.pszSonido = c.Hostilidad(s.uIDProvincia) == kHostilSinPacto ? "S_FXMOVIMIENTO_SOLTAR_OFICIAL_HOSTIL"
                                                                      : "S_FXMOVIMIENTO_SOLTAR_OFICIAL";
    return true;
}
} // namespace

uint32_t RetardoArrastre(uint32_t uLogicFps)
{
    // At 30 steps per second this is 10.5, cut to 10; at 2 or fewer it is 0.
    return static_cast<uint32_t>(static_cast<double>(uLogicFps) * 350.0 * 0.001);
}

uint32_t MascaraMovimiento(uint32_t uTipo, uint32_t uBatallones)
{
    if (uTipo == kEjercito)
        return uBatallones > 0 ? kMascaraEjercito : kMascaraSoloMando;
    return uTipo == kFlota ? kMascaraFlota : 0;
}

std::vector<uint32_t> ProvinciasDestino(const std::vector<uint32_t>& alcanzables, bool bTutorial,
                                        const std::vector<uint32_t>& permitidasTutorial, uint32_t dwCheats,
                                        const std::vector<uint32_t>& todasDelTipo)
{
    std::vector<uint32_t> destinos =
        bTutorial && !permitidasTutorial.empty() ? permitidasTutorial : alcanzables;
    if ((dwCheats & kCheatTodasProvincias) != 0)
        destinos.insert(destinos.end(), todasDelTipo.begin(), todasDelTipo.end());
    // std::unique drops only adjacent repeats, so the sort must come first: {5, 2} with {2, 9}
    // added ends as {2, 5, 9}.
    std::sort(destinos.begin(), destinos.end());
    destinos.erase(std::unique(destinos.begin(), destinos.end()), destinos.end());
    return destinos;
}

SResultadoSoltar Soltar(const SSoltar& s, IConsultasSoltar& c)
{
    SResultadoSoltar r;
    if (s.uTipo != kEjercito && s.uTipo != kFlota)
        return r;
    if (SoltarSobreAgrupacion(s, c, r))
        return r;
    if (s.uIDCuartel != 0 && s.uTipo == kEjercito)
        Comando(r, kMsgAcuartelaEjercito, FourCC("PCEC"), s.uIDAgrupacion, s.uIDCuartel);
    else if (s.uIDPuerto != 0 && s.uTipo == kFlota)
        Comando(r, kMsgAcuartelaFlota, FourCC("PCFO"), s.uIDAgrupacion, s.uIDPuerto);
    else if (s.uIDProvincia != 0 && !SoltarEnProvincia(s, c, r))
        r.pszSonido = "S_FXUI_MOVIMIENTO_IMPOSIBLE";
    return r;
}
} // namespace arrastre_mapa
