// The campaign map's scene: the map objects the campaign numbers, made by the scene manager, their picking
// volumes in the campaign's ray picker, the camera and the sounds.
#include "app/SoundHooks.h"
#include "app/services/TreeAttachment.h"
#include "campaign/world/provinces/MallaProvincia.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/files/FileSystem.h"
#include "core/math/Matrix4.h"
#include "core/math/PickList.h"
#include "core/math/PickMesh.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/Camera.h"
#include "graphics/campaign/GrxFogOfWar.h"
#include "graphics/campaign/GrxMapBuilding.h"
#include "graphics/campaign/GrxMapFigure.h"
#include "graphics/campaign/GrxProvinceShape.h"
#include "graphics/environment/Environment.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "platform/Log.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxNode.h"

#include <algorithm>
#include <cfloat>

namespace
{
// Callers give fades in seconds and FadeAlpha takes milliseconds: 0.5 becomes 500.
constexpr float kMsPorSegundo = 1000.0f;

// The types CrearObjetoMapa may ask the scene for. The middle test relies on the values from
// province shape to fog of war being consecutive, so a type added between them is accepted as
// well.
bool EsTipoMapa(uint32_t uTipo)
{
    return uTipo == game::kGrxStaticModel || uTipo == game::kGrxAnimatedModel ||
           (uTipo >= game::kGrxProvinceShape && uTipo <= game::kGrxFogOfWar) || uTipo == game::kGrxBarChart;
}

/// A figure's picking volume: the figure model's bounds and first mesh, placed where the figure stands.
/// Figures of one model share the cached model, whose own matrix is that of the last one drawn, so the
/// volume takes the figure's position rather than the model's.
class CVolumenFigura final : public IPickAttachment, public IPickNode
{
public:
    // Takes a reference on the model, given back in the destructor. The figure is only pointed to,
    // which is why LiberarObjetoMapa must unregister the volume before releasing the object.
    CVolumenFigura(const game::CGrxModelObject* pFigura, CGrxNode* pModelo) : m_pFigura(pFigura), m_pModelo(pModelo)
    {
        m_pModelo->AddRef();
    }

    uint32_t AddRef() override { return ++m_uRefs; }
    uint32_t Release() override
    {
        // The volume deletes itself with its last reference; the private destructor keeps it off
        // the stack and away from a plain delete elsewhere.
        const uint32_t uRefs = --m_uRefs;
        if (uRefs == 0)
            delete this;
        return uRefs;
    }
    // Sphere and box are in the model's own space; GetPickWorldMatrix puts them on the map.
    Sphere GetPickSphere() const override { return *m_pModelo->GetLocalSphere(); }
    CAABB GetPickBox() const override
    {
        const SGrxLocalBox* pCaja = m_pModelo->GetLocalBox();
        return CAABB{pCaja->vMin, pCaja->vMax};
    }
    TMatrix4 GetPickWorldMatrix() const override
    {
        // The position is read at each call, so the volume follows a moving figure without being
        // registered again. The matrix is a translation only: a scale given through
        // SetEscalaObjeto does not enter it.
        const TVector3& pos = m_pFigura->GetPosition();
        TMatrix4 m;
        MatrixTranslation(m, pos.x, pos.y, pos.z);
        return m;
    }
    PickMesh* FindPickMesh() override { return BuildPickMesh(m_pModelo, m_pModelo); }

private:
    ~CVolumenFigura() override { m_pModelo->Release(); }

    const game::CGrxModelObject* m_pFigura; ///< outlived: the volume goes before its object
    CGrxNode* m_pModelo;
    // Starts at 1 for whoever creates it; RegistrarVolumen gives that reference back.
    uint32_t m_uRefs = 1;
};

// Packs a colour as opaque alpha, red, green, blue from the top byte down. Parts are clamped to 0
// to 1 and rounded: 0.5 gives 127.5 + 0.5 = 128, so (1, 0.5, 0) becomes 0xFFFF8000.
uint32_t ColorBytes(float r, float g, float b)
{
    const auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}
} // namespace

// Also null once the scene has gone, even for a number still in the map: the scene made the
// object, so the stored pointer must not be followed without it.
const CCampaignEngine::SObjetoMapa* CCampaignEngine::Objeto(uint32_t uObjeto) const
{
    const auto it = m_Objetos.find(uObjeto);
    return it != m_Objetos.end() && game::GetScene() != nullptr ? &it->second : nullptr;
}

