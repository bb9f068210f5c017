// The movement service: loading the physics file, the step, and the collision handler.
#include "naval/physics/MovimientoBarco.h"

#include "audio/SoundManager.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "naval/physics/CronoNaval.h"
#include "naval/physics/FisicaBarco.h"
#include "naval/physics/GestorFisicaBarcos.h"
#include "naval/physics/ParamsFisicosBarco.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/DatosBarco.h"
#include "platform/Log.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/Safeguards.h"

namespace
{
constexpr std::array<uint32_t, 3> kEfectosColision = {46, 45, 47};
constexpr const char* kSonidoColision = "S_COLISION";
constexpr const char* kSonidoCasco = "S_DESTRUCCION_CASCO";
} // namespace

// Without a tree the service keeps null pointers; Cargar then fails for lack of a manager, and the
// other methods work without a motor.
svcMovimientoBarco::svcMovimientoBarco(const CProcTree* pTree)
{
    if (pTree == nullptr)
        return;
    m_pMapa = pTree->FindService<svcMapaNaval>();
    m_pGestor = pTree->FindService<svcGestorFisicaBarcos>();
    m_pDatos = pTree->FindService<game::svcDatosBarco>();
}

svcMovimientoBarco::svcMovimientoBarco(const IAlturaMar* pMapa, svcGestorFisicaBarcos* pGestor,
                                       game::svcDatosBarco* pDatos)
    : m_pMapa(pMapa), m_pGestor(pGestor), m_pDatos(pDatos)
{
}

svcMovimientoBarco::~svcMovimientoBarco() = default;

bool svcMovimientoBarco::Cargar(const CSBNode& raiz)
{
    if (m_bCargado)
        return true;
    const std::string sBarco = m_pDatos != nullptr ? std::string(m_pDatos->m_Nombre.Text()) : std::string();
    auto fallo = [&sBarco](const std::string& sMotivo)
    {
        platform::LogLine("ship physics of \"" + sBarco + "\": " + sMotivo);
        return false;
    };
    if (m_pGestor == nullptr)
        return fallo("there is no physics manager");
    SParamsFisicosBarco params;
    std::vector<TVector2> poligono;
    std::string sError;
    // Both parts are read into locals before the motor is made, so a bad file creates no body and
    // leaves m_bCargado false. The polygon is read only once the parameters pass, so the error
    // logged is the first one found.
    if (!LeerParamsFisicos(raiz, params, sError) || !LeerPoligonoFisico(raiz, poligono, sError))
        return fallo(sError);
    m_motor = std::make_unique<CMotorBarco>(m_pMapa, *m_pGestor);
    IFisicaBarco* pCuerpo = m_motor->GetFisica();
    pCuerpo->ClearPuntos();
    for (const TVector2& p : poligono)
        pCuerpo->AddPunto(p);
    // This number comes back as m_userID_otro in the other ship's collisions, where Colision uses
    // it to tell ships apart.
    if (m_pDatos != nullptr)
        pCuerpo->SetUserID(static_cast<int32_t>(m_pDatos->m_uIDBarco));
    m_motor->SetParams(params);
    m_motor->SetAncla(true);
    m_bCargado = true;
    return true;
}

// m_bCargado stays true, so a later Cargar builds nothing; the other methods check for the absent
// motor.
void svcMovimientoBarco::Liberar()
{
    m_motor.reset();
}

void svcMovimientoBarco::Update()
{
    const naval::CMedirParte medir(naval::EParteNaval::Motores);
    if (m_motor == nullptr)
        return;
    m_motor->Update();
    // The sunk depth is taken off again each step because the motor's heave knows nothing of it: a
    // heave of 30 with 12 sunk gives 18.
    m_Height = m_motor->GetAltura() - m_fHundido;
    m_fLastDireccion = m_motor->GetAngulo();
    const IFisicaBarco* pCuerpo = m_motor->GetFisica();
    for (uint32_t i = 0; i < pCuerpo->GetNumColisiones(); ++i)
        Colision(pCuerpo->GetColision(i));
}

// The height stays 0 here, as heave comes separately from GetAltura. The motor's second coordinate
// becomes world z.
void svcMovimientoBarco::GetMatriz(TMatrix4& out) const
{
    const float fAngulo = m_motor != nullptr ? m_motor->GetAngulo() : 0.0f;
    const TVector2 pos = m_motor != nullptr ? m_motor->GetPosicion() : TVector2{0.0f, 0.0f};
    MatrixRotationY(out, fAngulo);
    MatrixSetTranslation(out, {pos.x, 0.0f, pos.y});
}

// Each other ship has its own waiting time. A hit counted at tick 100 blocks further ones from
// that ship up to tick 139, while a third ship's hit still counts.
void svcMovimientoBarco::Colision(const game::SColision& colision)
{
    CBarcoAI* pAI = m_pDatos != nullptr ? m_pDatos->m_pBarcoAI : nullptr;
    const uint32_t uAhora = pAI != nullptr ? pAI->GetTickCount() : 0u;
    const auto uOtro = static_cast<uint32_t>(colision.m_userID_otro);
    auto it = std::find_if(m_vLogColisiones.begin(), m_vLogColisiones.end(),
                           [uOtro](const tColision_log& e) { return e.m_uIdBarco == uOtro; });
    if (it != m_vLogColisiones.end() && uAhora < it->m_uWaitTick)
        return;
    // This comes before the log is written, so a light touch doesn't start the wait and hide a
    // hard blow just after it.
    if (colision.m_fuerza_choque < kFuerzaMinimaColision)
        return;
    // The base damage is also the least: a force of 0.5 gives 10, and 1.5 gives 15.
    const float fDanyo = std::max(m_fMaxDanyoPorColision, colision.m_fuerza_choque * m_fMaxDanyoPorColision);
    if (m_pDatos != nullptr)
    {
        float& fCasco = m_pDatos->m_tBarcoCombate.m_fCasco;
        fCasco = std::max(0.0f, fCasco - fDanyo);
    }
    if (pAI != nullptr)
    {
        // The AI is told the whole damage, even when the hull had less left, and checks its state
        // only after the hull has been lowered.
        pAI->NotificarDanyo(CBarcoAI::kDanyoCasco, fDanyo);
        pAI->ComprobarDanyos();
    }
    // Inserting may move the vector's storage, so the iterator is taken anew from insert before
    // the wait is written through it.
    if (it == m_vLogColisiones.end())
        it = m_vLogColisiones.insert(m_vLogColisiones.end(), tColision_log{uOtro, 0});
    it->m_uWaitTick = uAhora + kEsperaColision;

    // The effect needs a scene and appears at the point of contact; the two sounds play at the
    // ship's own position and are requested even without a scene.
    if (game::GetScene() != nullptr)
        if (game::CGrxParticles* pEfecto =
                game::CreateRandomEffect(game::GetEffectTable(), kEfectosColision.data(),
                                         static_cast<uint32_t>(kEfectosColision.size())))
        {
            TMatrix4 en;
            MatrixIdentity(en);
            MatrixSetTranslation(en, colision.m_posicion_mundo);
            pEfecto->SetTransform(en);
        }
    const TVector2 pos = m_motor != nullptr ? m_motor->GetPosicion() : TVector2{0.0f, 0.0f};
    const TVector3 enBarco{pos.x, m_Height, pos.y};
    GetSoundManager().Play(StrHandle(kSonidoColision), &enBarco);
    GetSoundManager().Play(StrHandle(kSonidoCasco), &enBarco);
}
