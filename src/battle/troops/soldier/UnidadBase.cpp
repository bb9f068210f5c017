/*
 * Runs one soldier as a proc, tying together his data record, movement engine, current state,
 * model and pick entry. In a logic step the engine moves first, then the state updates, then
 * position and heading go to the model; a message is offered to the state before the soldier
 * handles it himself. Identifiers have to be set before Init, which derives the name, the troop
 * and its speeds from them. Animations are addressed by number through a table and a controller
 * that are cached with the model and dropped with it. Stop and the destructor give back what Init
 * took, and the composite class adds a crew.
 */
#include "battle/troops/soldier/UnidadBase.h"

#include "campaign/state/EstadoJuegoService.h"
#include "app/services/GestorEstadisticas.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/Funeraria.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/manager/PickRegistry.h"
#include "battle/troops/soldier/EdificioApostar.h"
#include "battle/troops/soldier/UnidadState.h"
#include "battle/troops/soldier/UnidadStateDisparar.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "core/containers/SlabPools.h"
#include "core/messaging/Msg.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/Prefetch.h"
#include "core/runtime/Random.h"
#include "core/sb/SBNode.h"
#include "graphics/environment/GroundSource.h"
#include "graphics/scene/AnimationSet.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "platform/Log.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxModel.h"

#include <bit>
#include <string>

namespace
{
/// Logged once per class and action, so a missing state does not flood the log every step.
void LogStateMissing(int32_t clase, int32_t action)
{
    // The extra last row and column take whatever is out of range, so an odd class or action still
    // indexes inside the table. Unknown classes share one row: for a given action only the first
    // of them is logged.
    static bool s_logged[kNumClasesUnidad + 1][kNumAccionesUnidad + 1] = {};
    const int32_t row = clase >= 0 && clase < kNumClasesUnidad ? clase : kNumClasesUnidad;
    const int32_t column = action >= 0 && action < kNumAccionesUnidad ? action : kNumAccionesUnidad;
    if (s_logged[row][column])
        return;
    s_logged[row][column] = true;
    if (row == kNumClasesUnidad)
        platform::LogLine("soldier: class " + std::to_string(clase) + " has no states; the state stays");
    else
        platform::LogLine("soldier: class " + std::to_string(clase) + " has no state for action " +
                          std::to_string(action) + "; the state stays");
}
} // namespace

// The services are looked up once and kept. Without a tree there are none, and a service the tree
// lacks stays null, so code using these pointers has to check them.
CUnidadBase::CUnidadBase(CProc* pParent) : CProc(pParent)
{
    CProcTree* tree = GetTree();
    if (tree == nullptr)
        return;
    tree->AddService<game::svcDatosUnidad>(&m_svcDatosUnidad);
    m_pGestorUnidades = tree->FindService<svcGestorUnidades>();
    m_pGestorTropas = tree->FindService<svcGestorTropas>();
    m_pPickRegistry = tree->FindService<CPickRegistry>();
    m_pGround = tree->FindService<game::IGroundSource>();
    m_pNavMap = tree->FindService<game::CNavMap>();
    m_pModeloCombate = tree->FindService<svcModeloCombate>();
    m_pGestorCombate = tree->FindService<svcGestorCombate>();
    m_pObjetosMapa = tree->FindService<game::svcObjetosMapa>();
    m_pFuneraria = tree->FindService<svcFuneraria>();
    m_pEstadisticas = tree->FindService<svcGestorEstadisticas>();
    m_pEstadoJuego = tree->FindService<svcEstadoJuego>();
    m_pDatosBatalla = tree->FindService<svcDatosBatalla>();
    m_pEdificios = tree->FindService<game::IEdificiosBatalla>();
}

