// svcAIGestion_DatosConfiguracion: defaults, loading the block and the difficulty's aggressiveness.
#include "campaign_ai/graph/DatosConfiguracion.h"

#include "app/services/DatosArranque.h"
#include "core/sb/SBNode.h"

namespace
{
// Keeps tuning values in arrays indexed by relation class, starting from defaults that Load
// replaces with those of the definitions. Load checks the required keys before it writes any
// value, and its result stays in m_bCargado, which Reset consults before restoring defaults. The
// names here must keep the order of EClaseRelacion, because the loops use one index for both name
// and array slot.
constexpr const char* kClases[CR_NUM_CLASES] = {"AMISTAD", "NEUTRALIDAD", "ENEMISTAD", "GUERRA", "PROPIO"};
// Indexed by the campaign's difficulty number, so 1 reads MEDIUM.
constexpr const char* kDificultades[] = {"EASY", "MEDIUM", "HARD"};
constexpr int32_t kDistanciaDefecto = 6;
} // namespace

// Reading the handle here relies on it being declared before m_pDatosArranque, since members are
// built in declaration order.
svcAIGestion_DatosConfiguracion::svcAIGestion_DatosConfiguracion()
    : m_pDatosArranque(m_DatosArranqueHandle.Get())
{
    SetDefaults();
}

svcAIGestion_DatosConfiguracion::svcAIGestion_DatosConfiguracion(const svcDatosArranque* pDatosArranque)
    : m_pDatosArranque(pDatosArranque)
{
    SetDefaults();
}

void svcAIGestion_DatosConfiguracion::SetDefaults()
{
    m_ModificadoresDistancia.fill(kDistanciaDefecto);
    m_ModificadoresValorMilitar.fill(1.0f);
    m_ModificadoresPuerto.fill(1.0f);
    m_tiempoVidaMemoriaNaval = 0;
}

bool svcAIGestion_DatosConfiguracion::Load(const CSBNode& raiz)
{
    // Only the presence of the keys is checked, not their contents.
    m_bCargado = raiz.HasKey("MODIFICADORES_CONFIANZA") && raiz.HasKey("TIEMPO_VIDA_MEMORIA_NAVAL") &&
                 raiz.HasKey("IMPORTANCIA_PUERTOS") && raiz.HasKey("TURNOS_ESPERA_GUERRA_BLOQUEADA") &&
                 raiz.HasKey("AGRESIVIDAD_POR_ENEMISTAD");
    if (!m_bCargado)
        return false;
    const CSBNode confianza = raiz.GetChild("MODIFICADORES_CONFIANZA");
    m_bCargado = confianza.HasKey("DISTANCIA_EXPANSION") && confianza.HasKey("VALOR_MILITAR");
    if (!m_bCargado)
        return false;

    // Values are kept as read; the readers cap the distances.
    const CSBNode distancia = confianza.GetChild("DISTANCIA_EXPANSION");
    const CSBNode valor = confianza.GetChild("VALOR_MILITAR");
    const CSBNode puertos = raiz.GetChild("IMPORTANCIA_PUERTOS");
    for (uint32_t i = 0; i < CR_NUM_CLASES; ++i)
    {
        // A class without its own entry is not an error; the default is passed to the read
        // instead.
        m_ModificadoresDistancia[i] = distancia.GetChild(kClases[i]).GetInt(kDistanciaDefecto);
        m_ModificadoresValorMilitar[i] = valor.GetChild(kClases[i]).GetFloat(1.0f);
    }
    m_tiempoVidaMemoriaNaval = static_cast<uint32_t>(raiz.GetChild("TIEMPO_VIDA_MEMORIA_NAVAL").GetInt(0));
    for (uint32_t i = 0; i < CR_NUM_CLASES; ++i)
        m_ModificadoresPuerto[i] = puertos.GetChild(kClases[i]).GetFloat(1.0f);
    m_turnosEsperaGuerraBloqueada =
        static_cast<uint32_t>(raiz.GetChild("TURNOS_ESPERA_GUERRA_BLOQUEADA").GetInt(0));

    if (m_pDatosArranque != nullptr)
    {
        const uint32_t uDif = m_pDatosArranque->m_SConfigCampana.Dif;
        // Keeps the index inside the three names; any other difficulty leaves the aggressiveness
        // as it was.
        if (uDif < 3)
            m_fAgresividadPorEnemistad =
                raiz.GetChild("AGRESIVIDAD_POR_ENEMISTAD").GetChild(kDificultades[uDif]).GetFloat(0.0f);
    }
    return m_bCargado;
}

void svcAIGestion_DatosConfiguracion::Reset()
{
    // Makes a repeated call harmless, including the one from the destructor after an explicit
    // Reset.
    if (!m_bCargado)
        return;
    SetDefaults();
    m_bCargado = false;
}
