// Registration of the UI framework with the object factory and the shell.
#include "ui/framework/UIFramework.h"

#include "app/SubsystemServices.h"
#include "app/frontend/InterfaceDefs.h"
#include "app/plugins/ControlInterfaceHooks.h"
#include "app/plugins/Plugins.h"
#include "app/procs/LoadingScreen.h"
#include "core/procs/ObjectFactory.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/controls/UIC_Flecha.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/controls/UIC_OpcionGrafica.h"
#include "ui/framework/controls/UIC_OpcionTexto.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/controls/UIC_Spin.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/scripting/UIC_VideoSecuencia.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/LoadingScreenControls.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIWidgets.h"

#include <memory>
#include <new>
#include <string>

namespace
{
// Plugs the interface library into the shell. RegisterUIFramework stores the ports, gives the
// object factory a creator for each control key, pairs style kinds with their readers and fills
// the plugin table with the small adapters defined here; the shell then reaches the library
// through that table. The style tables are plugged in by a separate call, and
// UnregisterUIFramework empties the table again. The ports live in this one variable, which the
// rest of the library reads through GetUIPorts.
SUIPorts g_Ports;

/// The style tables exist for the whole run; shutdown empties them once.
class CUIStyleTables final : public IUIStyleTables
{
public:
    void SetReady() override { m_bReady = true; }
    bool IsReady() override { return m_bReady; }
    void Clear() override
    {
        // Only the styles that were read are emptied; the readers stay registered until
        // UnregisterUIFramework.
        ClearUIStyles();
        m_bReady = false;
    }

private:
    bool m_bReady = false;
};

// Ties a style kind to a maker of its record and a reader that fills it. The reader is a template
// argument, so neither lambda needs a capture, and a reader written for another record type does
// not compile.
template <class TRecord, bool (*Read)(const CSBNode&, TRecord&)> void RegisterStyle(uint32_t uKind)
{
    RegisterUIStyleReader(
        uKind, []() -> std::unique_ptr<CUIC::sUICInitParams> { return std::make_unique<TRecord>(); },
        [](const CSBNode& node, CUIC::sUICInitParams& params)
        {
            // The reader is handed the base type. If the record belongs to another kind, the cast
            // gives null and the read fails, instead of writing fields the record does not have.
            auto* pRecord = dynamic_cast<TRecord*>(&params);
            return pRecord != nullptr && Read(node, *pRecord);
        });
}

CProc* CreateServiceHook(CProc* pOwner)
{
    return CreateControlInterfaces(pOwner);
}

// The shell logs each step of start-up and shutdown; these adapters add the interface's steps.
bool LoadDefsHook(const StrHandle& hFile)
{
    // Only a successful load is logged; a failure goes back to the caller without a line from
    // here.
    if (!LoadInterfaceDefs(hFile))
        return false;
    platform::LogLine(std::string("interface definitions: \"") + hFile.Text() + "\" loaded");
    return true;
}

void DestroyServiceHook()
{
    // The tree may have freed the service proc with its parent's subtree already; the step counts all the
    // same.
    DestroyControlInterfaces();
    platform::LogLine("shutdown: interface service");
}

ILoadingScreenControls* CreateLoadingControls()
{
    // Running out of memory gives null instead of an exception. The caller takes over the new
    // object.
    return new (std::nothrow) CLoadingScreenControls();
}
} // namespace

void SetUIPorts(const SUIPorts& ports)
{
    // The whole set is copied, so the caller's structure may go afterwards. What its members point
    // to is not copied and has to outlive their use.
    g_Ports = ports;
}

const SUIPorts& GetUIPorts()
{
    // This refers to the live variable, not a snapshot: a reference kept by a caller shows the new
    // ports after the next SetUIPorts.
    return g_Ports;
}

