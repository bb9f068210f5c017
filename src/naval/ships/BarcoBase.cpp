// The ship proc: its start from the campaign ship and its definition, its step, and its end.
#include "naval/ships/BarcoBase.h"

#include "audio/SoundManager.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/math/Angles.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/RayPicker.h"
#include "graphics/environment/OceanStrip.h"
#include "graphics/objects/GrxShip.h"
#include "graphics/scene/GrxScene.h"
#include "naval/combat/CombateNaval.h"
#include "naval/physics/FisicaNaval.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/GestorBarcos.h"
#include "naval/ships/PickCascoBarco.h"
#include "platform/Log.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/Safeguards.h"

namespace
{
/// The graphic object's sails model, which plays the sail animations.
constexpr uint32_t kModeloVelas = 2;

void Log(const std::string& sTexto)
{
    platform::LogLine("ship: " + sTexto);
}

// A full value of zero or less gives 0 instead of a division by zero, so a ship whose type was
// never filled in rates as 0.
float Fraccion(float fActual, float fCompleto)
{
    return fCompleto > 0.0f ? fActual / fCompleto : 0.0f;
}

/// Into [0, 2 pi).
float UnaVuelta(float fAngulo)
{
    constexpr float kVuelta = 2.0f * std::numbers::pi_v<float>;
    fAngulo = std::fmod(fAngulo, kVuelta);
    // fmod keeps the sign of its argument, so a negative remainder needs one more turn.
    return fAngulo < 0.0f ? fAngulo + kVuelta : fAngulo;
}
} // namespace

// The services are looked up once, here. A tree may lack some of them, which is why the pointers
// are tested before use. The cone service only gets its links now; Start initialises it once there
// is a ship to draw for.
CBarcoBase::CBarcoBase(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pGestorBarcos = pTree->FindService<svcGestorBarcos>();
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pDefBarcos = pTree->FindService<svcDefBarcos>();
        m_pPicker = pTree->FindService<CRayPicker>();
        m_pCombate = pTree->FindService<svcCombateNaval>();
        m_pMapaNaval = pTree->FindService<svcMapaNaval>();
    }
    m_svcConoDisparo.SetBarco(this);
    m_svcConoDisparo.SetModelo(&m_ModeloCanyones);
}

// The ship leaves the manager here and not in Stop, so a stopped ship can still be found by its
// number until it is destroyed. A number of 0 means it has none to remove.
CBarcoBase::~CBarcoBase()
{
    SoltarCasco();
    if (m_pGestorBarcos != nullptr && m_svcDatosBarco.m_uIDBarco != 0)
        m_pGestorBarcos->RemoveBarco(m_svcDatosBarco.m_uIDBarco);
}

// Called from Stop, Retirar and the destructor; the pointer is cleared at the end, so a repeated
// call does nothing.
void CBarcoBase::SoltarCasco()
{
    // A pick list that outlives the ship keeps the hull where the ship last was.
    if (m_pCasco != nullptr)
    {
        // Soltar has to come before Release: it cuts the hull's ties to the ship, and after
        // Release the object may no longer exist if nobody else holds it.
        m_pCasco->Soltar();
        m_pCasco->Release();
    }
    m_pCasco = nullptr;
}

