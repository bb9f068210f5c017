// SFiguraMapa: making and releasing a map figure through the campaign engine.
#include "campaign/world/map/FiguraMapa.h"

#include "campaign/turn/logic/CampaignEngine.h"

// Wraps the engine's object and picking volume so that callers need not ask whether there is
// anything to draw. Crear fills the two identifiers, the setters pass values on to the engine only
// while an object exists, and Destruir gives both back. Success therefore does not promise a
// figure: Existe() tells.
bool SFiguraMapa::Crear(ICampaignEngine* pMotor, uint32_t uTipo, const StrHandle& hModelo,
                        const StrHandle& hExtra1, const StrHandle& hExtra2, uint32_t uVariante,
                        uint32_t uTipoVolumen, uint32_t uID)
{
    // Must run before pEngine is replaced, because an earlier figure has to go back to the engine
    // that made it.
    Destruir();
    pEngine = pMotor;
    if (pEngine == nullptr)
        return true;
    uObjeto = pEngine->CrearObjetoMapa(uTipo);
    if (uObjeto == 0)
        return true; // an engine without a scene: no figure
    if (!pEngine->CargarObjetoMapa(uObjeto, hModelo, hExtra1, hExtra2, uVariante))
    {
        // No volume is registered yet, so only the object is released.
        Destruir();
        return false;
    }
    // Registered after the load, so a failed model never leaves a volume behind.
    if (uTipoVolumen != kSinVolumen)
        uVolumen = pEngine->RegistrarVolumen(uObjeto, uTipoVolumen, uID);
    return true;
}

// Releases the volume before the object it was registered for. Zeroing both identifiers makes a
// second call harmless.
void SFiguraMapa::Destruir()
{
    if (pEngine != nullptr)
    {
        if (uVolumen != 0)
            pEngine->QuitarVolumen(uVolumen);
        if (uObjeto != 0)
            pEngine->LiberarObjetoMapa(uObjeto);
    }
    uVolumen = 0;
    uObjeto = 0;
}

void SFiguraMapa::SetVisible(bool bVisible, float fFade) const
{
    // Crear sets uObjeto only when it has an engine, so this one test also covers pEngine here and
    // in the other setters.
    if (Existe())
        pEngine->SetVisibleObjeto(uObjeto, bVisible, fFade);
}

void SFiguraMapa::SetVisibleYSeleccionable(bool bVisible) const
{
    SetVisible(bVisible);
    // A figure made with kSinVolumen is still shown or hidden; only the picking part is skipped.
    if (Existe() && uVolumen != 0)
        pEngine->SetVolumenSeleccionable(uVolumen, bVisible);
}

void SFiguraMapa::SetPosicion(const TVector3& pos) const
{
    if (Existe())
        pEngine->SetPosicionObjeto(uObjeto, pos);
}

TVector3 SFiguraMapa::GetPosicion() const
{
    // An absent figure gives the origin, which looks the same as a figure standing there.
    return Existe() ? pEngine->GetPosicionObjeto(uObjeto) : TVector3{0.0f, 0.0f, 0.0f};
}

void SFiguraMapa::SetEscala(const TVector3& escala, bool bAmpliado) const
{
    if (Existe())
        pEngine->SetEscalaObjeto(uObjeto, escala, bAmpliado);
}

void SFiguraMapa::SetResaltado(bool b) const
{
    if (Existe())
        pEngine->SetResaltadoObjeto(uObjeto, b);
}

void SFiguraMapa::SetSeleccionado(bool b) const
{
    if (Existe())
        pEngine->SetSeleccionadoObjeto(uObjeto, b);
}

void SFiguraMapa::SetIndicador(uint32_t uIndicador, bool b) const
{
    if (Existe())
        pEngine->SetIndicadorObjeto(uObjeto, uIndicador, b);
}

void SFiguraMapa::SetBarrasAnexion(float fPrimera, float fSegunda) const
{
    if (Existe())
        pEngine->SetBarrasAnexionObjeto(uObjeto, fPrimera, fSegunda);
}

void SFiguraMapa::SetBarrasAsedio(float fPrimera, float fSegunda, uint32_t uCuenta) const
{
    if (Existe())
        pEngine->SetBarrasAsedioObjeto(uObjeto, fPrimera, fSegunda, uCuenta);
}

void SFiguraMapa::SetColor(float r, float g, float b, uint32_t uMaterial) const
{
    if (Existe())
        pEngine->SetColorObjeto(uObjeto, r, g, b, uMaterial);
}
