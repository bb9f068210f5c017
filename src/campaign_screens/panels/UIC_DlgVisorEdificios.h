// CUIC_DlgVisorEdificios: the province buildings viewer 'DLED' of the contents panel. Only its fill is
// declared here; the viewer's groups, era tabs and icons are the map screen's to build.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

class CProvincia;

class CUIC_DlgVisorEdificios : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGVISOREDIFICIOS";

    explicit CUIC_DlgVisorEdificios(CProc* pParent) : CUIC_Dialogo(pParent) {}

    /// Shows the province's buildings as the player sees them; false when they could not be shown. Stands
    /// in, showing nothing and failing, until the viewer is built.
    virtual bool Show(uint32_t /*uIDJugador*/, CProvincia* /*pProvincia*/) { return false; }
};