// The campaign number, the side and the initial place must already be in m_svcDatosBarco. The
// order of the steps matters: the controller and the physics must exist before Place, which
// informs the one and moves the other. A second call on a started ship returns true and changes
// nothing.
bool CBarcoBase::Start(const CSBNode& def)
{
    if (m_bStarted)
        return true;
    game::svcDatosBarco& datos = m_svcDatosBarco;
    const TBarco* pBarco =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetBarco(datos.m_uIDBarcoGestion) : nullptr;
    if (pBarco == nullptr)
    {
        Log("the campaign has no ship " + std::to_string(datos.m_uIDBarcoGestion));
        return false;
    }
    // 1. The campaign ship's name, class and crew, and the rules' types scaled by its condition.
    datos.m_Nombre = pBarco->hNombreMsj;
    datos.m_TipoBarco = pBarco->tipo;
    datos.m_TipoTripulacion = pBarco->tipoTripulacion;
    if (const TTipoBarco* pTipo = m_pCombate != nullptr ? m_pCombate->GetTipoBarco(pBarco->tipo) : nullptr)
        m_tTipoCompleto = *pTipo;
    datos.m_tBarcoCombate = m_tTipoCompleto;
    // The campaign stores condition as a share of the full value: a hull of 200 at 0.5 enters the
    // battle with 100, and its part of GetValoracion starts at 0.5.
    datos.m_tBarcoCombate.m_fCasco *= pBarco->fCasco;
    datos.m_tBarcoCombate.m_fVelamen *= pBarco->fVelamen;
    datos.m_tBarcoCombate.m_fTripulacion *= pBarco->fTripulacion;
    if (const TTipoTripulacion* pTrip =
            m_pCombate != nullptr ? m_pCombate->GetTipoTripulacion(pBarco->tipoTripulacion) : nullptr)
        datos.m_tTripulacionCombate = *pTrip;

    // 2. The side's next slot.
    TVector2 pos{datos.m_LocInicial.pos.x, datos.m_LocInicial.pos.z};
    // The stored angle is an integer in which 2^31 stands for half a turn, so 2^30 becomes pi / 2
    // radians.
    float fAngulo = static_cast<float>(datos.m_LocInicial.ang) * (std::numbers::pi_v<float> / 2147483648.0f);
    // Without a map the place and angle computed above are used. A negative class is passed as 0,
    // since the cast would turn it into a huge number.
    if (m_pMapaNaval != nullptr)
        m_pMapaNaval->GetPosicionInicial(static_cast<uint32_t>(datos.m_TipoBando),
                                         static_cast<uint32_t>(std::max(datos.m_TipoBarco, 0)), pos, fAngulo);

    // 3. The graphic object and its strips on the sea; 4. its hull in the pick list.
    if (def.HasKey("GRX") && CrearGrafico(def, pos, fAngulo) && m_pPicker != nullptr)
    {
        // Reached only when the graphic object was made and there is a picker, as the hull needs
        // the object's main node.
        m_pCasco = new CPickCascoBarco(datos.m_pGrxBarco->GetMainNode(), &m_svcMovimientoBarco);
        m_pPick = m_pPicker->RegisterPickSource(m_pCasco, m_pCasco, kTipoPickBarco, datos.m_uIDBarco, 0);
        // The ship's number serves as its volume number, and 0 says that it cannot be picked.
        datos.m_VolumeID = m_pPick != nullptr ? datos.m_uIDBarco : 0;
    }

    // 5. The controller, without which nothing can command the ship.
    if (!CrearAI(def))
        return false;

    // 6. The ship's physics.
    if (!LeerFisica(def))
        return false;

    // 7. On the sea.
    Place(pos, fAngulo);
    datos.m_bDetectarBarcos = true;
    datos.m_bBarcoDetectable = true;

    // 8. Cones, sails and anchor.
    m_svcConoDisparo.Init();
    // The last argument leaves the animation alone if it is already playing.
    PlayAnimation(1, 0.0f, 1.0f, true);
    // Needs LeerFisica to have succeeded, because the motor is used here without a test.
    m_svcMovimientoBarco.GetMotor()->SetAncla(false);
    datos.m_EstadoAncla = 0;

    // 9. Wind, and the wake from the model's first two wake points.
    if (m_pMapaNaval != nullptr)
        SetViento(m_pMapaNaval->GetFuerzaViento(), m_pMapaNaval->GetDirViento());
    // Both emitters are set or neither: a model with a single wake point gets none.
    if (datos.m_pGrxBarco != nullptr && datos.m_pGrxBarco->GetWakePoints().size() >= 2)
    {
        m_svcEstelaBarco.SetEmisor(0, datos.m_pGrxBarco->GetWakePoints()[0]);
        m_svcEstelaBarco.SetEmisor(1, datos.m_pGrxBarco->GetWakePoints()[1]);
    }
    // The class is used as an index, and the sign is tested first because a negative value would
    // become a huge one in the cast.
    if (datos.m_TipoBarco >= 0 && static_cast<size_t>(datos.m_TipoBarco) < kAnchuraEstela.size())
        m_svcEstelaBarco.SetWidth(kAnchuraEstela[static_cast<size_t>(datos.m_TipoBarco)]);

    // 10. The sound of the ship under way.
    const TVector3 en{pos.x, 0.0f, pos.y};
    // Map positions are flat, so their y goes to the world's z, at height 0. The handle is kept so
    // that Update can move the sound along with the ship and Stop can end it.
    m_uSonidoID = GetSoundManager().Play(StrHandle(kSonidoMover), &en);
    m_bStarted = true;
    return true;
}

