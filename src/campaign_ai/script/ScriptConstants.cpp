// The numeric constants the campaign AI script reads.
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "core/script/ScriptHost.h"

#include <utility>

namespace
{
// Publishes the named numbers the campaign AI script works with as global variables of the script
// host. Most are name and value pairs in static tables that Poner copies over one by one;
// improvement flags, floats and building indexes need another conversion or type and are set
// separately. RegisterConstants drives it all in a fixed sequence and needs the script host to
// exist, and the index converter to be ready if the building indexes are to be real ones.
struct SConstante
{
    const char* szNombre;
    int32_t iValor;
};

// Five consecutive levels from 0 to 4, so a script can compare them by size: NIVEL_ALTO (3) is
// above NIVEL_MEDIO (2).
const SConstante kEnteras[] = {
    {"NIVEL_MUY_BAJO", 0}, {"NIVEL_BAJO", 1}, {"NIVEL_MEDIO", 2}, {"NIVEL_ALTO", 3}, {"NIVEL_MUY_ALTO", 4}};

// Improvement flags by bit; bit 27 is registered before bit 26.
const SConstante kConstantesMejoras[] = {{"MEJORA_CREAR_MANDO", 0},
                                         {"MEJORA_CREAR_BATALLON", 1},
                                         {"MEJORA_CREAR_BARCO_MILITAR", 2},
                                         {"MEJORA_HABILITAR_TACTICA_MILITAR", 3},
                                         {"MEJORA_CALIDAD_BATALLONES", 4},
                                         {"MEJORA_CALIDAD_BARCOS_MILITARES", 5},
                                         {"MEJORA_EXPERIENCIA_BATALLONES", 6},
                                         {"MEJORA_EXPERIENCIA_BARCOS_MILITARES", 7},
                                         {"MEJORA_PERMITE_CAPTURAR_PRISIONEROS", 8},
                                         {"MEJORA_PERMITE_CAPTURAR_ARTILLERIA", 9},
                                         {"MEJORA_PERMITE_CURAR_BATALLONES", 10},
                                         {"MEJORA_PRODUCCION_RIQUEZAS", 11},
                                         {"MEJORA_VISIBILIDAD_MARITIMA", 12},
                                         {"MEJORA_CREAR_BARCO_COMERCIAL", 13},
                                         {"MEJORA_INFLUENCIA_GEOGRAFICA", 14},
                                         {"MEJORA_INFLUENCIA_MILITAR", 15},
                                         {"MEJORA_INFLUENCIA_EXPANSION", 16},
                                         {"MEJORA_INFLUENCIA_DIPLOMATICA", 17},
                                         {"MEJORA_ASIMILACION_PACIFICA", 18},
                                         {"MEJORA_ASIMILACION_MILITAR", 19},
                                         {"MEJORA_PRODUCCION_DINERO", 20},
                                         {"MEJORA_PRODUCCION_COMIDA", 21},
                                         {"MEJORA_PRODUCCION_MATPRIMAS", 22},
                                         {"MEJORA_POBLACION", 23},
                                         {"MEJORA_CIENCIA", 24},
                                         {"MEJORA_HABILITA_INTERCAMBIO_RIQUEZAS", 25},
                                         {"MEJORA_HABILITA_ASIMILACION_PACIFICA", 27},
                                         {"MEJORA_CAMBIO_GOBIERNO", 26},
                                         {"MEJORA_SABOTAJE", 28}};

// Several independent groups share this table, so equal values across prefixes are normal:
// MD_PERMISOPASO and CT_DIPLOMACIA_OFRECER are both 0. The RC_INDEX_ values are positions counted
// from 1 in the table ScriptTablaRecursos builds, where science is the first entry after the size
// marker and population the fifth; reordering one side means reordering the other. The TINC_ and
// TINI_ numbers run on together but have gaps, with 12, 23 and 27 unlisted, so give a new entry
// its value explicitly and do not renumber the rest to close them.
const SConstante kResto[] = {
    {"MD_NINGUNO", -1},
    {"MD_PERMISOPASO", 0},
    {"MD_MEJORARELACIONES", 1},
    {"MD_DECLARACIONGUERRA", 2},
    {"MD_PROPOSICIONTREGUA", 3},
    {"MD_PROPOSICIONARMISTICIO", 4},
    {"MD_PROTECCIONMUTUA", 5},
    {"MD_TRATOCOMERCIALESPECIAL", 6},
    {"MD_PROPOSICIONMATRIMONIO", 7},
    {"MD_ALIANZASCONTRATERCEROS", 8},
    {"MD_ENVIO_EFECTIVOS", 9},
    {"MD_SOLICITUD_AYUDA_MILITAR", 10},
    {"CT_DIPLOMACIA_OFRECER", 0},
    {"CT_DIPLOMACIA_ACEPTAR", 1},
    {"CT_DIPLOMACIA_RECHAZAR", 2},
    {"MD_INDEX_TIPO", 1},
    {"MD_INDEX_CONTEXTO", 2},
    {"MD_INDEX_EMISOR", 3},
    {"MD_INDEX_RECEPTOR", 4},
    {"MD_INDEX_TERCERO", 5},
    {"MD_INDEX_ULTIMATUM", 6},
    {"MD_INDEX_NUM_OFERTAS", 7},
    {"MD_INDEX_OFERTA_DINERO", 8},
    {"MD_INDEX_OFERTA_MATPRIMAS", 9},
    {"MD_INDEX_OFERTA_COMIDA", 10},
    {"MD_INDEX_INTERCAMBIO_DINERO", 11},
    {"MD_INDEX_INTERCAMBIO_MATPRIMAS", 12},
    {"MD_INDEX_INTERCAMBIO_COMIDA", 13},
    {"MD_INDEX_OFERTA_BATALLONES", 14},
    {"MD_INDEX_OFERTA_BARCOS", 15},
    {"MD_INDEX_OFERTA_PROVINCIAS", 16},
    {"MD_INDEX_INTERCAMBIO_BATALLONES", 17},
    {"MD_INDEX_INTERCAMBIO_BARCOS", 18},
    {"MD_INDEX_INTERCAMBIO_PROVINCIAS", 19},
    {"RC_INDEX_CIENCIA", 1},
    {"RC_INDEX_COMIDA", 2},
    {"RC_INDEX_DINERO", 3},
    {"RC_INDEX_MATPRIMAS", 4},
    {"RC_INDEX_POBLACION", 5},
    {"PF_PORCENTAJE_FACETA_MILITAR", 1},
    {"PF_PORCENTAJE_FACETA_ECONOMICA", 2},
    {"PF_PORCENTAJE_FACETA_DIPLOMATICA", 3},
    {"PF_PORCENTAJE_FACETA_TECNOLOGICA", 4},
    {"PF_TEMERIDAD", 5},
    {"PF_PORCENTAJE_EDIFICIOS", 6},
    {"PF_PORCENTAJE_BATALLONES", 7},
    {"PF_PORCENTAJE_BARCOS", 8},
    {"PF_PORCENTAJE_RAMA_COMERCIAL", 9},
    {"PF_PORCENTAJE_RAMA_POLITICA", 10},
    {"PF_PORCENTAJE_RAMA_MILITAR", 11},
    {"PF_PORCENTAJE_RAMA_RECURSOS", 12},
    {"PF_NIVELVRPROBLEMATICO", 13},
    {"TINC_NIVEL_MILITAR_DEFENSIVO_TERRESTRE_BAJO", 2},
    {"TINC_INGRESO_DINERO_BAJO", 3},
    {"TINC_INGRESO_COMIDA_BAJO", 4},
    {"TINC_INGRESO_MATPRIMAS_BAJO", 5},
    {"TINC_INGRESO_CIENCIA_BAJO", 6},
    {"TINC_INGRESO_POBLACION_BAJO", 7},
    {"TINC_NUMERO_CONFLICTOS_ELEVADO", 8},
    {"TINC_NIVEL_VISIBILIDAD_BAJO", 9},
    {"TINC_NIVEL_VISIBILIDAD_MILITAR_BAJO", 10},
    {"TINC_CONSTRUCCION_EDIFICIOS_BASICOS", 11},
    {"TINI_INGRESO_DINERO_BAJO", 13},
    {"TINI_INGRESO_COMIDA_BAJO", 14},
    {"TINI_INGRESO_MATPRIMAS_BAJO", 15},
    {"TINI_INGRESO_CIENCIA_BAJO", 16},
    {"TINI_INGRESO_POBLACION_BAJO", 17},
    {"TINI_ASIMILAR", 18},
    {"TINI_ATACAR_PAIS_NEUTRAL_PARA_ANEXIONAR", 19},
    {"TINI_ATACAR_PAIS_IMPERIAL_PARA_ELIMINAR", 20},
    {"TINI_ANEXIONAR_PAIS_NEUTRAL", 21},
    {"TINI_HOSTIGAR_PAIS", 22},
    {"TINI_PERMISO_PASO", 24},
    {"TINI_ENVIAR_EFECTIVOS", 25},
    {"TINI_SUBVENCIONAR_CELULA_RESISTENCIA", 26},
    {"TINI_QUEST_CARTOGRAFIA", 28},
    {"TINI_QUEST_BLOQUEO_CONTINENTAL", 29},
    {"TINI_QUEST_PIEDRA_ROSETA", 30},
    {"TINI_QUEST_VARELIO", 31},
    {"TINI_QUEST_SISTEMA_METRICO", 32},
    {"TINI_QUEST_PAZ_AMIENS", 33},
    {"TINI_QUEST_ENCICLOPEDIA", 34},
    {"TINI_QUEST_DERECHOS_HUMANOS", 35},
    {"TINI_QUEST_100000HIJOS", 36},
    {"TINI_QUEST_PROCLAMARSE_ORLANA_EMPERATRIZ", 37},
    {"TINI_QUEST_CONSTITUCION", 38},
    {"TINI_QUEST_FERROCARRIL", 39},
    {"TINI_QUEST_REVOLUCION_MEDICA", 40},
    {"TINI_QUEST_REVOLUCION_AGRARIA", 41},
    {"TINI_QUEST_EXPOSICION_UNIVERSAL", 42},
    {"TINI_QUEST_SENYOR_MARES", 43},
    {"TO_INVESTIGA_TECNOLOGIA", 0},
    {"TO_ATACAR_JUGADOR", 1},
    {"TO_HOSTIGAR_DIPLOMATICAMENTE", 2},
    {"TO_HOSTIGAR_MILITARMENTE", 3},
    {"TO_CONSTRUIR_EDIFICIO", 4},
    {"TO_FORMAR_BATALLON", 5},
    {"TO_CURAR_EFECTIVO", 6},
    {"TO_ENVIAR_MENSAJE_DIPLOMATICO", 7},
    {"TO_GENERAR_RUTA_MARITIMA", 8},
    {"TO_CONSTRUIR_BARCO_COMERCIAL", 9},
    {"TO_SET_MIN_BARRA_CIENCIA", 10},
    {"TO_AHORRAR_RECURSOS", 11},
    {"TO_COBRAR_QUEST", 12},
    {"TO_FORMAR_BARCO_MILITAR", 13},
    {"TO_NULL", 14},
};

// After the building indexes.
const SConstante kTrasEdificios[] = {
    {"TR_RIQUEZA_COMIDA", 0},
    {"TR_RIQUEZA_POBLACION", 1},
    {"TR_RIQUEZA_MAT_PRIMAS", 2},
    {"TR_RIQUEZA_DINERO", 3},
    {"TR_EDIFICIO", 4},
    {"TR_EFECTIVO_TERRESTRE", 5},
    {"TR_EFECTIVO_MARITIMO", 6},
    {"TR_CANTIDAD_RUTAS_TERRESTRES", 7},
    {"TR_CANTIDAD_RUTAS_MARITIMAS", 8},
    {"TR_ENLACE_RUTA_TERRESTRE", 9},
    {"TR_ENLACE_RUTA_MARITIMA", 10},
    {"MINISTER_INVALID", -1},
    {"MINISTER_MILITAR", 0},
    {"MINISTER_DIPLOMATIC", 1},
    {"MINISTER_ECONOMIC", 2},
    {"MINISTER_TECHNOLOGIC", 3},
    {"MINISTER_COUNT", 4},
    {"TR_DINERO", 0},
    {"TR_MAT_PRIMAS", 1},
    {"TR_COMIDA", 2},
    {"TR_POBLACION", 3},
    {"TR_CIENCIA", 4},
    {"TAM_EJERCITO", 0},
    {"TAM_FLOTA", 1},
};

// Two small groups, each counting from 0 on its own. They are set last, after the float
// thresholds.
const SConstante kFinales[] = {
    {"TH_INCIDENCIAS", 0}, {"TH_INICIATIVAS", 1},  {"TH_QUESTS", 2},     {"TH_NULL", 3},
    {"TGR_AMISTAD", 0},    {"TGR_NEUTRALIDAD", 1}, {"TGR_ENEMISTAD", 2},
};

// Taking the array by reference keeps its length, so the loop covers the whole table and a bare
// pointer would not compile. The host call takes the value first and the name second, the reverse
// of the order in SConstante.
template <size_t N> void Poner(CScriptHost& host, const SConstante (&tabla)[N])
{
    for (const SConstante& c : tabla)
        host.SetGlobalInt(c.iValor, c.szNombre);
}
} // namespace

