// The child controls of the campaign's grid cells: made under the cell's parent, reporting to it under its
// id, active; null when the block or style is missing or the control cannot start.
#pragma once

#include <cstdint>

class CSBNode;
class CUIC;
class CUIC_Bitmap;
class CUIC_WrapText;
class StrHandle;
class svcMapaGestion;

/// A picture started from the block of that key; null without the key.
CUIC_Bitmap* CrearBitmapCelda(CUIC* pParent, const CSBNode& node, const char* pszClave);
/// A picture from the BITMAP style; null for an empty name or one that is no style.
CUIC_Bitmap* CrearBitmapDeEstilo(CUIC* pParent, const StrHandle& hEstilo);
/// A wrapped text started from the block of that key; null without the key.
CUIC_WrapText* CrearWrapTextCelda(CUIC* pParent, const CSBNode& node, const char* pszClave);
/// Kills the control when there is one and forgets it.
template <class T> void MatarHijo(T*& pControl)
{
    if (pControl != nullptr)
        pControl->Kill();
    pControl = nullptr;
}
/// The name when that BITMAP style exists, else the empty name.
StrHandle EstiloSiExiste(const StrHandle& hEstilo);
/// The text key of the province's name for a cell; a blank when the map does not know the province.
StrHandle NombreProvinciaCelda(const svcMapaGestion* pMapa, uint32_t uIDProvincia);