// Returns false if there is no scene, no object or no main node, and Start then goes on without a
// graphic object. A crew that fails to load is only logged.
bool CBarcoBase::CrearGrafico(const CSBNode& def, const TVector2& pos, float fAngulo)
{
    game::CGrxScene* pEscena = game::GetScene();
    auto* pGrx =
        pEscena != nullptr ? dynamic_cast<game::CGrxShip*>(pEscena->CreateObject(game::kGrxShip)) : nullptr;
    if (pGrx == nullptr)
        return false;
    // The result alone does not decide: the main node tested next tells whether there is a ship to
    // show, and the result is looked at afterwards.
    const bool bCargado = pGrx->LoadFromDefinition(def);
    if (pGrx->GetMainNode() == nullptr)
    {
        // Without its five models the ship has no graphic object, as without "GRX".
        Log("the graphic object of \"" + std::string(m_svcDatosBarco.m_Nombre.Text()) +
            "\" could not be made");
        pEscena->ReleaseObject(pGrx);
        return false;
    }
    if (!bCargado)
        Log("the crew of \"" + std::string(m_svcDatosBarco.m_Nombre.Text()) + "\" could not be loaded");
    m_svcDatosBarco.m_pGrxBarco = pGrx;
    pGrx->SetPosition({pos.x, 0.0f, pos.y});
    pGrx->SetYawNow(fAngulo);
    TMatrix4 viento;
    // The wind is turned the opposite way and brought into one turn: a direction of 1.0 becomes
    // -1.0 and then about 5.28. Without a map there is no rotation.
    MatrixRotationY(viento, UnaVuelta(-(m_pMapaNaval != nullptr ? m_pMapaNaval->GetDirViento() : 0.0f)));
    pGrx->SetWindRotation(viento);
    if (m_pMapaNaval != nullptr)
    {
        // The strips are made by the map and must go back to it, which LiberarGrafico does.
        // Without a map none is made.
        m_pEstela = m_pMapaNaval->CrearEstela(2, game::CGrxShip::kWakePairs, kTexturaEstela);
        m_pReflejo = m_pMapaNaval->CrearReflejo(15, 15, kTexturaReflejo);
        // A line per main-deck gun and one more that closes the cone's outline at its bow end.
        const uint32_t uLineas = pGrx->CountMainDeckCannons() + 1;
        // Taken by reference, so the loop fills m_apLineas itself, one strip for each side. With
        // 14 guns counted, each has 15 lines.
        for (game::COceanStrip*& pLineas : m_apLineas)
            if ((pLineas = m_pMapaNaval->CrearEstela(2, uLineas, nullptr)) != nullptr)
                pLineas->m_bLines = true;
    }
    pGrx->SetWakeStrip(m_pEstela);
    pGrx->SetReflection(m_pReflejo);
    pGrx->SetFiringLineStrips(m_apLineas[0], m_apLineas[1]);
    // The strips came after the model was shown: they take its visibility now.
    pGrx->SetVisibleParts(false, true, true, false);
    pGrx->SetVisibleParts(true, true, true, false);
    return true;
}