CUnidadBase::~CUnidadBase()
{
    // Out of the register first, so that a lookup by identifier no longer answers a soldier who is
    // being taken apart.
    if (m_pGestorUnidades != nullptr)
        m_pGestorUnidades->RemoveUnit(m_svcDatosUnidad.m_uIDUnidad);
    // Does its work only after a successful Init. After a failed one it returns at once, which is
    // why the releases are repeated below; a state left over then goes with the data record.
    CUnidadBase::Stop();
    // A soldier whose initialisation failed half way still holds what it took.
    delete m_motor;
    m_motor = nullptr;
    UnregisterPick();
    ReleaseModel();
    Done();
}

void CUnidadBase::Serialize() {}

// The service found in the tree wins. The one published by the running battle serves when the tree
// had none as the soldier was built.
svcFuneraria* CUnidadBase::GetFuneraria() const
{
    return m_pFuneraria != nullptr ? m_pFuneraria : svcFuneraria::GetCurrent();
}

// -1 means that nothing was launched yet. The last argument leaves an animation that is still
// playing alone instead of restarting it.
void CUnidadBase::ReplayAnimation()
{
    if (!m_svcDatosUnidad.m_bSubUnidad && m_animLanzada != -1)
        PlayAnimationDefault(m_animLanzada, 0.0f, true);
}

// Answers true without doing anything once it has succeeded. On failure m_bInit stays false and
// the name, model and state already taken remain until the destructor frees them, so a soldier
// that fails here has to be destroyed.
bool CUnidadBase::Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows)
{
    if (m_bInit)
        return true;
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    // Number 1 has the identifier 0x55000001 and so the name "Unit1426063361". The message queue
    // receives under this name.
    datos.m_Name = StrHandle(("Unit" + std::to_string(static_cast<int32_t>(datos.m_uIDUnidad))).c_str());
    m_def = defName;
    // Comes early because it also finds m_pTropa, which the model's texture folder and group and
    // the side count below depend on.
    TakeTroopSpeeds();
    // The turning rate varies by whole steps of kGrado, up to 8 either way for infantry and 4 for
    // cavalry, so neighbours do not turn in unison. Artillery gets the fixed rate, and another
    // class keeps the rate it has.
    switch (datos.m_ClaseTropa)
    {
    case kClaseInfanteria:
        datos.m_VelOrientar = kVelOrientarInfanteria + static_cast<float>(RandomRange(-8, 8)) * kGrado;
        break;
    case kClaseCaballeria:
        datos.m_VelOrientar = kVelOrientarCaballeria + static_cast<float>(RandomRange(-4, 4)) * kGrado;
        break;
    case kClaseArtilleria:
        datos.m_VelOrientar = kVelOrientarArtilleria;
        break;
    default:
        break;
    }
    m_bSelectableShadows = selectableShadows;
    if (def.HasKey("GRX"))
        CreateModel(def);
    if (!CMsgQueueReceiver::Init(datos.m_Name))
        return false;
    datos.m_RefUbicIndex = -1;
    RegisterPick();
    // The standing state is entered before the engine is made, so its OnEnter cannot count on
    // m_motor.
    ChangeState(kAccionParada, nullptr, StrHandle(), true);
    m_motor = CreateMotorByKind(kMotorKindUnidad);
    if (m_motor == nullptr || !m_motor->Init(datos.m_uIDUnidad, false))
    {
        delete m_motor;
        // Cleared because the destructor deletes m_motor once more.
        m_motor = nullptr;
        return false;
    }
    const uint32_t bando = datos.m_pTropa != nullptr ? datos.m_pTropa->m_svcDatosTropa.m_TipoBando : 3;
    // A battalion without a side record has none to count under.
    if (m_pEstadisticas != nullptr && bando < svcGestorEstadisticas::kNumBandos)
        ++m_pEstadisticas->m_aiTotalUnidades[bando];
    m_bInit = true;
    return true;
}