game::CGrxModelObject* CCampaignEngine::GetObjetoMapa(uint32_t uObjeto) const
{
    const SObjetoMapa* pObjeto = Objeto(uObjeto);
    return pObjeto != nullptr ? pObjeto->pGrx : nullptr;
}

PickRecord* CCampaignEngine::GetVolumen(uint32_t uVolumen) const
{
    const auto it = m_Volumenes.find(uVolumen);
    return it != m_Volumenes.end() ? it->second.pRegistro : nullptr;
}

uint32_t CCampaignEngine::CrearObjetoMapa(uint32_t uTipo)
{
    // Routes are no model object and would fail the cast below, so they branch off first, though
    // their numbers share the range of the other map objects.
    if (uTipo == game::kGrxTradeRoutes)
        return CrearRutas();
    game::CGrxScene* pScene = game::GetScene();
    if (pScene == nullptr || !EsTipoMapa(uTipo))
        return 0;
    game::CGrxObject* pObjeto = pScene->CreateObject(static_cast<int32_t>(uTipo));
    auto* pModelo = dynamic_cast<game::CGrxModelObject*>(pObjeto);
    if (pModelo == nullptr)
    {
        // An object of an unexpected kind is handed back, or it would stay in the scene with no
        // number to release it by.
        if (pObjeto != nullptr)
            pScene->ReleaseObject(pObjeto);
        return 0;
    }
    // Objects show once loaded and placed, as their owners decide.
    pModelo->SetVisible(false);
    // The count starts at 1, so 0 can mean failure, and a released number is not handed out again
    // by the next creation.
    const uint32_t uID = m_uSiguienteObjeto++;
    m_Objetos[uID] = SObjetoMapa{pModelo, uTipo, 0.0f};
    return uID;
}

bool CCampaignEngine::CargarObjetoMapa(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle& hExtra1,
                                       const StrHandle& hExtra2, uint32_t /*uVariante*/)
{
    const SObjetoMapa* pObjeto = Objeto(uObjeto);
    if (pObjeto == nullptr || !hModelo)
        return false;
    game::CGrxModelObject* pGrx = pObjeto->pGrx;
    bool bOk = false;
    // The downcasts rest on the type stored by CrearObjetoMapa, so each case must name the class
    // the scene makes for that type.
    switch (pObjeto->uTipo)
    {
    case game::kGrxStaticModel:
        bOk = static_cast<game::CGrxStaticModel*>(pGrx)->Load(hModelo, kCacheFreeWhenUnused);
        break;
    case game::kGrxAnimatedModel:
        bOk = static_cast<game::CGrxAnimatedModel*>(pGrx)->Load(hModelo, kCacheFreeWhenUnused);
        break;
    case game::kGrxProvinceShape:
        bOk = static_cast<game::CGrxProvinceShape*>(pGrx)->Load(hModelo.Text(), hExtra1.Text(), hExtra2.Text());
        // A shape starts transparent; the province gives it its colour.
        pGrx->SetAlpha(1.0f);
        break;
    case game::kGrxMapFigure:
    case game::kGrxAnimatedMapFigure:
        // The second name is optional for a figure and goes as null when empty.
        bOk = static_cast<game::CGrxMapFigure*>(pGrx)->Load(hModelo.Text(), hExtra1 ? hExtra1.Text() : nullptr);
        break;
    case game::kGrxMapBuilding:
        bOk = static_cast<game::CGrxMapBuilding*>(pGrx)->Load(hModelo.Text(), true, kCacheFreeWhenUnused);
        break;
    case game::kGrxFogOfWar:
        bOk = static_cast<game::CGrxFogOfWar*>(pGrx)->LoadDefinition(hModelo);
        break;
    // A bar chart lands here, returns false and stays hidden; CargarBarras is what loads it.
    default:
        break;
    }
    // A loaded object shows; its owner hides what it must.
    pGrx->SetVisible(bOk);
    return bOk;
}