// The definition's "AI" entry names the class to create, as a child of the ship. Without the
// entry, or with a class that is not a CBarcoAI, it returns false and Start fails.
bool CBarcoBase::CrearAI(const CSBNode& def)
{
    const StrHandle hAI = def.GetChild("AI").GetValueHandle();
    CProc* pProc = hAI ? CObjectFactory::CreateByHandle(hAI, this) : nullptr;
    auto* pAI = dynamic_cast<CBarcoAI*>(pProc);
    if (pAI == nullptr)
    {
        Log(std::string("\"") + m_svcDatosBarco.m_Nombre.Text() + "\" has no controller it can make");
        // A proc of the wrong kind has already been created under the ship, so the tree has to
        // remove it.
        if (pProc != nullptr && GetTree() != nullptr)
            GetTree()->KillProc(pProc);
        return false;
    }
    // The controller must know its ship before it starts. The ship in turn records the controller
    // only after that, so until then GetEstadoAI answers 0 and Place would notify nobody.
    pAI->SetBarco(this);
    pAI->Start(def);
    m_svcDatosBarco.m_pBarcoAI = pAI;
    return true;
}

// A physics file that cannot be read is logged but does not end the start by itself: Cargar
// receives the empty node and its answer decides.
bool CBarcoBase::LeerFisica(const CSBNode& def)
{
    CSBNode fisica;
    if (def.HasKey("DEF_FISICA"))
    {
        const StrHandle hFichero = def.GetChild("DEF_FISICA").GetValueHandle();
        if (!hFichero || !fisica.LoadFile(hFichero))
            Log(std::string("the physics \"") + hFichero.Text() + "\" could not be read");
    }
    if (!m_svcMovimientoBarco.Cargar(fisica))
    {
        Log(std::string("\"") + m_svcDatosBarco.m_Nombre.Text() + "\" has no physics it can sail with");
        return false;
    }
    if (m_pCombate != nullptr)
        SetFuerzaImpactoMaxima(m_pCombate->GetFuerzaImpactoMaxima());
    return true;
}

// Undoes what Start set up and does nothing on a ship that is not started. The pick is
// unregistered before the hull is let go, so the picker does not keep an entry whose hull has been
// cut off.
void CBarcoBase::Stop()
{
    if (!m_bStarted)
        return;
    m_bStarted = false;
    m_svcMovimientoBarco.Liberar();
    if (m_pPicker != nullptr && m_pPick != nullptr)
        m_pPicker->UnregisterPickableNode(m_pPick);
    m_pPick = nullptr;
    SoltarCasco();
    m_svcDatosBarco.m_VolumeID = 0;
    m_svcConoDisparo.Stop();
    if (m_uSonidoID != 0)
        GetSoundManager().StopSound(m_uSonidoID);
    m_uSonidoID = 0;
    LiberarGrafico();
}

// Order matters: the object first lets go of its strips, then the map frees them, and the object
// itself goes last. Freeing the strips first would leave it pointing at strips that are gone.
void CBarcoBase::LiberarGrafico()
{
    game::CGrxShip* pGrx = m_svcDatosBarco.m_pGrxBarco;
    if (pGrx != nullptr)
    {
        pGrx->SetWakeStrip(nullptr);
        pGrx->SetReflection(nullptr);
        pGrx->SetFiringLineStrips(nullptr, nullptr);
    }
    if (m_pMapaNaval != nullptr)
        for (game::COceanStrip* pTira : {m_pEstela, m_pReflejo, m_apLineas[0], m_apLineas[1]})
            m_pMapaNaval->LiberarTira(pTira);
    m_pEstela = m_pReflejo = nullptr;
    m_apLineas = {};
    if (pGrx != nullptr)
        if (game::CGrxScene* pEscena = game::GetScene())
            pEscena->ReleaseObject(pGrx);
    m_svcDatosBarco.m_pGrxBarco = nullptr;
}

