// The sections of the technology and building rule files in reading order, with each section's value
// keys and the record field each fills. The battle set-up reads its technology bonuses through the same
// table.
#pragma once

#include <cstdint>

class CSBNode;
struct TReglaConstruccion;
struct TReglaTecnologia;

/// One value key: an unsigned integer or a float, at that byte offset of the record.
struct SCampoRegla
{
    const char* pszClave;
    bool bEntero;
    uint32_t uOffset;
};

/// One section key and its value keys; a section without fields stands in the order but has no rule.
struct SSeccionRegla
{
    const char* pszSeccion;
    uint32_t uCampos;
    SCampoRegla aCampos[5];
};

inline constexpr uint32_t kNumSeccionesTecnologias = 27;
inline constexpr uint32_t kNumSeccionesConstrucciones = 24;
extern const SSeccionRegla kSeccionesTecnologias[kNumSeccionesTecnologias];
extern const SSeccionRegla kSeccionesConstrucciones[kNumSeccionesConstrucciones];

/// The row of a section key, or null.
const SSeccionRegla* FindSeccionTecnologia(const char* pszSeccion);
/// The field of a value key in a row, or null.
const SCampoRegla* FindCampo(const SSeccionRegla& seccion, const char* pszClave);

/// The entry reader: false when the file has no block of the section, leaving the record untouched;
/// otherwise the record takes the section key and the section's values, and the result is true.
bool LeerSeccionRegla(const CSBNode& root, const SSeccionRegla& seccion, TReglaTecnologia& regla);
bool LeerSeccionRegla(const CSBNode& root, const SSeccionRegla& seccion, TReglaConstruccion& regla);
/// The field's value in the section (0 when missing or not a number), as a float whatever it is stored as.
float LeerCampoComoFloat(const CSBNode& seccion, const SCampoRegla& campo);