// The speeds are copied, so a later change in the troop does not reach the soldier unless this
// runs again. Without a troop m_pTropa becomes null and the speeds keep their values.
void CUnidadBase::TakeTroopSpeeds()
{
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    datos.m_pTropa = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(datos.m_uIDTropa) : nullptr;
    if (datos.m_pTropa == nullptr)
        return;
    const game::svcDatosTropa& tropa = datos.m_pTropa->m_svcDatosTropa;
    datos.m_fVelNor = tropa.m_fVelNor;
    datos.m_fVelForColumna = tropa.m_fVelForColumna;
    datos.m_fVelForLinea = tropa.m_fVelForLinea;
    datos.m_fVelForCuadro = tropa.m_fVelForCuadro;
    datos.m_fVelCor = tropa.m_fVelCor;
    datos.m_fVelCar = tropa.m_fVelCar;
}

// Without a scene, or when the scene makes no object, the soldier simply has no model: m_pGrx
// stays null, which the other methods check.
void CUnidadBase::CreateModel(const CSBNode& def)
{
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    game::CGrxScene* scene = game::GetScene();
    if (scene == nullptr)
        return;
    auto* model = static_cast<game::CGrxUnitModel*>(scene->CreateObject(game::kGrxUnitModel));
    if (model == nullptr)
        return;
    const char* carpeta = "";
    // The texture folder is that of the country the campaign battalion belongs to. A missing link
    // in this chain leaves the folder unnamed and does not stop the model from loading.
    if (datos.m_pTropa != nullptr && m_pEstadoJuego != nullptr && m_pGestorTropas != nullptr)
    {
        const StrHandle pais(
            m_pEstadoJuego->GetClavePaisBatallon(datos.m_pTropa->m_svcDatosTropa.m_uIDBatallon));
        if (const svcGestorTropas::TDescPais* desc = m_pGestorTropas->GetCountry(pais);
            desc != nullptr && desc->PathTex.Text() != nullptr)
            carpeta = desc->PathTex.Text();
    }
    model->LoadFromDefinition(def, carpeta, m_bSelectableShadows);
    model->SetPosition({0.0f, 0.0f, 0.0f});
    model->SetYawNow(0.0f);
    datos.m_pGrx = model;
    // Table and count are kept as a pair: without entries the count is 0 as well, so the range
    // check in GetAnimationEntry also rules out a null table.
    const CAnimationSet* set = model->GetAnimationSet();
    m_uNumAnimaciones = set != nullptr ? set->GetCount() : 0;
    m_pAnimaciones = m_uNumAnimaciones != 0 ? set->GetEntry(0) : nullptr;
    if (m_pAnimaciones == nullptr)
        m_uNumAnimaciones = 0;
    m_pControlador = model->GetAnimationController();
    if (datos.m_pTropa != nullptr && datos.m_pTropa->m_svcDatosTropa.m_pGrupoTropaGrx != nullptr)
        scene->AttachToGroup(model, static_cast<game::CGrxTroopGroup*>(static_cast<game::CGrxObject*>(
                                        datos.m_pTropa->m_svcDatosTropa.m_pGrupoTropaGrx)));
}

// The cached table and controller came from the model, so they are forgotten before it goes. A
// second call finds m_pGrx null and returns; without a scene only the pointer is cleared.
void CUnidadBase::ReleaseModel()
{
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    m_pAnimaciones = nullptr;
    m_uNumAnimaciones = 0;
    m_pControlador = nullptr;
    if (datos.m_pGrx == nullptr)
        return;
    if (game::CGrxScene* scene = game::GetScene())
        scene->ReleaseObject(datos.m_pGrx);
    datos.m_pGrx = nullptr;
}

// The size is that of the class being built, which may be a derived one such as the composite.
void* CUnidadBase::operator new(std::size_t size)
{
    return NewInPools(size, CSlabPools::For<CUnidadBase>());
}

void* CUnidadBase::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return NewInPools(size, CSlabPools::For<CUnidadBase>(), std::nothrow);
}

void CUnidadBase::operator delete(void* pMemory) noexcept
{
    CProc::operator delete(pMemory);
}

// C++ calls this form when a constructor throws after the nothrow new.
void CUnidadBase::operator delete(void* pMemory, const std::nothrow_t&) noexcept
{
    CProc::operator delete(pMemory);
}