// Takes an object off the map in a fixed order: first its volumes, which read the object through a
// bare pointer, then the object itself. Routes are handled apart, after their segments' volumes
// have gone. An unknown number does nothing more.
void CCampaignEngine::LiberarObjetoMapa(uint32_t uObjeto)
{
    for (auto it = m_Volumenes.begin(); it != m_Volumenes.end();)
    {
        if (it->second.uObjeto == uObjeto)
        {
            m_RayPicker.UnregisterPickableNode(it->second.pRegistro);
            it = m_Volumenes.erase(it);
        }
        else
            ++it;
    }
    if (LiberarRutas(uObjeto))
        return;
    const auto it = m_Objetos.find(uObjeto);
    if (it == m_Objetos.end())
        return;
    game::CGrxScene* pScene = game::GetScene();
    // Copied because the entry is erased before the object is dealt with.
    const SObjetoMapa objeto = it->second;
    m_Objetos.erase(it);
    if (pScene == nullptr)
        return;
    // The fog reads its viewers until it goes: a shape it reads waits for it, hidden.
    if (objeto.uNiebla != 0 && m_Objetos.count(objeto.uNiebla) != 0)
    {
        objeto.pGrx->SetVisible(false);
        // With shape 5 attached to fog 9, releasing 5 only hides it and files it under 9;
        // releasing 9 later frees the fog and then shape 5. If 9 went first, 5 is freed at once.
        m_EsperanNiebla.emplace(objeto.uNiebla, objeto.pGrx);
        return;
    }
    pScene->ReleaseObject(objeto.pGrx);
    // Only a fog has shapes waiting under its number; for anything else the range is empty. They
    // are freed after the fog, which reads them up to its own release.
    const auto [desde, hasta] = m_EsperanNiebla.equal_range(uObjeto);
    for (auto itEspera = desde; itEspera != hasta; ++itEspera)
        pScene->ReleaseObject(itEspera->second);
    m_EsperanNiebla.erase(desde, hasta);
}

void CCampaignEngine::SetVisibleObjeto(uint32_t uObjeto, bool bVisible, float fFade)
{
    if (SetVisibleRutas(uObjeto, bVisible))
        return;
    game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto);
    if (pGrx == nullptr)
        return;
    // A province shape has a hidden state of its own, which changes at once even when the alpha
    // fades.
    if (auto* pForma = dynamic_cast<game::CGrxProvinceShape*>(pGrx))
        pForma->SetHidden(!bVisible);
    if (fFade <= 0.0f)
    {
        pGrx->SetVisible(bVisible);
        return;
    }
    // A fade keeps the object drawn and takes its alpha to the end value.
    if (bVisible && !pGrx->IsVisible())
    {
        // An object not yet drawn must start from nothing, or it would show at its old alpha for
        // an instant. One already visible fades from the alpha it has.
        pGrx->SetAlpha(0.0f);
        pGrx->SetVisible(true);
    }
    pGrx->FadeAlpha(bVisible ? 1.0f : 0.0f, fFade * kMsPorSegundo);
}

void CCampaignEngine::SetPosicionObjeto(uint32_t uObjeto, const TVector3& pos)
{
    if (game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto))
        pGrx->SetPosition(pos);
}

TVector3 CCampaignEngine::GetPosicionObjeto(uint32_t uObjeto) const
{
    const game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto);
    // An unknown object gives the origin, which a caller cannot tell from an object standing
    // there.
    return pGrx != nullptr ? pGrx->GetPosition() : TVector3{0.0f, 0.0f, 0.0f};
}

void CCampaignEngine::SetColorObjeto(uint32_t uObjeto, float r, float g, float b, uint32_t /*uMaterial*/)
{
    game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto);
    // A figure takes the colour as its owner's, in packed bytes; other objects take it as floats.
    // The cast of a null object gives null, so an unknown number falls through both branches.
    if (auto* pFigura = dynamic_cast<game::CGrxMapFigure*>(pGrx))
        pFigura->SetOwnerColour(ColorBytes(r, g, b));
    else if (pGrx != nullptr)
        pGrx->SetColourNow(r, g, b);
}

void CCampaignEngine::SetResaltadoObjeto(uint32_t uObjeto, bool bResaltado)
{
    game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto);
    if (auto* pFigura = dynamic_cast<game::CGrxMapFigure*>(pGrx))
        pFigura->SetHighlightLook(bResaltado);
    else if (auto* pEdificio = dynamic_cast<game::CGrxMapBuilding*>(pGrx))
        pEdificio->SetLayerVariant(bResaltado);
}