// The physics moves first, and the graphic object, cones, wake and sound then take the position of
// this same step. Without a motor there is no position to follow, and the rest is skipped.
void CBarcoBase::Update()
{
    m_svcMovimientoBarco.Update();
    const CMotorBarco* pMotor = m_svcMovimientoBarco.GetMotor();
    if (pMotor == nullptr)
        return;
    const TVector2& pos = pMotor->GetPosicion();
    const float fAltura = m_svcMovimientoBarco.GetAltura();
    if (game::CGrxShip* pGrx = m_svcDatosBarco.m_pGrxBarco)
    {
        pGrx->MoveTo({pos.x, fAltura, pos.y});
        pGrx->SetYaw(pMotor->GetAngulo());
        pGrx->ShiftSeaMotion(fAltura, pMotor->GetCabeceo(), pMotor->GetAlabeo());
        // After the move, so that the cones are worked out from where the ship is now.
        m_svcConoDisparo.Update();
    }
    if (const CBarcoAI* pAI = m_svcDatosBarco.m_pBarcoAI)
        m_svcEstelaBarco.SetVelocidad(pAI->GetLastVelocidad());
    TMatrix4 mundo;
    // Built from the physics and not from the graphic object, so the wake also follows a ship that
    // has none.
    GetMatrizFisica(mundo);
    m_svcEstelaBarco.SetMatriz(mundo);
    m_svcEstelaBarco.Update();
    if (m_uSonidoID != 0)
        GetSoundManager().SetVoicePosition(m_uSonidoID, {pos.x, fAltura, pos.y});
}

// With bSiNoSuena, an animation already playing is left as it is, its speed included. The number
// is recorded even when the graphic object refuses to play it, but the speed is set only if it did
// start.
void CBarcoBase::PlayAnimation(uint32_t uAnimacion, float fInicio, float fVelocidad, bool bSiNoSuena)
{
    game::CGrxShip* pGrx = m_svcDatosBarco.m_pGrxBarco;
    if (pGrx == nullptr || (bSiNoSuena && pGrx->IsSailAnimationPlaying(uAnimacion)))
        return;
    m_animLanzada = static_cast<int32_t>(uAnimacion);
    if (pGrx->PlaySailAnimation(uAnimacion, fInicio))
        SetSailAnimationSpeed(fVelocidad);
}

void CBarcoBase::SetSailAnimationSpeed(float fVelocidad)
{
    game::CGrxShip* pGrx = m_svcDatosBarco.m_pGrxBarco;
    CGrxModel* pVelas = pGrx != nullptr ? pGrx->GetModel(kModeloVelas) : nullptr;
    // Zero, negative, infinite and NaN speeds all become 1.0, so a bad value cannot freeze or
    // reverse the sails.
    if (CAnimController* pControl = pVelas != nullptr ? pVelas->GetController() : nullptr)
        pControl->SetSpeed(std::isfinite(fVelocidad) && fVelocidad > 0.0f ? fVelocidad : 1.0f);
}

void CBarcoBase::PlayAnimationFull(uint32_t uAnimacion, float fInicio, float fVelocidad)
{
    PlayAnimation(uAnimacion, fInicio, fVelocidad, false);
}

// Moves the graphic object and the motor together: Update copies the motor's place to the object,
// so moving the object alone would be undone on the next step. The controller is told last, when
// both are in place.
void CBarcoBase::Place(const TVector2& pos, float fAngulo)
{
    if (game::CGrxShip* pGrx = m_svcDatosBarco.m_pGrxBarco)
    {
        pGrx->SetPosition({pos.x, 0.0f, pos.y});
        pGrx->SetYawNow(fAngulo);
    }
    if (CMotorBarco* pMotor = m_svcMovimientoBarco.GetMotor())
        pMotor->SetPosicion(pos, fAngulo);
    if (CBarcoAI* pAI = m_svcDatosBarco.m_pBarcoAI)
        pAI->Notificar(CBarcoAI::kNotifColocado);
}

