// The military minister's value of diplomatic messages: what the situation gains once they are applied to a
// virtual diplomatic state, with wars weighed by the hostility towards their targets.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign_ai/ministers/militar/EstadoVirtual.h"

#include <algorithm>

namespace
{
// Values a batch of diplomatic messages as the relative gain of the situation after applying them
// over the current one. The messages are applied in order to a virtual state, the graph is
// refreshed to match, the list is evaluated, and then the state is dropped and the graph refreshed
// again. A batch with a war is turned down when no weaker foreign province is in view, and
// otherwise its gain can grow with hostility.
constexpr uint32_t kTiposGanancia = 32694;
constexpr uint32_t kTiposGananciaGuerra = 8118;
constexpr uint32_t kMascaraEvaluacion = 4;
constexpr uint32_t kMascaraEvaluacionGuerra = 14;
} // namespace

void CAIGestion_Militar::RefrescarTrasDiplomacia()
{
    ActualizarRelaciones();
    m_InfluenceGraph.RefrescarUnidades();
    m_InfluenceGraph.CalcularDistanciasJugadores();
}

float CAIGestion_Militar::ValorarMensajes(const std::vector<TMensajeDiplomatico>& mensajes)
{
    if (!m_bGrafoListo)
        return 0.0f;
    using D = svcGestorDiplomacia;
    uint32_t uMascara = kTiposGanancia;
    uint32_t uMascaraEvaluacion = kMascaraEvaluacion;
    CAIGestion_ListaSituacionMilitar lista(GetIDJugador(), 500);
    lista.Assign(m_SituacionActual);
    svcGestorRelaciones* pRelaciones = m_svcGestorRelaciones.Get();
    svcGestorDiplomacia* pDiplomacia = m_svcGestorDiplomacia.Get();
    // The earlier flag is kept and put back later, so a caller already working in virtual mode
    // stays in it.
    const bool bRelacionesVirtuales = pRelaciones != nullptr && pRelaciones->IsVirtual();
    if (pRelaciones != nullptr)
        pRelaciones->SetVirtual(true);
    float h = 0.0f;
    uint32_t n = 0;
    bool bGuerra = false;
    {
        const CEstadoVirtual estado(pDiplomacia);
        for (const TMensajeDiplomatico& mensaje : mensajes)
        {
            TMensajeDiplomatico copia = mensaje;
            const uint32_t e = copia.uIDJugadorEmisor;
            if (copia.tipo == D::MD_DECLARACIONGUERRA)
            {
                h += pRelaciones != nullptr ? pRelaciones->GetHostilidad(e, copia.uIDJugadorReceptor) : 0.0f;
                ++n;
                if (pDiplomacia != nullptr)
                    pDiplomacia->DeclararGuerra(e, copia.uIDJugadorReceptor, true, false, true, false);
            }
            else
            {
                if (copia.tipo == D::MD_ALIANZACONTRATERCEROS)
                {
                    h += pRelaciones != nullptr ? pRelaciones->GetHostilidad(e, copia.uIDJugadorTercero)
                                                : 0.0f;
                    ++n;
                }
                if (pDiplomacia != nullptr)
                    pDiplomacia->AplicarMensajeDiplomatico(copia);
            }
            if (copia.tipo == D::MD_DECLARACIONGUERRA || copia.tipo == D::MD_PROPOSICIONARMISTICIO ||
                copia.tipo == D::MD_ALIANZACONTRATERCEROS)
            {
                // One such message switches the masks for the whole batch. An armistice does so
                // too, but does not count as a war below.
                uMascaraEvaluacion = kMascaraEvaluacionGuerra;
                uMascara = kTiposGananciaGuerra;
            }
            bGuerra =
                bGuerra || copia.tipo == D::MD_DECLARACIONGUERRA || copia.tipo == D::MD_ALIANZACONTRATERCEROS;
        }
        // Relations and graph must follow the virtual diplomacy before the evaluation; the same
        // call after the block brings them back to the real state.
        if (!mensajes.empty())
            RefrescarTrasDiplomacia();
        EvaluarSituacion(lista, uMascaraEvaluacion);
    }
    if (pRelaciones != nullptr)
        pRelaciones->SetVirtual(bRelacionesVirtuales);
    if (!mensajes.empty())
        RefrescarTrasDiplomacia();
    float g = m_SituacionActual.RelativeGain(lista, uMascara);
    if (!bGuerra)
        return g;
    if (!m_SituacionActual.HasWeakerForeignProvince(lista))
        return -1.0f;
    if (g > 0.0f && n > 0)
    {
        // Average hostility up to 50 adds nothing. At 75, c is 0.5; with an aggressiveness of 0.5,
        // a gain of 0.4 becomes 0.4 * 1.25 = 0.5. The result is capped at 1.
        const float c = (h / static_cast<float>(n) - 50.0f) * 0.02f;
        if (c > 0.0f)
            g = std::min(g * (1.0f + m_svcAIGestion_DatosConfiguracion.m_fAgresividadPorEnemistad * c), 1.0f);
    }
    return g;
}
#include "platform/Safeguards.h"