void CCampaignEngine::SetSeleccionadoObjeto(uint32_t uObjeto, bool bSeleccionado)
{
    game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto);
    if (auto* pFigura = dynamic_cast<game::CGrxMapFigure*>(pGrx))
    {
        if (bSeleccionado)
            pFigura->ShowSelector();
        else
            pFigura->HideSelector();
        // Only selecting an animated figure plays the animation; deselecting just hides the
        // selector.
        if (auto* pAnimada = dynamic_cast<game::CGrxAnimatedMapFigure*>(pFigura); pAnimada != nullptr && bSeleccionado)
            pAnimada->PlayResultAnimation(game::kFigureSelection);
    }
    else if (auto* pEdificio = dynamic_cast<game::CGrxMapBuilding*>(pGrx))
    {
        if (bSeleccionado)
            pEdificio->ShowSelector();
        else
            pEdificio->HideSelector();
    }
}

void CCampaignEngine::SetIndicadorObjeto(uint32_t uObjeto, uint32_t uIndicador, bool bActivo)
{
    game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto);
    // Limits the index before it becomes signed: 0xFFFFFFFF turns into 0x7FFFFFFF and not into -1.
    const auto iIndice = static_cast<int32_t>(std::min<uint32_t>(uIndicador, 0x7FFFFFFFu));
    if (auto* pFigura = dynamic_cast<game::CGrxMapFigure*>(pGrx))
        pFigura->ShowIcon(iIndice, bActivo);
    else if (auto* pEdificio = dynamic_cast<game::CGrxMapBuilding*>(pGrx))
        pEdificio->ShowIcon(iIndice, bActivo);
}

void CCampaignEngine::SetBarrasAnexionObjeto(uint32_t uObjeto, float fPrimera, float fSegunda)
{
    if (auto* pEdificio = dynamic_cast<game::CGrxMapBuilding*>(GetObjetoMapa(uObjeto)))
        pEdificio->SetAnnexationBars(fPrimera, fSegunda);
}

void CCampaignEngine::SetBarrasAsedioObjeto(uint32_t uObjeto, float fPrimera, float fSegunda,
                                            uint32_t uCuenta)
{
    if (auto* pEdificio = dynamic_cast<game::CGrxMapBuilding*>(GetObjetoMapa(uObjeto)))
    {
        pEdificio->SetSiegeBars(fPrimera, fSegunda);
        pEdificio->SetMilitiaCount(uCuenta);
    }
}

void CCampaignEngine::SetEscalaObjeto(uint32_t uObjeto, const TVector3& escala, bool bAmpliado)
{
    game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto);
    // The enlarged flag matters only to figures, whose hot spot it shows; buildings and static
    // models take the scale alone, and other kinds ignore the call.
    if (auto* pFigura = dynamic_cast<game::CGrxMapFigure*>(pGrx))
    {
        pFigura->SetScale(escala);
        pFigura->SetHotSpotShown(bAmpliado);
    }
    else if (auto* pEdificio = dynamic_cast<game::CGrxMapBuilding*>(pGrx))
        pEdificio->SetScale(escala);
    else if (auto* pEstatico = dynamic_cast<game::CGrxStaticModel*>(pGrx))
        pEstatico->SetScale(escala);
}

void CCampaignEngine::SetAlphaObjeto(uint32_t uObjeto, float fAlpha)
{
    if (game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto))
        pGrx->SetAlpha(fAlpha);
}

// Glides a figure to a place over the given seconds. Objects that are no figures, and durations of
// 0 or less, are put there at once.
void CCampaignEngine::MoverObjeto(uint32_t uObjeto, const TVector3& pos, float fSegundos)
{
    // Looked up again to reach the stored duration. Once the object below is not null this
    // iterator is valid too, as both searches use the same map.
    const auto it = m_Objetos.find(uObjeto);
    game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto);
    if (pGrx == nullptr)
        return;
    auto* pFigura = dynamic_cast<game::CGrxMapFigure*>(pGrx);
    if (pFigura == nullptr || fSegundos <= 0.0f)
    {
        // A duration left from an earlier glide is cleared before the position is set.
        if (pFigura != nullptr)
            pFigura->SetMoveDuration(0.0f);
        pGrx->SetPosition(pos);
        it->second.fMovimiento = 0.0f;
        return;
    }
    // MoveTo takes no time of its own, so the duration has to be set before it.
    pFigura->SetMoveDuration(fSegundos);
    pFigura->MoveTo(pos);
    it->second.fMovimiento = fSegundos;
}

