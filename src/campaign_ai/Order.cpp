// TAIGestionOrder: construction, equality by kind and the savings box of an origin.
#include "campaign_ai/Order.h"

// Builds orders, decides whether two of them are the same and maps an origin number to a savings
// box. Equals compares the common fields first and leaves the payload to MismaCarga, which picks
// the fields to compare by order type. GetTipoHucha works by number ranges and asks IsQuestOrigin
// for the last of them. The assertion here stops the build if one of the listed payloads outgrows
// 16 bytes.
static_assert(sizeof(TAIGestOrderInvestigaTecnologia) <= 16 && sizeof(TAIGestOrderContruirEdificio) <= 16 &&
                  sizeof(TAIGestOrderHostigarDiplomaticamente) <= 16 &&
                  sizeof(TAIGestOrderFormarBarcoMilitar) <= 16,
              "every small payload fits the shared words");

TAIGestionOrder::TAIGestionOrder() = default;

// Sets the common fields only; the payload that belongs to eTipo is left for the caller to fill.
TAIGestionOrder::TAIGestionOrder(ETipoOrden eTipo, int32_t iOrigen, int32_t iDestinatario, float fPref,
                                 float fPrio, bool bRecalcular, bool bDeudaMaxima)
    : tipo(eTipo), origen(iOrigen), destinatario(iDestinatario), fPreferencia(fPref), fPrioridad(fPrio),
      bRecalcularPreferencia(bRecalcular), deuda_maxima(bDeudaMaxima)
{
}