void CUnidadBase::Stop()
{
    if (!m_bInit)
        return;
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    if (datos.m_State != nullptr)
    {
        // The null argument says that no state follows. The state leaves while engine and model
        // still exist, so its OnExit can still use them.
        datos.m_State->OnExit(nullptr);
        delete datos.m_State;
        datos.m_State = nullptr;
    }
    delete m_motor;
    m_motor = nullptr;
    UnregisterPick();
    ReleaseModel();
    Done();
    m_bInit = false;
}

void CUnidadBase::Update()
{
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    // The state's animation checks read the controller: it is requested before the engine's step.
    PrefetchLines(m_pControlador, sizeof(CAnimController));
    // The engine goes before the state, so the state decides on this step's position and the model
    // below shows the outcome of both.
    if (m_motor != nullptr)
        m_motor->Step();
    if (datos.m_State != nullptr)
    {
        datos.m_State->Update();
        // Read from the record again, because the state's Update may have led to ChangeState,
        // which deletes the former state. A finished state without a successor falls back to
        // standing.
        if (datos.m_State->GetFinished() != 0)
            ChangeState(kAccionParada, nullptr, StrHandle(), true);
    }
    // The height goes to the model from a register: read back from the record just written, a wider load
    // than the store stalls on it.
    float altura = datos.m_Height;
    // When the flag is off, m_Height is taken as it stands and the ground is not asked.
    if (datos.m_bAjustarAlSuelo)
    {
        altura = GroundHeight(datos.m_Pos.pos);
        datos.m_Height = altura;
    }
    // Until the troop is placed the model is not moved, though the record goes on changing. The
    // record's position is flat: its y is the world's z.
    if (datos.m_pGrx != nullptr && datos.m_pTropa != nullptr && datos.m_pTropa->m_svcDatosTropa.m_bColocada)
    {
        datos.m_pGrx->MoveTo({datos.m_Pos.pos.x, altura, datos.m_Pos.pos.y});
        datos.m_pGrx->SetYaw(datos.m_Ang);
    }
}

float CUnidadBase::GroundHeight(const TVector2& point) const
{
    return m_pGround != nullptr ? m_pGround->GetGroundHeightAt(point.x, point.y) : 0.0f;
}

void CUnidadBase::OnMessage(const sMsg* pMsg)
{
    if (pMsg == nullptr)
        return;
    // The state pointer is not used after HandleMessage, which may itself have replaced the state.
    // The soldier's own handler runs when there is no state or it answers false.
    IUnidadState* state = m_svcDatosUnidad.m_State;
    if (state == nullptr || !state->HandleMessage(*pMsg))
        HandleOwnMessage(*pMsg);
}

// The new state is built before the old one is touched: when class and action have none, the old
// state simply goes on. With exitOld false the old state is deleted without OnExit and without a
// finish mark. Code running inside the old state must not touch its members once this returns,
// because the object is gone.
void CUnidadBase::ChangeState(int32_t action, const SUnidadStateParams* pParams, const StrHandle& notifyTo,
                              bool exitOld)
{
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    IUnidadState* nuevo = CreateUnidadState(datos.m_ClaseTropa, action, this);
    if (nuevo == nullptr)
    {
        LogStateMissing(datos.m_ClaseTropa, action);
        return;
    }
    IUnidadState* viejo = datos.m_State;
    if (viejo != nullptr && exitOld)
    {
        viejo->OnExit(nuevo);
        // Tested after OnExit, so a result the state has set by then is kept; one without a result
        // is marked as interrupted.
        if (viejo->GetFinished() == 0)
            viejo->SetFinished(kFinInterrumpido);
    }
    nuevo->m_NotifyFinishedTo = notifyTo;
    // In the record before OnEnter, so that whatever OnEnter calls already sees the new state as
    // the current one.
    datos.m_State = nuevo;
    nuevo->OnEnter(viejo, pParams);
    // Deleted last, because OnEnter was still handed the old state. For the first state this is a
    // null pointer, which delete ignores.
    delete viejo;
}

