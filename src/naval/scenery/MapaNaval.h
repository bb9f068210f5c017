// svcMapaNaval: the scenery of a naval battle (sky, fog, light, the wave-simulated sea and its wind, the
// extent of the sea, the ships' starting slots, the battle camera and the scenery's sounds), and the sea
// queries the battle asks of it.
#pragma once

#include "core/math/Vector.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "naval/physics/AlturaMar.h"
#include "naval/scenery/BarcoPosInicial.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CDirectorFlota;
class CProcTree;
class svcDatosArranque;
class svcEstadoJuego;

namespace game
{
class COceanStrip;
class COceanSurface;
class ICamera;
} // namespace game

class svcMapaNaval final : public IAlturaMar
{
public:
    static constexpr const char* kTutorialFile =
        "Game\\GameModes\\NavalBattleMode\\Sceneries\\Tutorial\\Tutorial.sb";
    /// The tutorial's bit of the start-up data's tutorial flags.
    static constexpr uint32_t kFlagTutorial = 2;
    /// The wind of the tutorial's sea: the scenery's "WIND_DIR" at this force.
    static constexpr float kFuerzaVientoTutorial = 12.0f;
    /// The plane the screen's rays are cut with: y = -350.
    static constexpr float kAlturaPlanoMar = -350.0f;

    /// Finds the camera, the campaign state and the start-up data in the tree (any may be missing).
    explicit svcMapaNaval(const CProcTree* pTree);
    ~svcMapaNaval() override;
    svcMapaNaval(const svcMapaNaval&) = delete;
    svcMapaNaval& operator=(const svcMapaNaval&) = delete;

    /// Loads the scenery of that name from the list file (the tutorial's own in the tutorial). False, with a
    /// log line, when the list has no such scenery, its file is outside the data tree or does not parse, or
    /// its sea cannot be made.
    bool Cargar(const StrHandle& hDefEscenarios, const StrHandle& hEscenario, bool bReload = false);
    void Descargar();
    bool IsLoaded() const { return m_bLoaded; }

    void IniciarAudio();
    void DetenerAudio();
    bool IsAudioRunning() const { return m_bAudio; }

    void MostrarOceano(bool bMostrar);
    /// Moves the sea one logic step on: the heights below are the step's, not the drawn frame's.
    void AvanzarMar(float fPasoMs);
    /// The sea's height at a point in physics units; 0 without a sea.
    float AlturaMar(const TVector2& punto) const override;
    /// Puts the world point on the sea's surface; height 0 without a sea.
    void AlturaMar3D(TVector3& punto) const;
    /// Inclusive on every edge of the work area.
    bool DentroDelMapa(const TVector2& punto) const;
    bool EsPuntoValido(const TVector2& /*punto*/) const { return true; }
    /// Where the camera's ray through the screen point meets the sea plane; false when it runs parallel to
    /// it or there is no camera.
    bool PuntoMar(float fPantallaX, float fPantallaY, TVector3& punto) const;
    /// The place and heading of the next ship of that side and class; with no free slot for it the given
    /// values stay, and the spreads apply in either case.
    void GetPosicionInicial(uint32_t uBando, uint32_t uClase, TVector2& pos, float& fAngulo);

    /// The ships' wake strips and reflections on the sea; null without a sea.
    game::COceanStrip* CrearEstela(uint32_t uFilas, uint32_t uColumnas, const char* pszTextura);
    game::COceanStrip* CrearReflejo(uint32_t uFilas, uint32_t uColumnas, const char* pszTextura);
    void LiberarTira(game::COceanStrip* pTira);

    game::COceanSurface* GetOceano() const { return m_pOceano; }
    const StrHandle& GetEscenarioCargado() const { return m_hEscenarioCargado; }
    const StrHandle& GetPath() const { return m_hPath; }
    const TVector2& GetTotalSize() const { return m_TotalSize; }
    const TVector2& GetWorkSize() const { return m_WorkSize; }
    float GetDirViento() const { return m_DirViento; }
    float GetFuerzaViento() const { return m_FuerzaViento; }
    float GetRandIniPosition() const { return m_fRandIniPosition; }
    float GetRandIniAngle() const { return m_fRandIniAngle; }
    const std::array<float, 4>& GetSeaPlane() const { return m_SeaPlane; }
    const std::vector<TBarcoPosInicial>& GetPosiciones(uint32_t uBando) const
    {
        return m_PosIniciales[uBando & 1];
    }
    /// The light the scenery set: direction and colour.
    const std::array<float, 3>& GetLuzDireccion() const { return m_LuzDireccion; }

    bool m_bEspumaBarcos = true;
    bool m_bEstelaBarcos = true;
    CDirectorFlota* GetDirector() const { return m_pDirector; }
    void SetDirector(CDirectorFlota* pDirector) { m_pDirector = pDirector; }

private:
    bool CargarEscenario(const std::string& sFichero, bool bReload);
    void LeerEntorno(const CSBNode& raiz);
    void LeerLuz(const CSBNode& raiz);
    bool CrearOceano(const CSBNode& raiz);
    void LeerPosiciones(const CSBNode& raiz);
    void LeerCamara();
    bool EsTutorial() const;

    game::ICamera* m_pCamara = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    StrHandle m_hEscenarioCargado;
    StrHandle m_hPath;
    StrHandle m_hDefEscenarios;
    game::COceanSurface* m_pOceano = nullptr;
    std::array<float, 4> m_SeaPlane{};
    TVector2 m_TotalSize{};
    TVector2 m_WorkSize{};
    float m_DirViento = 0.0f;
    float m_FuerzaViento = 0.0f;
    float m_fRandIniPosition = 0.0f;
    float m_fRandIniAngle = 0.0f;
    CDirectorFlota* m_pDirector = nullptr;
    bool m_bLoaded = false;
    bool m_bAudio = false;
    bool m_bEntorno = false; ///< the scenery's environment and weather are in force
    CSBNode m_Audio;
    std::array<uint32_t, 2> m_lastPosInicial{};
    std::array<std::vector<TBarcoPosInicial>, 2> m_PosIniciales;
    std::array<float, 3> m_LuzDireccion{0.0f, -1.0f, 0.0f};
};