float CCampaignEngine::GetDuracionMovimientoObjeto(uint32_t uObjeto) const
{
    const SObjetoMapa* pObjeto = Objeto(uObjeto);
    const auto* pFigura = pObjeto != nullptr ? dynamic_cast<const game::CGrxMapFigure*>(pObjeto->pGrx) : nullptr;
    // The stored duration is not cleared on arrival, so the figure's own state decides: after a
    // move of 2.5 seconds this gives 2.5 during the whole glide, not the time left, and 0
    // afterwards.
    return pFigura != nullptr && pFigura->IsGliding() ? pObjeto->fMovimiento : 0.0f;
}

// Flattens a province's shape onto the map plane and gives its outline box. False when the object
// is no loaded province or its mesh has no vertices; in the latter case the name and lists have
// already been overwritten.
bool CCampaignEngine::GetMallaProvincia(uint32_t uObjeto, SMallaProvincia& malla) const
{
    const SObjetoMapa* pObjeto = Objeto(uObjeto);
    auto* pForma = pObjeto != nullptr ? dynamic_cast<game::CGrxProvinceShape*>(pObjeto->pGrx) : nullptr;
    if (pForma == nullptr || pForma->GetNode() == nullptr)
        return false;
    // The shape's triangles in the shared model's space, which is the map's.
    PickMesh* pMalla = BuildPickMesh(pForma->GetShapesModel(), pForma->GetNode());
    if (pMalla == nullptr)
        return false;
    const std::vector<TVector3>& vertices = pMalla->GetVertices();
    malla.sNombre = pForma->GetNode()->GetName();
    malla.vVertices.clear();
    malla.vVertices.reserve(vertices.size());
    // The bounds start inverted, so the first vertex sets both the least and the greatest values.
    TVector2 vMin{FLT_MAX, FLT_MAX};
    TVector2 vMax{-FLT_MAX, -FLT_MAX};
    for (const TVector3& v : vertices)
    {
        // The map lies in x and z, so z becomes the second coordinate and the height is dropped.
        // Vertices keep their order, which lets the indices be copied unchanged.
        malla.vVertices.push_back(TVector2{v.x, v.z});
        vMin = TVector2{std::min(vMin.x, v.x), std::min(vMin.y, v.z)};
        vMax = TVector2{std::max(vMax.x, v.x), std::max(vMax.y, v.z)};
    }
    malla.vIndices = pMalla->GetIndices();
    // The vertices above are a reference into this mesh, so it is released only after the last
    // read from them.
    pMalla->Release();
    if (malla.vVertices.empty())
        return false;
    // For vertices from 10 to 40 in x and 5 to 25 in z, the origin is (10, 5) and the size (30,
    // 20).
    malla.vOrigen = vMin;
    malla.vTamano = TVector2{vMax.x - vMin.x, vMax.y - vMin.y};
    return true;
}

// Gives the centre and half size of the object's world box, turned into a box along the map's
// axes. The outputs are untouched when it returns false, as with an object that has no node.
bool CCampaignEngine::GetCajaObjeto(uint32_t uObjeto, TVector3& centro, TVector3& semitamano) const
{
    const SObjetoMapa* pObjeto = Objeto(uObjeto);
    CGrxNode* pNodo = pObjeto != nullptr ? pObjeto->pGrx->GetNode() : nullptr;
    if (pNodo == nullptr)
        return false;
    const COBB* pCaja = pNodo->GetWorldBox();
    if (pCaja == nullptr)
        return false;
    // The axes of a map object stay those of the map: the box's extent along x, y and z.
    centro = pCaja->m_vCentre;
    TVector3 e{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        const TVector3& a = pCaja->m_vAxis[i];
        // Each axis adds its share to every direction, taken as absolute so that a reversed axis
        // does not subtract: an extent of 4 along (0.6, 0, 0.8) adds 2.4 to x and 3.2 to z.
        e.x += std::abs(a.x) * pCaja->m_fExtent[i];
        e.y += std::abs(a.y) * pCaja->m_fExtent[i];
        e.z += std::abs(a.z) * pCaja->m_fExtent[i];
    }
    semitamano = e;
    return true;
}