void RegisterUIFrameworkCreators()
{
    // The key is the text by which the factory is asked for this class, so changing one breaks
    // whatever names it. Only the creator's address is handed over; no control is built here.
    CObjectFactory::RegisterCreator("UIC_BITMAP", &CreateProcOf<CUIC_Bitmap>);
    CObjectFactory::RegisterCreator("UIC_TEXT", &CreateProcOf<CUIC_Text>);
    CObjectFactory::RegisterCreator("UI_GENERICO", &CreateProcOf<CUIGenerico>);
    CObjectFactory::RegisterCreator("CONTROL_INTERFACES", &CreateProcOf<CControlInterfaces>);
    // The record, its reader and the style kind must belong together. The compiler checks the
    // first two against each other, but a wrong kind would go unnoticed.
    RegisterStyle<CUIC_Bitmap::sUICBitmapInitParams, &ReadBitmapParams>(UI_STYLE_BITMAP);
    RegisterStyle<CUIC_Text::sUICTextInitParams, &ReadTextParams>(UI_STYLE_TEXT);
    // This control gets a creator but no style reader here, as do several below, such as the list
    // boxes and the check box.
    CObjectFactory::RegisterCreator("UIC_IMAGENTILEABLE", &CreateProcOf<CUIC_ImagenTileable>);
    CObjectFactory::RegisterCreator("UIC_BARRAPORCENTAJE", &CreateProcOf<CUIC_BarraPorcentaje>);
    CObjectFactory::RegisterCreator("UIC_SLIDER", &CreateProcOf<CUIC_Slider>);
    RegisterStyle<CUIC_Slider::sUICSliderInitParams, &ReadSliderParams>(UI_STYLE_SLIDER);
    CObjectFactory::RegisterCreator("UIC_LISTBOX", &CreateProcOf<CUIC_ListBox>);
    CObjectFactory::RegisterCreator("UIC_LISTBOXTEXT", &CreateProcOf<CUIC_ListBoxText>);
    CObjectFactory::RegisterCreator("UIC_WRAPTEXT", &CreateProcOf<CUIC_WrapText>);
    RegisterStyle<CUIC_WrapText::sUICWrapTextInitParams, &ReadWrapTextParams>(UI_STYLE_WRAP_TEXT);
    CObjectFactory::RegisterCreator("UIC_TOOLTIP", &CreateProcOf<CUIC_ToolTip>);
    CObjectFactory::RegisterCreator("UIC_ZONASENSIBLE", &CreateProcOf<CUIC_ZonaSensible>);
    CObjectFactory::RegisterCreator("UIC_SOUND", &CreateProcOf<CUIC_Sound>);
    CObjectFactory::RegisterCreator("UIC_TECLA", &CreateProcOf<CUIC_Tecla>);
    // A graphic button is a text button whose block gives pictures.
    CObjectFactory::RegisterCreator("UIC_BOTONTEXTO", &CreateProcOf<CUIC_BotonTexto>);
    // Both button keys build the same class, so a change to CUIC_BotonTexto affects graphic
    // buttons too.
    CObjectFactory::RegisterCreator("UIC_BOTONGRAFICO", &CreateProcOf<CUIC_BotonTexto>);
    CObjectFactory::RegisterCreator("UIC_BOTONINTERMITENTE", &CreateProcOf<CUIC_BotonIntermitente>);
    CObjectFactory::RegisterCreator("UIC_CHECKBOX", &CreateProcOf<CUIC_CheckBox>);
    RegisterStyle<CUIC_BotonTexto::sUICBotonTextoInitParams, &ReadBotonTextoParams>(UI_STYLE_BTNTEXTO);
    // Although the class is shared, graphic buttons have a style kind of their own, with a
    // separate record and reader.
    RegisterStyle<sUICBotonGraficoInitParams, &ReadBotonGraficoParams>(UI_STYLE_BTNGRAFICO);
    RegisterStyle<CUIC_ToolTip::sUICToolTipInitParams, &ReadToolTipParams>(UI_STYLE_TOOLTIP);
    CObjectFactory::RegisterCreator("UIC_VIDEO", &CreateProcOf<CUIC_Video>);
    CObjectFactory::RegisterCreator("UIC_VIDEOSECUENCIA", &CreateProcOf<CUIC_VideoSecuencia>);
    CObjectFactory::RegisterCreator("UI_GAME_VIDEO_SEQUENCER", &CreateProcOf<CUI_LUAVideoSequencer>);
    CObjectFactory::RegisterCreator("UIC_VENTANA", &CreateProcOf<CUIC_Ventana>);
    CObjectFactory::RegisterCreator("UIC_DIALOGO", &CreateProcOf<CUIC_Dialogo>);
    CObjectFactory::RegisterCreator("UIC_MESSAGEBOX", &CreateProcOf<CUIC_MessageBox>);
    CObjectFactory::RegisterCreator("UIC_GESTORMENUS", &CreateProcOf<CUIC_GestorMenus>);
    RegisterStyle<CUIC_MessageBox::sUICMessageBoxInitParams, &ReadMessageBoxParams>(UI_STYLE_MESSAGEBOX);
    RegisterStyle<CUIC_Ventana::sUICVentanaInitParams, &ReadVentanaParams>(UI_STYLE_VENTANA);
    RegisterStyle<CUIC_Dialogo::sUICDialogoInitParams, &ReadDialogoParams>(UI_STYLE_DIALOGO);
    CObjectFactory::RegisterCreator("UIC_OPCIONGRAFICA", &CreateProcOf<CUIC_OpcionGrafica>);
    CObjectFactory::RegisterCreator("UIC_OPCIONTEXTO", &CreateProcOf<CUIC_OpcionTexto>);
    CObjectFactory::RegisterCreator("UIC_EDITBOX", &CreateProcOf<CUIC_EditBox>);
    CObjectFactory::RegisterCreator("UIC_SPIN", &CreateProcOf<CUIC_Spin>);
    CObjectFactory::RegisterCreator("UIC_VISORMATRIZCTRLS", &CreateProcOf<CUIC_VisorMatrizCtrls>);
    CObjectFactory::RegisterCreator("UIC_FLECHA", &CreateProcOf<CUIC_Flecha>);
    // The widgets add their own keys to the same factory, so this one call covers both sets.
    RegisterUIWidgetCreators();
}