// Takes the ship out of play but keeps its graphic object, its motor and its started mark, so
// Update goes on moving it and Stop can still clean up. The pick and the sound are cleared here,
// so Stop does not release them twice.
void CBarcoBase::Retirar()
{
    if (m_pPicker != nullptr && m_pPick != nullptr)
        m_pPicker->UnregisterPickableNode(m_pPick);
    m_pPick = nullptr;
    SoltarCasco();
    m_svcDatosBarco.m_VolumeID = 0;
    if (game::CGrxShip* pGrx = m_svcDatosBarco.m_pGrxBarco)
        pGrx->SetVisibleParts(false, true, true, true);
    m_svcEstelaBarco.SetParado(true);
    if (m_uSonidoID != 0)
        GetSoundManager().StopSound(m_uSonidoID);
    m_uSonidoID = 0;
}

uint32_t CBarcoBase::GetEstadoAI() const
{
    return m_svcDatosBarco.m_pBarcoAI != nullptr ? m_svcDatosBarco.m_pBarcoAI->GetAccion() : 0;
}

// Being captured, sunk, adrift, dismasted or fled is each enough to put a ship out of action.
// Having fled is known only to the controller, so a ship without one counts as not fled.
bool CBarcoBase::IsOperativo() const
{
    const game::svcDatosBarco& d = m_svcDatosBarco;
    const bool bHuido = d.m_pBarcoAI != nullptr && d.m_pBarcoAI->IsHuido();
    return !d.m_bCapturado && !d.m_bHundido && !d.m_bDeriva && !d.m_bDesarbolado && !bHuido;
}

// Heading and position only: pitch and roll, which Update gives to the graphic object, are left
// out, so whatever uses this matrix stays level. Without a motor it is unturned at the map's
// origin.
void CBarcoBase::GetMatrizFisica(TMatrix4& out) const
{
    const CMotorBarco* pMotor = m_svcMovimientoBarco.GetMotor();
    const TVector2 pos = pMotor != nullptr ? pMotor->GetPosicion() : TVector2{0.0f, 0.0f};
    MatrixRotationY(out, pMotor != nullptr ? pMotor->GetAngulo() : 0.0f);
    MatrixSetTranslation(out, {pos.x, m_svcMovimientoBarco.GetAltura(), pos.y});
}

uint32_t CBarcoBase::GetBando() const
{
    return static_cast<uint32_t>(m_svcDatosBarco.m_TipoBando);
}

uint32_t CBarcoBase::GetClaseBarco() const
{
    return static_cast<uint32_t>(m_svcDatosBarco.m_TipoBarco);
}

// The worst of the three shares decides: hull 0.8, crew 0.3 and sails 0.9 rate the ship at 0.3.
float CBarcoBase::GetValoracion() const
{
    const TTipoBarco& t = m_svcDatosBarco.m_tBarcoCombate;
    return std::min({Fraccion(t.m_fCasco, m_tTipoCompleto.m_fCasco),
                     Fraccion(t.m_fTripulacion, m_tTipoCompleto.m_fTripulacion),
                     Fraccion(t.m_fVelamen, m_tTipoCompleto.m_fVelamen)});
}

// The three names create the same class; what sets the ships apart comes from the definition and
// the campaign data that Start reads. It has to run before a ship is created by one of these
// names.
void RegisterBarcoCreators()
{
    for (const char* pszClave : {"BARCO_NAVIO", "BARCO_FRAGATA", "BARCO_CORBETA"})
        CObjectFactory::RegisterCreator(pszClave, &CreateProcOf<CBarcoBase>);
}