void CCampaignEngine::AdjuntarANiebla(uint32_t uNiebla, uint32_t uObjeto)
{
    auto* pNiebla = dynamic_cast<game::CGrxFogOfWar*>(GetObjetoMapa(uNiebla));
    auto* pForma = dynamic_cast<game::CGrxProvinceShape*>(GetObjetoMapa(uObjeto));
    // A shape joins one fog at most; later calls for it are ignored. Both objects were found
    // above, so the bracket access adds no entry.
    if (pNiebla == nullptr || pForma == nullptr || m_Objetos[uObjeto].uNiebla != 0)
        return;
    pNiebla->AddViewer(pForma);
    // This number is what makes LiberarObjetoMapa hold the shape back while the fog exists.
    m_Objetos[uObjeto].uNiebla = uNiebla;
}

// Makes an object pickable and numbers the volume. The object must have its node already, so a
// call before loading returns 0. uTipo and uID travel with the record for whoever reads the pick.
uint32_t CCampaignEngine::RegistrarVolumen(uint32_t uObjeto, uint32_t uTipo, uint32_t uID)
{
    game::CGrxModelObject* pGrx = GetObjetoMapa(uObjeto);
    CGrxNode* pNodo = pGrx != nullptr ? pGrx->GetNode() : nullptr;
    if (pNodo == nullptr)
        return 0;
    PickRecord* pRegistro = nullptr;
    if (dynamic_cast<game::CGrxProvinceShape*>(pGrx) != nullptr)
        pRegistro = m_RayPicker.RegisterPickableNode(pNodo, uTipo, uID, 0);
    else
    {
        auto* pVolumen = new CVolumenFigura(pGrx, pNodo);
        pRegistro = m_RayPicker.RegisterPickSource(pVolumen, pVolumen, uTipo, uID, 0);
        // Gives back the creator's reference, leaving the volume's life to the picker's
        // references.
        pVolumen->Release();
    }
    if (pRegistro == nullptr)
        return 0;
    const uint32_t uVolumen = m_uSiguienteVolumen++;
    // The object's number is kept so that LiberarObjetoMapa can find the volumes that depend on
    // it.
    m_Volumenes[uVolumen] = SVolumenMapa{pRegistro, uObjeto};
    return uVolumen;
}

void CCampaignEngine::QuitarVolumen(uint32_t uVolumen)
{
    const auto it = m_Volumenes.find(uVolumen);
    if (it == m_Volumenes.end())
        return;
    m_RayPicker.UnregisterPickableNode(it->second.pRegistro);
    m_Volumenes.erase(it);
}

void CCampaignEngine::SetVolumenSeleccionable(uint32_t uVolumen, bool bSeleccionable)
{
    if (PickRecord* pRegistro = GetVolumen(uVolumen))
        pRegistro->m_bEnabled = bSeleccionable ? 1 : 0;
}

void CCampaignEngine::SetDistanciasEntorno(float fCerca, float fLejos)
{
    if (!game::IsEnvironmentInitialised())
        return;
    // Works on a copy of the current environment, so everything but the two planes is applied
    // again as it was.
    SEnvironmentRecord entorno = game::GetCurrentEnvironment();
    entorno.m_fNear = fCerca;
    entorno.m_fFar = fLejos;
    game::ApplyEnvironmentSettings(entorno);
}

void CCampaignEngine::ViajarCamara(const TVector3& destino, uint32_t uTiempo)
{
    if (game::ICamera* pCamara = Camera())
        pCamara->GoTo(TVector2{destino.x, destino.z}, uTiempo);
}

void CCampaignEngine::CentrarCamara(const TVector3& destino)
{
    if (game::ICamera* pCamara = Camera())
        pCamara->CenterOn(TVector2{destino.x, destino.z});
}

bool CCampaignEngine::CargarCamara(const StrHandle& hNombre)
{
    game::ICamera* pCamara = Camera();
    if (pCamara == nullptr || !hNombre)
        return false;
    CSBNode definicion;
    // The file is read before the camera is touched, so one that cannot be read leaves the present
    // definition in force.
    if (!definicion.LoadFile(hNombre))
    {
        platform::LogLine(std::string("campaign engine: the camera description \"") + hNombre.Text() +
                          "\" cannot be read");
        return false;
    }
    pCamara->ReadDefinition(definicion);
    return true;
}

void CCampaignEngine::PlaySound(const StrHandle& hSonido)
{
    // Without a sound manager, or with an empty name, the call is silently skipped.
    if (ISoundManagerHooks* pSound = GetSoundManagerHooks(); pSound != nullptr && hSonido)
        pSound->PlaySound(hSonido, 1.0f);
}

#include "platform/Safeguards.h"
