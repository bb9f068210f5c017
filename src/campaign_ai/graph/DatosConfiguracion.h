// svcAIGestion_DatosConfiguracion: the military AI's tuning values, read from the military minister's
// definitions file, per relation class of one player towards another.
#pragma once

#include "campaign_ai/ServiceHandle.h"

#include <array>
#include <cstdint>

class CSBNode;
class svcDatosArranque;

/// Relation classes that index the tuning arrays, in the order of their keys in the definitions.
enum EClaseRelacion : uint32_t
{
    CR_AMISTAD = 0,
    CR_NEUTRALIDAD = 1,
    CR_ENEMISTAD = 2,
    CR_GUERRA = 3,
    CR_PROPIO = 4,
    CR_NUM_CLASES = 5,
};

class svcAIGestion_DatosConfiguracion final
{
public:
    /// Finds the start-up data from the proc being built.
    svcAIGestion_DatosConfiguracion();
    /// Takes the start-up data as given (null: the difficulty reads nothing).
    explicit svcAIGestion_DatosConfiguracion(const svcDatosArranque* pDatosArranque);
    svcAIGestion_DatosConfiguracion(const svcAIGestion_DatosConfiguracion&) = delete;
    svcAIGestion_DatosConfiguracion& operator=(const svcAIGestion_DatosConfiguracion&) = delete;
    ~svcAIGestion_DatosConfiguracion() { Reset(); }

    /// Reads the block from the root of the minister's definitions; false, reading nothing, when one of the
    /// five top keys or one of the two confidence sub-blocks is missing.
    bool Load(const CSBNode& raiz);
    /// Back to the defaults, except the blocked-war turns and the aggressiveness, which wait for a load.
    void Reset();

    std::array<int32_t, CR_NUM_CLASES> m_ModificadoresDistancia;
    std::array<float, CR_NUM_CLASES> m_ModificadoresValorMilitar;
    std::array<float, CR_NUM_CLASES> m_ModificadoresPuerto;
    uint32_t m_tiempoVidaMemoriaNaval = 0;
    uint32_t m_turnosEsperaGuerraBloqueada = 0;
    float m_fAgresividadPorEnemistad = 0.0f;
    bool m_bCargado = false;

private:
    void SetDefaults();

    TServiceHandle<svcDatosArranque> m_DatosArranqueHandle;
    const svcDatosArranque* m_pDatosArranque;
};