void RegisterUIFramework(SPlugins& plugins, const SUIPorts& ports)
{
    // The ports go in first, so whatever runs through the creators and hooks installed below
    // already finds them.
    SetUIPorts(ports);
    RegisterUIFrameworkCreators();
    plugins.controlInterfaces.pfnCreateControlInterfaces = &CreateServiceHook;
    plugins.controlInterfaces.pfnDestroyControlInterfaces = &DestroyServiceHook;
    // Unloading goes straight to the library's function. Unlike loading and destroying, it has no
    // adapter here and so no log line from one.
    plugins.controlInterfaces.pfnUnloadInterfaceDefs = &UnloadInterfaceDefs;
    plugins.pfnLoadInterfaceDefs = &LoadDefsHook;
    plugins.pfnCreateLoadingScreenControls = &CreateLoadingControls;
}

void RegisterUIStyleTables(SPlugins& plugins)
{
    // A static object keeps the pointer in the plugin table valid after this function returns. A
    // second call installs the same object, with its ready flag as it was.
    static CUIStyleTables s_Tables;
    plugins.pUIStyleTables = &s_Tables;
}

void UnregisterUIFramework(SPlugins& plugins)
{
    // Default ports replace the installed ones, so the library keeps no pointers from a caller
    // whose objects may be about to go.
    SetUIPorts(SUIPorts());
    // Replacing the whole structure resets the create, destroy and unload hooks together, along
    // with any hook added to it later.
    plugins.controlInterfaces = SControlInterfaceHooks();
    plugins.pfnLoadInterfaceDefs = nullptr;
    plugins.pfnCreateLoadingScreenControls = nullptr;
    plugins.pUIStyleTables = nullptr;
    // Readers and loaded styles are stored apart, so each needs its own call. Nothing here removes
    // the factory's creators, which stay registered.
    ClearUIStyleReaders();
    ClearUIStyles();
}

#include "platform/Safeguards.h"
