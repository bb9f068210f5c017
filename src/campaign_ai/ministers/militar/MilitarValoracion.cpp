// The military minister's value of an order: units to form or heal from its report, buildings and research by
// the improvements they bring; every other kind 0.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/containers/KeyedPoolList.h"
#include "campaign/world/GestorJugadores.h"
#include "campaign/world/MapaGestion.h"
#include "campaign/world/Provincia.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kCrearMando = 1u << 0;
constexpr uint32_t kCrearBatallon = 1u << 1;
constexpr uint32_t kCrearBarcoMilitar = 1u << 2;
constexpr uint32_t kPermiteCurarBatallones = 1u << 10;
constexpr uint32_t kMejorasDeUnidades = kCrearMando | kCrearBatallon | kCrearBarcoMilitar | kPermiteCurarBatallones;
constexpr uint32_t kMejorasDeCalidad = 0xF8; // tactics, quality and experience of battalions and ships
constexpr uint32_t kClasesMando = 0x3C0000;
constexpr uint32_t kClasesBatallon = 0xC3FFBF;
constexpr uint32_t kClasesTodas = 0xFFFFBF;
constexpr uint32_t kTipoPuerto = 3;
} // namespace

float CAIGestion_Militar::ValorarEdificio(uint32_t uIdxEdificio, uint32_t uIDPais, uint32_t uIDProvincia)
{
    const svcDefTecnologias* pTecnologias = m_svcDefTecnologias.Get();
    const uint32_t uTecnologia =
        pTecnologias != nullptr ? pTecnologias->FindTecnologiaPorConstruccion(uIdxEdificio) : 0;
    const uint32_t f = uTecnologia != 0 ? pTecnologias->GetFlagsMejora(uTecnologia) : 0;
    const svcMapaGestion* pMapa = m_svcMapaGestion.Get();
    if (uIDProvincia == 0 && pMapa != nullptr)
        uIDProvincia = pMapa->GetProvinciaCapitalDePais(uIDPais);
    if ((f & kMejorasDeUnidades) == 0)
        return (f & kMejorasDeCalidad) != 0 ? EvaluarConstruccion(uIdxEdificio, uTecnologia, uIDProvincia) : 0.0f;

    const uint32_t uJugador = GetIDJugador();
    const CProvincia* pProvincia = pMapa != nullptr && uIDProvincia != 0 ? pMapa->GetProvincia(uIDProvincia) : nullptr;
    const uint32_t M = pProvincia != nullptr ? pProvincia->GetIDEdificioMilitar(uJugador) : 0;
    const uint32_t P = pProvincia != nullptr ? pProvincia->GetIDEdificioDeTipo(kTipoPuerto, uJugador) : 0;
    const CAIGestion_MilitarReport& r = m_Report;
    if ((f & kCrearMando) != 0)
        return M != 0 ? r.GetMaxMejoraCuartel(M, false, kClasesMando)
                      : r.GetValorCuartel(uIDPais) * r.GetMinMejoraCuarteles(true, kClasesTodas);
    if ((f & kCrearBatallon) != 0)
        return M != 0 ? r.GetMaxMejoraCuartel(M, false, kClasesBatallon)
                      : r.GetValorCuartel(uIDPais) * r.GetMinMejoraCuarteles(true, kClasesTodas);
    if ((f & kPermiteCurarBatallones) != 0)
        return r.GetMaxMejoraCuarteles(true, kClasesBatallon);
    return P != 0 ? r.GetMaxMejoraPuerto(P, false) : r.GetValorPuerto(uIDProvincia) * r.GetMinMejoraPuertos(true);
}

float CAIGestion_Militar::EvaluatePreference(const TAIGestionOrder& orden)
{
    float v = 0.0f;
    switch (orden.tipo)
    {
    case TO_CONSTRUIR_EDIFICIO:
        v = ValorarEdificio(orden.construirEdificio.uIdxEdificio, orden.construirEdificio.uIDPais,
                            orden.construirEdificio.uIDProvincia);
        break;
    case TO_INVESTIGA_TECNOLOGIA:
    {
        // The building the technology enables, at the capital of each country of the player: the best.
        const uint32_t uEdificio = m_svcDefTecnologias.Get() != nullptr
                                       ? m_svcDefTecnologias->GetConstruccionPermitida(
                                             orden.investigaTecnologia.uIdxTecnologia)
                                       : 0;
        if (uEdificio == 0 || m_svcGestorJugadores.Get() == nullptr)
            break;
        CKeyedPoolList paises(true);
        m_svcGestorJugadores->GetPaisesControladosJugador(GetIDJugador(), paises);
        for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
            v = std::max(v, ValorarEdificio(uEdificio, p->m_data, 0));
        break;
    }
    case TO_FORMAR_BATALLON:
    {
        const sDefTropa* pDef =
            m_svcDefTropas.Get() != nullptr ? m_svcDefTropas->GetDef(orden.formarBatallon.uIdxTropa) : nullptr;
        const uint32_t uIDProvincia = m_svcMapaGestion.Get() != nullptr
                                          ? m_svcMapaGestion->GetProvinciaCapitalDePais(orden.formarBatallon.uIDPais)
                                          : 0;
        const CProvincia* pProvincia =
            uIDProvincia != 0 ? static_cast<const svcMapaGestion*>(m_svcMapaGestion.Get())->GetProvincia(uIDProvincia)
                              : nullptr;
        if (pDef != nullptr && pProvincia != nullptr)
            v = m_Report.GetPreferenciaBatallon(pDef->tipo, pProvincia->GetIDEdificioMilitar(0));
        break;
    }
    case TO_FORMAR_BARCO_MILITAR:
    {
        const sDefBarco* pDef =
            m_svcDefBarcos.Get() != nullptr ? m_svcDefBarcos->GetDef(orden.formarBarcoMilitar.uIdxFlota) : nullptr;
        if (pDef != nullptr)
            v = m_Report.GetPreferenciaBarco(pDef->tipo, orden.formarBarcoMilitar.uIDPuerto);
        break;
    }
    case TO_ENVIAR_MENSAJE_DIPLOMATICO:
        v = ValorarMensajes(orden.enviarMensaje.mensajes);
        break;
    case TO_CURAR_EFECTIVO:
        // The only value not rounded.
        return orden.curarEfectivo.tipoAgrupacion != 0 ? m_Report.GetMejoraBarco(orden.curarEfectivo.uIDEfectivo)
                                                       : m_Report.GetMejoraBatallon(orden.curarEfectivo.uIDEfectivo);
    default:
        break;
    }
    return std::floor(v * 1000.0f) / 1000.0f;
}
#include "platform/Safeguards.h"
