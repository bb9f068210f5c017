// CConvNotificacionesGest: the notification converter. It reads the notice definitions (an NG_ key and the
// text key of its template each) and turns a key with its parameters into what the player is shown: the
// kind number stored in saves, the message-box type, the composed text and the icon. The players service
// owns it and posts every notice through it.
#pragma once

#include "app/services/PictureParams.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CEstadoJuego;
class ICampaignEngine;
class svcDefArbolTecnologias;
class svcDefBarcos;
class svcDefCapitales;
class svcDefConstrucciones;
class svcDefJugadores;
class svcDefNivelesTecnologias;
class svcDefPaises;
class svcDefProvincias;
class svcDefPuertos;
class svcDefQuests;
class svcDefSisPoliticos;
class svcDefTecnologias;
class svcDefTropas;
class svcIdxDefsConverter;
struct TRecursosIntercambio;

class CConvNotificacionesGest
{
public:
    static constexpr int32_t kTipoDesconocido = 161;
    /// Characters a composed text and a template keep; a name keeps kMaxNombre.
    static constexpr size_t kMaxTexto = 1023;
    static constexpr size_t kMaxNombre = 255;

    struct sInfoNotificacion
    {
        StrHandle hIDNotificacion;
        int32_t tipo = kTipoDesconocido;
        int32_t tipoMsgBox = 0;
        StrHandle hText;
    };

    /// What the converter reads; any may be null, and a name it cannot look up takes its fallback.
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
        const svcDefPaises* pDefPaises = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcDefCapitales* pDefCapitales = nullptr;
        const svcDefJugadores* pDefJugadores = nullptr;
        const svcDefArbolTecnologias* pDefArbolTecnologias = nullptr;
        const svcDefQuests* pDefQuests = nullptr;
        const svcDefNivelesTecnologias* pDefNivelesTecnologias = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        const svcDefPuertos* pDefPuertos = nullptr;
        const svcDefSisPoliticos* pDefSisPoliticos = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        ICampaignEngine* pEngine = nullptr;
    };

    /// Finds its services from the proc being built and the engine among the plug-ins.
    CConvNotificacionesGest();
    explicit CConvNotificacionesGest(const SServicios& servicios) : m_Servicios(servicios) {}
    CConvNotificacionesGest(const CConvNotificacionesGest&) = delete;
    CConvNotificacionesGest& operator=(const CConvNotificacionesGest&) = delete;
    virtual ~CConvNotificacionesGest() = default;

    /// Loads the definitions; on a failure the table is left empty, with a log line naming the file.
    virtual bool Init(const StrHandle& hFichero);
    /// Appends the file's entries in order; false at an unreadable file or an entry without "ID" or "TEXT".
    bool CargarFichero(const StrHandle& hFichero);
    virtual void Limpiar();
    bool IsCargado() const { return m_bCargado; }
    const std::vector<sInfoNotificacion>& GetInfoNotificaciones() const { return m_InfoNotificaciones; }

    /// The kind number of the key (exact comparison); kTipoDesconocido for any key outside the list.
    virtual int32_t GetTipo(const StrHandle& hCodigo) const;
    virtual int32_t GetTipoMsgBox(const StrHandle& hCodigo) const;
    static int32_t GetTipoMsgBoxDeTipo(int32_t tipo);
    /// The localised template (the override's when set) filled by kind; at most kMaxTexto characters.
    virtual StrHandle ComponerTexto(const StrHandle& hCodigo, const std::vector<uint32_t>& params,
                                    const StrHandle& hFormato) const;
    /// The icon to show with the notice, or null; valid until the next call, so the caller copies it.
    virtual const SPictureParams* GetIcono(const StrHandle& hCodigo, const std::vector<uint32_t>& params) const;
    /// The localised names of the province definitions from uPrimero on, joined with "," and the
    /// conjunction, each followed by the wrapped text's escaped space.
    StrHandle ComponerListaProvincias(const std::vector<uint32_t>& idxs, size_t uPrimero) const;
    StrHandle ComponerListaPaises(const std::vector<uint32_t>& idxs) const;

    /// A resources exchange named by a notice parameter for the length of one posting: the number goes in
    /// the parameter list, and the text it stands for is what the exchange's text reads. The number is never
    /// reused, so a stored notice's parameter names nothing afterwards.
    uint32_t AnotarIntercambio(const std::u16string& sTexto, int32_t iDinero);
    void OlvidarIntercambio(uint32_t uID);

private:
    struct SIntercambio
    {
        std::u16string sTexto;
        int32_t iDinero = 0;
    };
    const sInfoNotificacion* FindInfo(const StrHandle& hCodigo) const;
    std::u16string Componer(int32_t tipo, const std::u16string& sPlantilla,
                            const std::vector<uint32_t>& params) const;
    std::u16string ComponerLista(const std::vector<uint32_t>& idxs, size_t uPrimero, bool bProvincias) const;

    // Names by parameter; fallback keys when the record or definition is missing.
    std::u16string Localizado(const StrHandle& hClave) const;
    std::u16string NombreJugador(uint32_t uID, const char* pszFallback) const;
    std::u16string NombreDefJugador(uint32_t uIdx) const;
    std::u16string NombrePaisDef(uint32_t uIdx, const char* pszFallback = "") const;
    std::u16string NombreProvinciaDef(uint32_t uIdx, const char* pszFallback = "") const;
    std::u16string NombreCapitalDef(uint32_t uIdx, const char* pszFallback = "") const;
    std::u16string NombrePuertoDef(uint32_t uIdx, const char* pszFallback = "") const;
    std::u16string NombreTecnologiaDef(uint32_t uIdx) const;
    std::u16string NombreConstruccionDef(uint32_t uIdx) const;
    std::u16string NombreTropaDef(uint32_t uIdx) const;
    std::u16string NombreQuestDef(uint32_t uIdx, const char* pszFallback = "") const;
    std::u16string NombreSisPoliticoDef(uint32_t uIdx, const char* pszFallback) const;
    std::u16string NombrePais(uint32_t uID) const;
    std::u16string NombreProvincia(uint32_t uID) const;
    std::u16string NombreBatallon(uint32_t uID, const char* pszFallback = "") const;
    std::u16string NombreBarco(uint32_t uID, const char* pszFallback = "") const;
    std::u16string NombreHeredero(uint32_t uID) const;
    std::u16string TipoTropaBatallon(uint32_t uID) const;
    std::u16string NombreRama(uint32_t uIdx) const;
    std::u16string TextoIntercambio(uint32_t uID) const;
    std::u16string TextoMensajeDiplomatico(uint32_t uIDJugador, uint32_t uIndice) const;
    /// The kind of diplomatic message P1 of player P0; -1 when there is none.
    int32_t TipoMensajeDiplomatico(uint32_t uIDJugador, uint32_t uIndice) const;

    // Icons.
    bool EstiloImagen(const char* pszNombre) const;
    bool Estilo(const std::string& sNombre) const;
    /// The style with its bitmap set to the file in the folder, or to the folder's "default.tga".
    bool EstiloConBitmap(const char* pszEstilo, const std::string& sCarpeta, const std::string& sFichero) const;
    std::string IDDef(uint32_t uIdx, int32_t iContexto) const;

    SServicios m_Servicios;
    bool m_bCargado = false;
    std::vector<sInfoNotificacion> m_InfoNotificaciones;
    std::map<uint32_t, SIntercambio> m_Intercambios;
    uint32_t m_uSiguienteIntercambio = 1;
    mutable SPictureParams m_Icono;
};
