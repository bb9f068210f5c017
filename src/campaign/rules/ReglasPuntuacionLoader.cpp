// The scoring rules file: points for holding, conquering, quests and ranking places, and the victory
// types with the score each needs. Every key is required.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/rules/ReglasLectura.h"

namespace
{
// A place left out of the section scores 0. The result is true in every case, so it tells the
// caller nothing about missing places.
bool LeerRanking(const CSBNode& bloque, CEvaluadorReglas::TReglasPuntuacion::TPuntosRanking& puntos)
{
    puntos.uPrimero = ReadRuleUnsigned(bloque, "PRIMERO", 0);
    puntos.uSegundo = ReadRuleUnsigned(bloque, "SEGUNDO", 0);
    puntos.uTercero = ReadRuleUnsigned(bloque, "TERCERO", 0);
    return true;
}
} // namespace

// Values are written straight into m_ReglasPuntuacion as they are read, so when a later key is
// missing and the load returns false, the earlier ones have already been replaced.
bool CEvaluadorReglas::LoadReglasPuntuacion(const StrHandle& hFile)
{
    CSBNode root;
    if (!LoadRuleFile(hFile, root))
        return false;
    TReglasPuntuacion& reglas = m_ReglasPuntuacion;
    // Each row ties a key to the field it fills, so a new required score needs one more row and no
    // more code.
    const struct
    {
        const char* pszClave;
        uint32_t* puCampo;
    } kPuntos[] = {
        {"PUNTOS_CONSERVAR_CAPITAL", &reglas.uPuntosConservarCapital},
        {"PUNTOS_CONSERVAR_PROVINCIAS", &reglas.uPuntosConservarProvincias},
        {"PUNTOS_DOMINAR_CAPITAL_IMPERIAL", &reglas.uPuntosDominarCapitalImperial},
        {"PUNTOS_DOMINAR_TERRITORIO_IMPERIAL", &reglas.uPuntosDominarTerritorioImperial},
        {"PUNTOS_DOMINAR_CAPITAL_NEUTRAL", &reglas.uPuntosDominarCapitalNeutral},
        {"PUNTOS_DOMINAR_TERRITORIO_NEUTRAL", &reglas.uPuntosDominarTerritorioNeutral},
        {"PUNTOS_QUEST_REALIZADO", &reglas.uPuntosQuestRealizado},
    };
    for (const auto& clave : kPuntos)
    {
        // The presence test comes first because the reader's fallback of 0 would make an absent
        // key look like a score of 0. A key written as 0 is accepted.
        if (!root.HasKey(clave.pszClave))
            return FaltaSeccion(clave.pszClave);
        *clave.puCampo = ReadRuleUnsigned(root, clave.pszClave, 0);
    }
    const struct
    {
        const char* pszClave;
        TReglasPuntuacion::TPuntosRanking* pRanking;
    } kRankings[] = {
        {"PUNTOS_BANDERAS_CAPTURADAS", &reglas.uPuntosBanderasCapturadas},
        {"PUNTOS_PODER_MILITAR", &reglas.uPuntosPoderMilitar},
        {"PUNTOS_PODER_ECONOMICO", &reglas.uPuntosPoderEconomico},
    };
    for (const auto& ranking : kRankings)
    {
        // Only the section itself is required here; its three places are not checked one by one.
        if (!root.HasKey(ranking.pszClave))
            return FaltaSeccion(ranking.pszClave);
        LeerRanking(RuleSection(root, ranking.pszClave), *ranking.pRanking);
    }

    const CSBNode tipos = RuleSection(root, "TIPOS_VICTORIA");
    if (tipos.IsEmpty())
        return FaltaSeccion("TIPOS_VICTORIA");
    // Without this, loading again would keep the old types, since inserting a score already
    // present does not replace it. It comes after the section check, so a file without victory
    // types leaves the old set alone.
    reglas.tiposVictoria.clear();
    const CSBNode puntuaciones = RuleSection(tipos, "PUNTUACIONES");
    const CSBNode cabeceras = RuleSection(tipos, "TEXTOS_CABECERA");
    const CSBNode descripciones = RuleSection(tipos, "TEXTOS_DESCRIPCION");
    // The scores decide how many types exist: texts beyond their count are never read, and an
    // empty score list gives no types yet still loads successfully.
    const uint32_t uTipos = puntuaciones.GetCount();
    for (uint32_t i = 0; i < uTipos; ++i)
    {
        // A shorter text list gives empty texts; a repeated minimum score keeps the first type.
        TReglasPuntuacion::TTipoVictoria tipo;
        tipo.uPuntuacionMinima = RuleNodeUnsigned(puntuaciones.GetChildAt(i), 0);
        tipo.sTextoCabecera = RuleNodeText(cabeceras.GetChildAt(i));
        tipo.sTextoDescripcion = RuleNodeText(descripciones.GetChildAt(i));
        reglas.tiposVictoria.insert(std::move(tipo));
    }
    return true;
}

#include "platform/Safeguards.h"