// Returns true on both paths: the individual Set calls are not checked, so a caller learns nothing
// here about a single constant. Running it again sets the same names once more, with the building
// indexes looked up afresh.
bool svcCallbacksAIBase::RegisterConstants()
{
    CScriptHost* pHost = CScriptHost::Get();
    // Without a script host there is nowhere to put the constants, and this counts as success, so
    // the caller is not stopped by it.
    if (pHost == nullptr)
        return true;
    CScriptHost& host = *pHost;
    Poner(host, kEnteras);
    // Set on its own because the tables hold whole numbers and would register it as an integer.
    host.SetGlobalFloat(100.0f, "GRADO_RELACION_MAXIMO");
    // The table stores bit numbers, so this one cannot go through Poner. Bit 0 becomes 1, bit 1
    // becomes 2 and bit 11 becomes 2048, which lets a script combine improvements in one number:
    // the first two together make 3. The shift is done on an unsigned 1, and a bit number has to
    // stay below 32; the highest used is 28, giving 268435456.
    for (const SConstante& c : kConstantesMejoras)
        host.SetGlobalUInt(1u << c.iValor, c.szNombre);
    Poner(host, kResto);
    // Looks up a building's index by its text key among the construction definitions. With no
    // converter the answer is 0, so the script still finds the global defined but cannot tell from
    // it that the lookup was not made.
    const auto indice = [this](const char* szClave)
    {
        return m_svcIdxDefsConverter.Get() != nullptr
                   ? m_svcIdxDefsConverter->GetIdxFromID(StrHandle(szClave), DEFCTX_CONSTRUCCIONES)
                   : 0u;
    };
    // The index is read once and copied into the host. If the definitions change later, the script
    // keeps the old number until the constants are registered again.
    host.SetGlobalUInt(indice("CUARTEL_BASICO"), "IDX_CUARTEL_BASICO");
    host.SetGlobalUInt(indice("ALMACEN_VIVERES"), "IDX_ALMACEN_VIVERES");
    // This table holds two resource numberings that must not be mixed. Food is 0 as
    // TR_RIQUEZA_COMIDA but 2 as TR_COMIDA, and money is 3 in the first and 0 in the second. The
    // second, from TR_DINERO to TR_CIENCIA, is the order in which ScriptTablaRecursosReales
    // expects its input array, while the RC_INDEX_ positions describe its output.
    Poner(host, kTrasEdificios);
    // The three thresholds descend from 1.0 through -0.5 to -1.0, with immediate rejection below
    // plain rejection. They have to be floats, since -0.5 has no integer form.
    host.SetGlobalFloat(1.0f, "UMBRAL_PRIORIDAD_ACEPTACION_INMEDIATA");
    host.SetGlobalFloat(-0.5f, "UMBRAL_PRIORIDAD_RECHAZO");
    host.SetGlobalFloat(-1.0f, "UMBRAL_PRIORIDAD_RECHAZO_INMEDIATO");
    Poner(host, kFinales);
    return true;
}