// With a holder the walk becomes its sub-state and the soldier's own state stays; without one it
// replaces that state.
void CUnidadBase::GoTo(const float target[2], uint32_t p3, uint32_t p4, IUnidadState* pHolder)
{
    SIrADestinoParams params;
    params.m_X = target[0];
    params.m_Z = target[1];
    // p3 carries the bits of a float, not a number to convert: 0x3F800000 becomes 1.0, where a
    // conversion would give 1065353216.0.
    params.m_Angulo = std::bit_cast<float>(p3);
    params.m_Motivo = static_cast<int32_t>(p4);
    if (pHolder != nullptr)
        pHolder->ChangeSubState(kAccionIrADestino, &params, StrHandle());
    else
        ChangeState(kAccionIrADestino, &params, StrHandle(), true);
}

// Answers an entry even when it holds no animation; FindAnimation filters those out.
const SAnimationEntry* CUnidadBase::GetAnimationEntry(int32_t anim) const
{
    return m_svcDatosUnidad.m_pGrx != nullptr && anim >= 0 && static_cast<uint32_t>(anim) < m_uNumAnimaciones
               ? m_pAnimaciones + anim
               : nullptr;
}

const SAnimationEntry* CUnidadBase::FindAnimation(int32_t anim) const
{
    const SAnimationEntry* entry = GetAnimationEntry(anim);
    return entry != nullptr && entry->pAnimation != nullptr ? entry : nullptr;
}

bool CUnidadBase::HasAnimation(int32_t anim) const
{
    return FindAnimation(anim) != nullptr;
}

// 0 for an animation the set lacks, which then adds nothing to the waits in GetReloadWait and
// GetFireCycle.
uint32_t CUnidadBase::GetAnimationLength(int32_t anim) const
{
    const SAnimationEntry* entry = FindAnimation(anim);
    return entry != nullptr ? entry->uSteps : 0;
}

bool CUnidadBase::IsAnimationPlaying(int32_t anim)
{
    const SAnimationEntry* entry = FindAnimation(anim);
    CAnimController* controller = m_svcDatosUnidad.m_pGrx != nullptr ? m_pControlador : nullptr;
    if (entry == nullptr || controller == nullptr)
        return false;
    // A pending animation counts as the one playing: while B waits to follow A, asking for B
    // answers true and for A false. This keeps a launch that has not taken effect yet from being
    // repeated.
    IGrxAnimation* pendiente = controller->GetPendingAnimation();
    return pendiente != nullptr ? pendiente == entry->pAnimation
                                : controller->GetAnimation() == entry->pAnimation;
}

void CUnidadBase::PlayAnimation(int32_t anim, float startFraction, uint32_t playValue, bool onlyIfNotPlaying)
{
    game::CGrxUnitModel* model = m_svcDatosUnidad.m_pGrx;
    if (model == nullptr || anim < 0 || (onlyIfNotPlaying && IsAnimationPlaying(anim)))
        return;
    // Remembered for ReplayAnimation. A launch skipped above leaves the earlier number in place.
    m_animLanzada = anim;
    // The entry kept here is the one the model's set would give.
    game::PlaySetEntry(m_pControlador, GetAnimationEntry(anim), startFraction, playValue);
}

// Plays with the weight of the set's entry. A number without an animation is refused here, before
// PlayAnimation would remember it.
void CUnidadBase::PlayAnimationDefault(int32_t anim, float startFraction, bool onlyIfNotPlaying)
{
    const SAnimationEntry* entry = FindAnimation(anim);
    if (entry != nullptr)
        PlayAnimation(anim, startFraction, entry->uWeight, onlyIfNotPlaying);
}

// Both bounds of RandomRange can come up, so this gives 5 to 7, the range IsPlayingWalk tests; the
// two must change together.
int32_t CUnidadBase::GetWalkAnim()
{
    return 4 + RandomRange(1, 3);
}

int32_t CUnidadBase::GetIdleAnim()
{
    return RandomRange(2, 4);
}

