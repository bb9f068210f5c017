// TAIGestionAction: construction; copies are member-wise, so messages keep their text handles referenced.
#include "campaign_ai/Action.h"

#include "campaign_ai/Order.h"

// 257 words, exactly the length of uPalabras. The zeroing of uPalabras therefore covers the whole
// attack record, and its army list ends properly even when only the first entries are filled.
static_assert(sizeof(TAIGestActionAtacar) == sizeof(uint32_t) * (1 + TAIGestActionAtacar::kMaxAgrups),
              "the attack record is the largest kind record");

TAIGestionAction::TAIGestionAction() = default;

// Sets the header only. The union starts as zeroed words, so a field the producer leaves out reads
// as 0.
TAIGestionAction::TAIGestionAction(ETipoAccion eTipo, uint32_t uJugador, int32_t iOrigen)
    : tipo(eTipo), uIDJugador(uJugador), origen(iOrigen)
{
}

// The switch has no default, so a compiler that checks enum switches can point out a new order
// kind left out here. A value outside the list falls through to TA_NULL.
ETipoAccion GetTipoAccionDeOrden(ETipoOrden eTipoOrden)
{
    switch (eTipoOrden)
    {
    case TO_INVESTIGA_TECNOLOGIA:
        return TA_INVESTIGAR_TECNOLOGIA;
    case TO_ATACAR_JUGADOR:
        return TA_ATACAR_JUGADOR;
    case TO_CONSTRUIR_EDIFICIO:
        return TA_CONSTRUIR_EDIFICIO;
    case TO_FORMAR_BATALLON:
        return TA_FORMAR_BATALLON;
    case TO_CURAR_EFECTIVO:
        return TA_CURAR_EFECTIVO;
    case TO_ENVIAR_MENSAJE_DIPLOMATICO:
        return TA_ENVIAR_MENSAJES_DIPLOMATICOS;
    case TO_GENERAR_RUTA_MARITIMA:
        return TA_GENERAR_RUTA_MARITIMA;
    case TO_CONSTRUIR_BARCO_COMERCIAL:
        return TA_CONSTRUIR_BARCO_COMERCIAL;
    case TO_SET_MIN_BARRA_CIENCIA:
        return TA_MODIFICAR_CONVERSION_CIENCIA;
    case TO_AHORRAR_RECURSOS:
        return TA_AHORRAR_RECURSOS;
    case TO_COBRAR_QUEST:
        return TA_COBRAR_QUEST;
    case TO_FORMAR_BARCO_MILITAR:
        return TA_FORMAR_BARCO_MILITAR;
    case TO_HOSTIGAR_DIPLOMATICAMENTE:
    case TO_HOSTIGAR_MILITARMENTE:
    case TO_NULL:
        break;
    }
    return TA_NULL;
}

#include "platform/Safeguards.h"