namespace
{
// Two messages match on sender, receiver, third player, context and type; no other field is looked
// at.
bool MismoMensaje(const TMensajeDiplomatico& a, const TMensajeDiplomatico& b)
{
    return a.uIDJugadorEmisor == b.uIDJugadorEmisor && a.uIDJugadorReceptor == b.uIDJugadorReceptor &&
           a.uIDJugadorTercero == b.uIDJugadorTercero && a.contexto == b.contexto && a.tipo == b.tipo;
}

/// Lists of one length, equal as soon as one position matches; two empty lists never are.
bool MismosMensajes(const std::vector<TMensajeDiplomatico>& a, const std::vector<TMensajeDiplomatico>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (MismoMensaje(a[i], b[i]))
            return true;
    return false;
}

// Both orders must have the same type. The switch looks at a.tipo alone and then reads that type's
// payload from both, so b would be read as the wrong payload if its type differed.
bool MismaCarga(const TAIGestionOrder& a, const TAIGestionOrder& b)
{
    switch (a.tipo)
    {
    case TO_INVESTIGA_TECNOLOGIA:
        return a.investigaTecnologia.uIdxTecnologia == b.investigaTecnologia.uIdxTecnologia &&
               a.investigaTecnologia.bForce == b.investigaTecnologia.bForce;
    case TO_ATACAR_JUGADOR:
        return a.atacarJugador.uIDJugador == b.atacarJugador.uIDJugador;
    case TO_HOSTIGAR_MILITARMENTE:
        return a.hostigarMilitarmente.id_jugador == b.hostigarMilitarmente.id_jugador;
    case TO_HOSTIGAR_DIPLOMATICAMENTE:
    {
        const auto& x = a.hostigarDiplomaticamente;
        const auto& y = b.hostigarDiplomaticamente;
        return x.id_jugador == y.id_jugador && x.dinero == y.dinero && x.mat_primas == y.mat_primas &&
               x.comida == y.comida;
    }
    case TO_CONSTRUIR_EDIFICIO:
    {
        // The force flag counts, so a forced and an unforced order for the same building in the
        // same province are two orders.
        const auto& x = a.construirEdificio;
        const auto& y = b.construirEdificio;
        return x.uIdxEdificio == y.uIdxEdificio && x.uIDPais == y.uIDPais &&
               x.uIDProvincia == y.uIDProvincia && x.bForce == y.bForce;
    }
    case TO_FORMAR_BATALLON: // the upkeep flag does not tell two orders apart
        return a.formarBatallon.uIdxTropa == b.formarBatallon.uIdxTropa &&
               a.formarBatallon.uIDPais == b.formarBatallon.uIDPais;
    case TO_CURAR_EFECTIVO:
        return a.curarEfectivo.uIDEfectivo == b.curarEfectivo.uIDEfectivo &&
               a.curarEfectivo.tipoAgrupacion == b.curarEfectivo.tipoAgrupacion;
    case TO_GENERAR_RUTA_MARITIMA:
        return a.generarRutaMaritima.uIDFlota == b.generarRutaMaritima.uIDFlota &&
               a.generarRutaMaritima.uIdxPuerto == b.generarRutaMaritima.uIdxPuerto;
    case TO_CONSTRUIR_BARCO_COMERCIAL:
        return a.construirBarcoComercial.uIdxFlota == b.construirBarcoComercial.uIdxFlota &&
               a.construirBarcoComercial.uIDPuerto == b.construirBarcoComercial.uIDPuerto;
    case TO_ENVIAR_MENSAJE_DIPLOMATICO:
        return MismosMensajes(a.enviarMensaje.mensajes, b.enviarMensaje.mensajes);
    case TO_SET_MIN_BARRA_CIENCIA:
        // An exact float comparison: the slightest difference makes two orders, and a NaN equals
        // nothing.
        return a.fMinBarraCiencia == b.fMinBarraCiencia;
    case TO_AHORRAR_RECURSOS:
        return a.ahorrarRecursos.recursos == b.ahorrarRecursos.recursos;
    case TO_COBRAR_QUEST:
        return a.cobrarQuest.uIDQuest == b.cobrarQuest.uIDQuest;
    case TO_FORMAR_BARCO_MILITAR:
        // Unlike for a battalion, the upkeep flag does count here, so two ships that differ only
        // in it are separate orders.
        return a.formarBarcoMilitar.uIdxFlota == b.formarBarcoMilitar.uIdxFlota &&
               a.formarBarcoMilitar.uIDPuerto == b.formarBarcoMilitar.uIDPuerto &&
               a.formarBarcoMilitar.bMantenimiento == b.formarBarcoMilitar.bMantenimiento;
    // Orders without a type never match, not even one compared with itself, so a list of them is
    // not reduced when duplicates are dropped.
    case TO_NULL:
        break;
    }
    return false;
}
} // namespace

bool TAIGestionOrder::Equals(const TAIGestionOrder& other) const
{
    // The payload check must stay last, because the type test at the front guards it. Preference
    // and priority are compared exactly, so the same request at 0.5 and at 0.6 is two orders. The
    // field deuda_maxima is not compared: orders that differ only there are equal.
    return tipo == other.tipo && origen == other.origen && destinatario == other.destinatario &&
           fPreferencia == other.fPreferencia && fPrioridad == other.fPrioridad &&
           bRecalcularPreferencia == other.bRecalcularPreferencia && MismaCarga(*this, other);
}

// The ranges leave gaps. Origins 12 and 27 belong to no box, and neither do 0, 1, negative numbers
// or those above 43. For example, 11 gives TH_INCIDENCIAS, 12 gives TH_NULL and 13 gives
// TH_INICIATIVAS. A new origin must fall inside a range, or a box of another kind will ignore its
// executed orders.
ETipoHucha GetTipoHucha(int32_t origen)
{
    if (origen >= 2 && origen <= 11)
        return TH_INCIDENCIAS;
    if (origen >= 13 && origen <= 26)
        return TH_INICIATIVAS;
    if (IsQuestOrigin(origen))
        return TH_QUESTS;
    return TH_NULL;
}

bool IsQuestOrigin(int32_t origen)
{
    // Both ends are included, which makes 16 quest origins.
    return origen >= 28 && origen <= 43;
}

#include "platform/Safeguards.h"