// Gives 15 or 16, which IsPlayingWalk does not count as walking.
int32_t CUnidadBase::GetTiredWalkAnim()
{
    return 14 + RandomRange(1, 2);
}

// Gives 18 to 20, the range IsPlayingCharge tests.
int32_t CUnidadBase::GetChargeAnim()
{
    return 17 + RandomRange(1, 3);
}

// Gives 8 to 10, the range IsPlayingRun tests.
int32_t CUnidadBase::GetRunAnim()
{
    return 7 + RandomRange(1, 3);
}

// Gives 31 to 35. The other deaths have ranges of their own: 27 to 30 when moving, 23 or 24 when
// charging.
int32_t CUnidadBase::GetDeathAnim()
{
    return 30 + RandomRange(1, 5);
}

int32_t CUnidadBase::GetMovingDeathAnim()
{
    return 26 + RandomRange(1, 4);
}

int32_t CUnidadBase::GetChargeDeathAnim()
{
    return 22 + RandomRange(1, 2);
}

int32_t CUnidadBase::GetDyingAnim()
{
    return 35 + RandomRange(1, 2);
}

// Gives 70 to 74; with fourOnly the last one, 74, is left out.
int32_t CUnidadBase::GetMeleeAttackAnim(bool fourOnly)
{
    return 69 + RandomRange(1, fourOnly ? 4 : 5);
}

// The cast gives null for a state of another type, so only an artilleryman in that firing state
// can answer true.
bool CUnidadBase::IsGunAnchored() const
{
    const auto* servicio = dynamic_cast<const UnidadState_Art_Disparar*>(GetState());
    return m_svcDatosUnidad.m_ClaseTropa == kClaseArtilleria && servicio != nullptr &&
           servicio->IsGunAnchored();
}

int32_t CUnidadBase::GetMeleeWaitAnim()
{
    return 74 + RandomRange(1, 2);
}

void CUnidadBase::SetAnimationSpeed(float speed)
{
    // Through the kept controller: the marching soldiers set their rate every step, and the model and its
    // variant are lines the step would not touch otherwise.
    if (CAnimController* controller = m_svcDatosUnidad.m_pGrx != nullptr ? m_pControlador : nullptr)
        controller->SetSpeed(speed);
}

bool CUnidadBase::IsPlayingAnyOf(int32_t first, int32_t last)
{
    // The controller is looked at once for the whole range: the gaits are asked about every step.
    CAnimController* controller = m_svcDatosUnidad.m_pGrx != nullptr ? m_pControlador : nullptr;
    if (controller == nullptr || first < 0)
        return false;
    // The same rule as in IsAnimationPlaying: what is pending counts before what is still shown.
    IGrxAnimation* pendiente = controller->GetPendingAnimation();
    const IGrxAnimation* actual = pendiente != nullptr ? pendiente : controller->GetAnimation();
    if (actual == nullptr)
        return false;
    // Both ends are included. Numbers beyond the set give no entry and are passed over.
    for (int32_t anim = first; anim <= last; ++anim)
    {
        const SAnimationEntry* entry = GetAnimationEntry(anim);
        if (entry != nullptr && entry->pAnimation != nullptr && entry->pAnimation == actual)
            return true;
    }
    return false;
}

bool CUnidadBase::IsPlayingWalk()
{
    return IsPlayingAnyOf(5, 7);
}

bool CUnidadBase::IsPlayingCharge()
{
    return IsPlayingAnyOf(18, 20);
}

bool CUnidadBase::IsPlayingRun()
{
    return IsPlayingAnyOf(8, 10);
}

void CUnidadBase::ClearModelMark()
{
    if (m_svcDatosUnidad.m_pGrx != nullptr)
        m_svcDatosUnidad.m_pGrx->ClearHighlight(0);
}

// The model needs a scene node to be registered. A handle already held stops a second
// registration, which would overwrite it; a refused one leaves 0, so a later call can try again.
void CUnidadBase::RegisterPick()
{
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    if (m_pPickRegistry == nullptr || datos.m_pGrx == nullptr || datos.m_hPick != 0 ||
        datos.m_pGrx->GetNode() == nullptr)
        return;
    datos.m_hPick = m_pPickRegistry->Register(datos.m_pGrx, CPickRegistry::kPickSoldado, datos.m_uIDUnidad);
}

