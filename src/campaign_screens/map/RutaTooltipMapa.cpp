// The route tooltip's rows.
#include "campaign_screens/map/RutaTooltipMapa.h"

#include "platform/Safeguards.h"

namespace ruta_tooltip
{
// Turns the words of a route record into what the tooltip shows, by functions that keep no state:
// status 1 with level 2 gives the active text and level 2, with level 7 the same text and level 0.
STextoEstado TextoEstado(uint32_t uEstado, uint32_t uNivel)
{
    switch (uEstado)
    {
    case 1:
        return {"LTEXT_UI_ACTIVA_NIVEL", uNivel >= 1 && uNivel <= 3 ? uNivel : 0};
    case 2:
        return {"LTEXT_UI_ACTIVANDOSE", 0};
    case 8:
        return {"LTEXT_UI_INTERNA", 0};
    case 16:
        return {"LTEXT_UI_BLOQ_HOSTILIDAD", 0};
    case 32:
        return {"LTEXT_UI_BLOQ_NOCAMINO", 0};
    case 64:
        return {"LTEXT_UI_DISPONIBLE", 0};
    default:
        return {"LTEXT_UI_NODISPONIBLE", 0};
    }
}

bool FilaValorResaltada(uint32_t uFila, uint32_t uEstado, uint32_t uNivel)
{
    // With level 2, label row 2 is lit under any status, but value row 2 only under status 1.
    return uEstado == 1 && FilaNombreResaltada(uFila, uNivel);
}

bool FilaNombreResaltada(uint32_t uFila, uint32_t uNivel)
{
    return uFila == uNivel;
}

int64_t Contrabando(uint32_t uEstado, uint32_t uPalabra1)
{
    // Read as signed, 0xFFFFFFF6 is -10 and gives 0 instead of a huge amount.
    const auto iContrabando = static_cast<int32_t>(uPalabra1);
    return uEstado == 16 && iContrabando > 0 ? iContrabando : 0;
}

int64_t Impuestos(uint32_t uPalabra5, uint32_t uPalabra6)
{
    // In 64 bits: two large amounts must not wrap round into a positive tax.
    return -(static_cast<int64_t>(static_cast<int32_t>(uPalabra5)) + static_cast<int32_t>(uPalabra6));
}
} // namespace ruta_tooltip
