// Child controls shared by the army and ship cells.
#include "campaign_screens/cells/CeldasHijos.h"

#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIChildCreation.h"

#include "platform/Safeguards.h"

namespace
{
// Creates pictures and wrapped texts for grid cells, either from a block of the cell's definition
// or from a named style, and supplies the style and province names they show. Each creator checks
// its input, makes the control and hands it to Activo.
constexpr uint32_t kEstiloBitmap = 0;

// Lets null through, so a creator can wrap its result directly, even when the control was not made
// or the cast to its type failed.
template <class T> T* Activo(T* pControl)
{
    if (pControl != nullptr)
        pControl->SetActive(true);
    return pControl;
}
} // namespace

CUIC_Bitmap* CrearBitmapCelda(CUIC* pParent, const CSBNode& node, const char* pszClave)
{
    if (pParent == nullptr || !node.HasKey(pszClave))
        return nullptr;
    return Activo(dynamic_cast<CUIC_Bitmap*>(
        CreateChildControl("UIC_BITMAP", pParent, node.GetChild(pszClave), pParent->m_uFliID)));
}

CUIC_Bitmap* CrearBitmapDeEstilo(CUIC* pParent, const StrHandle& hEstilo)
{
    CUIC_Bitmap::sUICBitmapInitParams params;
    if (pParent == nullptr || hEstilo.Text()[0] == '\0' || !CopyUIStyle(kEstiloBitmap, hEstilo, params))
        return nullptr;
    return Activo(CreateChildBitmap("UIC_BITMAP", pParent, params, pParent->m_uFliID));
}

CUIC_WrapText* CrearWrapTextCelda(CUIC* pParent, const CSBNode& node, const char* pszClave)
{
    if (pParent == nullptr || !node.HasKey(pszClave))
        return nullptr;
    return Activo(dynamic_cast<CUIC_WrapText*>(
        CreateChildControl("UIC_WRAPTEXT", pParent, node.GetChild(pszClave), pParent->m_uFliID)));
}

StrHandle EstiloSiExiste(const StrHandle& hEstilo)
{
    // An empty handle tells the caller that there is no picture to make; CrearBitmapDeEstilo also
    // returns null for an empty name.
    return hEstilo.Text()[0] != '\0' && UIStyleExists(kEstiloBitmap, hEstilo) ? hEstilo : StrHandle();
}

StrHandle NombreProvinciaCelda(const svcMapaGestion* pMapa, uint32_t uIDProvincia)
{
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(uIDProvincia) : nullptr;
    const StrHandle hNombre = pProvincia != nullptr ? pProvincia->GetNombre() : StrHandle();
    // A missing map, province or name and an empty name all end in the same single space.
    return hNombre && hNombre.Text()[0] != '\0' ? hNombre : StrHandle(" ");
}