// Called before ReleaseModel in both Stop and the destructor, because the registry was given the
// model's pointer. The handle is cleared so that the second call does not unregister it again.
void CUnidadBase::UnregisterPick()
{
    game::svcDatosUnidad& datos = m_svcDatosUnidad;
    if (m_pPickRegistry != nullptr && datos.m_hPick != 0)
        m_pPickRegistry->Unregister(datos.m_hPick);
    datos.m_hPick = 0;
}

void CUnidadBase::ResetModelDisplay()
{
    if (m_svcDatosUnidad.m_pGrx != nullptr)
        m_svcDatosUnidad.m_pGrx->OnDeath();
}

int32_t CUnidadBase::GetTroopType() const
{
    const CTropaBase* tropa = m_svcDatosUnidad.m_pTropa;
    return tropa != nullptr ? static_cast<int32_t>(tropa->m_svcDatosTropa.m_TipoTropa) : 0;
}

uint32_t CUnidadBase::GetTroopReloadTime() const
{
    const CTropaBase* tropa = m_svcDatosUnidad.m_pTropa;
    return tropa != nullptr ? tropa->m_svcDatosTropa.m_uTieRec : 0;
}

// With an aiming cycle of 40 steps and a troop time of 100 this gives 100 with the troop's time
// and 40 without.
uint32_t CUnidadBase::GetReloadWait(bool withTroopTime) const
{
    const uint32_t apuntar = GetAnimationLength(kAnimApuntarCicloRodilla);
    return withTroopTime ? std::max(apuntar, GetTroopReloadTime()) : apuntar;
}

// Aiming and reloading overlap, so only the longer counts, and the shot follows: 40, 100 and a
// shot of 25 give 125.
uint32_t CUnidadBase::GetFireCycle() const
{
    return std::max(GetAnimationLength(kAnimApuntarCicloRodilla), GetTroopReloadTime()) +
           GetAnimationLength(kAnimDisparo);
}

// A bad crew count is no failure: the soldier stays, without a crew. Only the slots are made here;
// CreateUnitFromDef creates the sub-soldiers and fills them in.
bool CUnidadBaseCompuesta::Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows)
{
    if (m_bInit)
        return true;
    if (!CUnidadBase::Init(def, defName, selectableShadows))
        return false;
    const int32_t n = def.GetChild("NUM_UNIDADES").GetInt(0);
    const CSBNode lista = def.GetChild("UNIDADES");
    // A count that no entry list backs would allocate for members that can never be made.
    if (n < 0 || static_cast<uint32_t>(n) > lista.GetCount())
    {
        if (n != 0)
            platform::LogLine("soldier: \"NUM_UNIDADES\" " + std::to_string(n) +
                              " does not match \"UNIDADES\"; no crew");
        m_svcDatosUnidad.m_SubUnidades.clear();
        return true;
    }
    // 0 marks a slot still without a sub-soldier.
    m_svcDatosUnidad.m_SubUnidades.assign(static_cast<size_t>(n), 0u);
    return true;
}

void CUnidadBaseCompuesta::AddSubUnitToEngine(uint32_t id, float x, float z)
{
    if (m_motor != nullptr)
        m_motor->AddVirtualUnit(id, {x, z});
}

// The crew is looked up by identifier, because a sub-soldier may have been removed before the
// composite. Empty slots and missing soldiers are passed over.
void CUnidadBaseCompuesta::ResetModelDisplay()
{
    CUnidadBase::ResetModelDisplay();
    if (m_pGestorUnidades == nullptr)
        return;
    for (const uint32_t id : m_svcDatosUnidad.m_SubUnidades)
        if (CUnidadBase* sub = m_pGestorUnidades->FindUnidad(id))
            sub->ResetModelDisplay();
}

#include "platform/Safeguards.h"
