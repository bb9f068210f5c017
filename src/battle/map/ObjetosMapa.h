// svcObjetosMapa: the battlefield's fixed objects read from the scenario's map-object chunk: the model
// table (models loaded once, building sub-models with their phase models and pick shapes) and the object
// list whose index is each object's map-object index.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteCursor;
class CGrxModel;
class CModelCache;
class CPickShapeManager;
struct SPickShape;

namespace game
{
class CConstruccion;
class CGrxScene;
class CMapObject;
class IGarrisonServices;

/// One module's models of a building model.
struct SSubModelo
{
    std::vector<StrHandle> m_Fases; ///< full paths of the destruction-phase models
    std::vector<std::unique_ptr<SPickShape>> m_Formas;
    SSubModelo();
    ~SSubModelo();
    SSubModelo(SSubModelo&&) noexcept;
    SSubModelo& operator=(SSubModelo&&) noexcept;
};

struct SModeloMapa
{
    static constexpr uint32_t kKindEdificio = 1;
    uint32_t m_Kind = 0;
    StrHandle m_Path;              ///< full path
    CGrxModel* m_pModel = nullptr; ///< one cache reference
    std::vector<SSubModelo> m_SubModelos;
};

class svcObjetosMapa
{
public:
    /// The model cache loads the models; the pick-shape manager and the garrison services may be null.
    svcObjetosMapa(CModelCache* pModels, CPickShapeManager* pShapes, IGarrisonServices* pServices);
    ~svcObjetosMapa();
    svcObjetosMapa(const svcObjetosMapa&) = delete;
    svcObjetosMapa& operator=(const svcObjetosMapa&) = delete;

    /// The model table; `modelsFolder` ends with a separator. False, with nothing added, for a table cut
    /// short or a name that leaves the data tree.
    bool LoadModels(CByteCursor& in, const std::string& modelsFolder, uint32_t version);
    /// The object list. A record that fails to load keeps its index as an inactive entry; a record cut
    /// short ends the read with false and removes what this call added.
    bool LoadObjects(CByteCursor& in, uint32_t version);
    /// Model table then object list, from the body of chunk 0x1000.
    bool LoadChunk(CByteCursor& in, const std::string& modelsFolder, uint32_t version);
    void Unload();

    uint32_t GetObjectCount() const { return static_cast<uint32_t>(m_Objetos.size()); }
    CMapObject* GetObject(uint32_t index) const;
    /// The object of that index when it is an active building, else null.
    CConstruccion* GetConstruccion(uint32_t index) const;
    uint32_t GetModelCount() const { return static_cast<uint32_t>(m_Modelos.size()); }
    const SModeloMapa* GetModel(uint32_t index) const;
    bool IsLoaded() const { return m_bLoaded; }

    CModelCache* GetModelCache() const { return m_pModels; }
    /// The scene manager that makes the objects' graphic objects; without one the objects are data only.
    void SetScene(CGrxScene* pScene) { m_pScene = pScene; }
    CGrxScene* GetScene() const { return m_pScene; }
    CPickShapeManager* GetPickShapes() const { return m_pShapes; }

    /// The service whose model table was read last, until it unloads.
    static svcObjetosMapa* GetCurrent();

private:
    std::unique_ptr<CMapObject> MakeObject(uint32_t kind);
    void DropObjectsFrom(size_t first);

    CModelCache* m_pModels;
    CPickShapeManager* m_pShapes;
    IGarrisonServices* m_pServices;
    CGrxScene* m_pScene = nullptr;
    std::vector<std::unique_ptr<CMapObject>> m_Objetos;
    std::vector<SModeloMapa> m_Modelos;
    bool m_bLoaded = false;
};
} // namespace game
