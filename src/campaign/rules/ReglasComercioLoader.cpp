// The trade rules file: the trade point's value, exploitation shares of home and international trade,
// capital and port category bonuses, friendship from routes and the sea-route bonus.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/rules/ReglasLectura.h"

namespace
{
/// How the file's number is kept: as written, divided by 100, or as 1 plus that.
enum EAlmacen
{
    TAL_CUAL,
    FRACCION,
    MULTIPLICADOR
};

// A missing key or a value that is not a number reads 0, which becomes 0 as a fraction and a
// neutral 1 as a multiplier. A written 25 gives 25, 0.25 or 1.25 depending on the storage mode.
float Leer(const CSBNode& bloque, const char* pszClave, EAlmacen almacen)
{
    const float fValor = ReadRuleFloat(bloque, pszClave, 0.0f);
    switch (almacen)
    {
    case FRACCION:
        return fValor / 100.0f;
    case MULTIPLICADOR:
        return 1.0f + fValor / 100.0f;
    default:
        return fValor;
    }
}
} // namespace

// Values go straight into m_ReglasComercio as they are read, so when a later section is missing
// the ones before it have already been replaced.
bool CEvaluadorReglas::LoadReglasComercio(const StrHandle& hFile)
{
    CSBNode root;
    if (!LoadRuleFile(hFile, root))
        return false;
    TReglasComercio& reglas = m_ReglasComercio;
    // Only the presence of the key is required here; if it holds something other than a number,
    // Leer still yields 0.
    if (!root.HasKey("VALOR_PUNTOS_COMERCIALES"))
        return FaltaSeccion("VALOR_PUNTOS_COMERCIALES");
    reglas.fValorPuntosComerciales = Leer(root, "VALOR_PUNTOS_COMERCIALES", TAL_CUAL);

    const CSBNode interior = RuleSection(root, "COMERCIO_INTERIOR");
    if (interior.IsEmpty())
        return FaltaSeccion("COMERCIO_INTERIOR");
    // The order of the names fixes the index: 0 is the base share and 1 to 3 are the levels.
    static const char* const kInterior[] = {"PORCENTAJE_EXPLOTACION_BASE", "PORCENTAJE_EXPLOTACION_NIVEL1",
                                            "PORCENTAJE_EXPLOTACION_NIVEL2", "PORCENTAJE_EXPLOTACION_NIVEL3"};
    for (uint32_t i = 0; i < 4; ++i)
        reglas.fModificadorComercioInterior[i] = Leer(interior, kInterior[i], FRACCION);

    const CSBNode internacional = RuleSection(root, "COMERCIO_INTERNACIONAL");
    if (internacional.IsEmpty())
        return FaltaSeccion("COMERCIO_INTERNACIONAL");
    // There is no base entry here, so index 0 is level 1, one place off from the home trade array
    // above.
    static const char* const kNiveles[] = {"PORCENTAJE_EXPLOTACION_NIVEL1", "PORCENTAJE_EXPLOTACION_NIVEL2",
                                           "PORCENTAJE_EXPLOTACION_NIVEL3"};
    static const char* const kCapital[] = {"PORCENTAJE_CAPITAL_CATEGORIA1", "PORCENTAJE_CAPITAL_CATEGORIA2",
                                           "PORCENTAJE_CAPITAL_CATEGORIA3"};
    static const char* const kPuerto[] = {"PORCENTAJE_PUERTO_CATEGORIA1", "PORCENTAJE_PUERTO_CATEGORIA2",
                                          "PORCENTAJE_PUERTO_CATEGORIA3"};
    // Routes of others do start with a base, so index 0 is the base and index 2 is level 2.
    static const char* const kAjena[] = {"PORCENTAJE_EXPLOTACION_RUTA_AJENA_BASE",
                                         "PORCENTAJE_EXPLOTACION_RUTA_AJENA_NIVEL1",
                                         "PORCENTAJE_EXPLOTACION_RUTA_AJENA_NIVEL2"};
    for (uint32_t i = 0; i < 3; ++i)
        reglas.fModificadorNivelRuta[i] = Leer(internacional, kNiveles[i], FRACCION);
    // Capital and port bonuses are kept as factors: a written 10 becomes 1.1, and a category left
    // out of the file becomes 1 and changes nothing when multiplied.
    for (uint32_t i = 0; i < 3; ++i)
        reglas.fModificadorCategoriaCapital[i] = Leer(internacional, kCapital[i], MULTIPLICADOR);
    for (uint32_t i = 0; i < 3; ++i)
        reglas.fModificadorCategoriaPuerto[i] = Leer(internacional, kPuerto[i], MULTIPLICADOR);
    for (uint32_t i = 0; i < 3; ++i)
        reglas.fModificadorExplotacionRutaAjena[i] = Leer(internacional, kAjena[i], FRACCION);
    // The friendship values are points, not percentages, and keep the file's number.
    reglas.fBonusAmistadAperturaRuta = Leer(internacional, "BONUS_AMISTAD_APERTURA_RUTA", TAL_CUAL);
    reglas.fBonusAmistadMejoraRuta = Leer(internacional, "BONUS_AMISTAD_MEJORA_RUTA", TAL_CUAL);
    reglas.fBonusAmistadTurnoRutaSimple = Leer(internacional, "BONUS_AMISTAD_TURNO_RUTA_SIMPLE", TAL_CUAL);
    reglas.fBonusAmistadTurnoRutaDoble = Leer(internacional, "BONUS_AMISTAD_TURNO_RUTA_DOBLE", TAL_CUAL);
    // Despite its key this one is kept as a plain share, without the added 1: 15 becomes 0.15, so
    // code that applies it must add the 1 itself if it needs a factor.
    reglas.fModificadorRutasMaritimas = Leer(internacional, "BONUS_RUTA_MARITIMA", FRACCION);
    return true;
}

#include "platform/Safeguards.h"
