// The military situation's items: each states one need or threat of a computer player (food, captured
// capitals, army places, the naval threat, armies abroad under a permit, the force balance around a sea or
// a land province at one horizon) with whether it is met, how far it is from met, and where it goes in the
// situation's order. Items are shared by the lists that hold them and never change once made.
#pragma once

#include "campaign/state/PresenciaMilitar.h"

#include <cstdint>
#include <utility>

// Gives each kind of need its own small class over a common base that says whether it is met, how
// far off it is and whether it goes before another item. The kind is a single bit, so masks can
// select items for removal, scoring and casting. Items are made on the heap and live through
// CRefValoracion handles, the last of which deletes them. Order is settled between pairs of
// classes: Before turns b's kind into one of the Before operations, and each class answers for
// itself or negates the other's answer.
struct TValoracionMar;
struct TValoracionComida;
struct TValoracionPermisoPaso;
struct TValoracionAmenazaNaval;
struct TValoracionRefuerzos;
struct TValoracionCapitalesTomadas;
struct TValoracionProvincia;

// One bit per kind, so kinds can be combined into masks; an item itself is tested as having a
// single bit.
enum ETipoValoracion : uint32_t
{
    TV_COMIDA = 1,
    TV_CAPITAL_PROPIA = 2,
    TV_CAPITAL_PROPIA_ALIADOS = 4,
    TV_CAPITALES_TOMADAS = 8,
    TV_CAPITAL_AJENA = 16,
    TV_PROVINCIA_PROPIA = 32,
    TV_REFUERZOS = 64,
    TV_PROVINCIA_PROPIA_ALIADOS = 128,
    TV_PROVINCIA_AJENA = 256,
    TV_CAPITAL_AJENA_ALIADOS = 8192,
    TV_PROVINCIA_AJENA_ALIADOS = 0x4000,
    TV_AMENAZA_NAVAL = 0x8000,
    TV_PERMISO_PASO = 0x10000,
    TV_MAR = 0x20000,
    TV_MAR_2 = 0x40000,
};

/// Kind sets.
constexpr uint32_t kTiposProvincia = 2 | 4 | 16 | 32 | 128 | 256 | 512 | 1024 | 2048 | 4096 | 8192 | 0x4000;
// This set and the next split kTiposProvincia with no overlap. A new province kind has to join one
// of them as well as kTiposProvincia, since IsDescartada treats whatever is outside the second
// group as first group.
constexpr uint32_t kTiposPrimerGrupo = 2 | 16 | 32 | 256 | 512 | 2048;
constexpr uint32_t kTiposSegundoGrupo = 4 | 128 | 1024 | 4096 | 8192 | 0x4000;
// Two kinds from each group: 2 and 32 from the first, 4 and 128 from the second. These are judged
// with the balance's sign reversed and are never discarded.
constexpr uint32_t kTiposPropios = 2 | 4 | 32 | 128;
constexpr uint32_t kTiposCapital = 2 | 4 | 16 | 512 | 1024 | 8192;
constexpr uint32_t kTiposMar = TV_MAR | TV_MAR_2;
// Covers bits 0 to 18, the last being TV_MAR_2. A kind on a higher bit would be left behind by
// RemoveKinds(kTiposTodos) until this is widened.
constexpr uint32_t kTiposTodos = 0x7FFFF;

inline bool IsSecondGroupKind(uint32_t uTipo)
{
    return (uTipo & kTiposSegundoGrupo) != 0;
}

class IAIGestion_ValoracionMilitar
{
public:
    explicit IAIGestion_ValoracionMilitar(uint32_t uTipo) : m_uTipo(uTipo) {}
    // A copied count would not match the handles that point at the copy, so items are shared and
    // never duplicated.
    IAIGestion_ValoracionMilitar(const IAIGestion_ValoracionMilitar&) = delete;
    IAIGestion_ValoracionMilitar& operator=(const IAIGestion_ValoracionMilitar&) = delete;
    // Has to be virtual, because Release deletes the item through a pointer to this base.
    virtual ~IAIGestion_ValoracionMilitar() = default;

    virtual bool IsSatisfied() const = 0;
    virtual float GetValue() const = 0;
    // Together the answers give this order: food, permits, the main capital, captured capitals,
    // the other own provinces and first-group foreign ones, seas, army places, second-group
    // foreign provinces, and last the naval threat. A new class needs its own operation here, an
    // answer in each class and a case in Before.
    virtual bool BeforeMar(const TValoracionMar& b) const = 0;
    virtual bool BeforeComida(const TValoracionComida& b) const = 0;
    virtual bool BeforePermisoPaso(const TValoracionPermisoPaso& b) const = 0;
    virtual bool BeforeAmenazaNaval(const TValoracionAmenazaNaval& b) const = 0;
    virtual bool BeforeRefuerzos(const TValoracionRefuerzos& b) const = 0;
    virtual bool BeforeCapitales(const TValoracionCapitalesTomadas& b) const = 0;
    virtual bool BeforeProvincia(const TValoracionProvincia& b) const = 0;
    // Kinds that do not override this always count; here only provinces do.
    virtual bool IsDescartada() const { return false; }

    uint32_t GetTipo() const { return m_uTipo; }
    /// This item goes before b: this item's answer to the operation that b's kind chooses.
    bool Before(const IAIGestion_ValoracionMilitar& b) const;

    void AddRef() const { ++m_uRefs; }
    /// Deletes the item with its last reference.
    void Release() const
    {
        // Each call must match an earlier AddRef, since the unsigned count would wrap below 0. The
        // item must come from new, and the caller must not touch it afterwards.
        if (--m_uRefs == 0)
            delete this;
    }
    uint32_t GetRefs() const { return m_uRefs; }

private:
    // Mutable because handles hold const items. It starts at 0, so a new item has no owner until
    // its first handle is made. The count is not atomic, so handles to one item must not be copied
    // or dropped on several threads at once.
    mutable uint32_t m_uRefs = 0;
    uint32_t m_uTipo;
};

/// One counted reference to an item.
class CRefValoracion
{
public:
    CRefValoracion() = default;
    // Takes a reference of its own; null is accepted and gives an empty handle.
    explicit CRefValoracion(const IAIGestion_ValoracionMilitar* p) : m_p(p)
    {
        if (m_p != nullptr)
            m_p->AddRef();
    }
    CRefValoracion(const CRefValoracion& o) : CRefValoracion(o.m_p) {}
    // Takes over the reference without touching the count and leaves the source empty, so its
    // destructor releases nothing.
    CRefValoracion(CRefValoracion&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    // The parameter is already a copy or a moved handle. After the swap it carries the old item,
    // which its destructor releases, so self-assignment also works.
    CRefValoracion& operator=(CRefValoracion o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~CRefValoracion()
    {
        if (m_p != nullptr)
            m_p->Release();
    }
    const IAIGestion_ValoracionMilitar* Get() const { return m_p; }
    // There is no null check, so a handle that may be empty, such as the result of
    // GetBestProvinceItem, has to be tested first.
    const IAIGestion_ValoracionMilitar* operator->() const { return m_p; }
    const IAIGestion_ValoracionMilitar& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    const IAIGestion_ValoracionMilitar* m_p = nullptr;
};

struct TValoracionComida final : IAIGestion_ValoracionMilitar
{
    TValoracionComida() : IAIGestion_ValoracionMilitar(TV_COMIDA) {}
    bool IsSatisfied() const override { return fDisponible - fNecesario >= 0.0f; }
    // The shortfall: 80 available against 100 needed gives 20. Any surplus gives 0.
    float GetValue() const override { return IsSatisfied() ? 0.0f : fNecesario - fDisponible; }
    bool BeforeMar(const TValoracionMar&) const override { return true; }
    bool BeforeComida(const TValoracionComida&) const override { return true; }
    bool BeforePermisoPaso(const TValoracionPermisoPaso&) const override { return true; }
    bool BeforeAmenazaNaval(const TValoracionAmenazaNaval&) const override { return true; }
    bool BeforeRefuerzos(const TValoracionRefuerzos&) const override { return true; }
    bool BeforeCapitales(const TValoracionCapitalesTomadas&) const override { return true; }
    bool BeforeProvincia(const TValoracionProvincia&) const override { return true; }

    float fDisponible = 0.0f;
    float fNecesario = 0.0f;
};

struct TValoracionPermisoPaso final : IAIGestion_ValoracionMilitar
{
    TValoracionPermisoPaso() : IAIGestion_ValoracionMilitar(TV_PERMISO_PASO) {}
    // The value is 0 when the permit outlasts the distance by exactly one turn, and also when
    // there are no armies; both are met.
    bool IsSatisfied() const override { return GetValue() <= 0.0f; }
    float GetValue() const override
    {
        // Converted to float before subtracting, because the unsigned difference would wrap when
        // the permit is the longer. Distance 3, permit 5 and 2 armies give -2, which is met;
        // distance 5 with the same permit gives 2.
        return (static_cast<float>(uDistancia) - static_cast<float>(uTurnosPermiso) + 1.0f) *
               static_cast<float>(uNumEjercitos);
    }
    bool BeforeMar(const TValoracionMar&) const override { return true; }
    bool BeforeComida(const TValoracionComida&) const override { return false; }
    bool BeforePermisoPaso(const TValoracionPermisoPaso&) const override { return true; }
    bool BeforeAmenazaNaval(const TValoracionAmenazaNaval&) const override { return true; }
    bool BeforeRefuerzos(const TValoracionRefuerzos&) const override { return true; }
    bool BeforeCapitales(const TValoracionCapitalesTomadas&) const override { return true; }
    bool BeforeProvincia(const TValoracionProvincia&) const override { return true; }

    uint32_t uTurnosPermiso = 0;
    uint32_t uDistancia = 0;
    uint32_t uNumEjercitos = 0;
};

struct TValoracionCapitalesTomadas final : IAIGestion_ValoracionMilitar
{
    TValoracionCapitalesTomadas() : IAIGestion_ValoracionMilitar(TV_CAPITALES_TOMADAS) {}
    // Only a ratio of exactly 1 meets it; 0.99 does not.
    bool IsSatisfied() const override { return fRatio == 1.0f; }
    float GetValue() const override { return fRatio; }
    bool BeforeMar(const TValoracionMar&) const override { return true; }
    bool BeforeComida(const TValoracionComida&) const override { return false; }
    // Comes after the permits, whose own answer to this kind is true.
    bool BeforePermisoPaso(const TValoracionPermisoPaso&) const override { return false; }
    bool BeforeAmenazaNaval(const TValoracionAmenazaNaval&) const override { return true; }
    bool BeforeRefuerzos(const TValoracionRefuerzos&) const override { return true; }
    bool BeforeCapitales(const TValoracionCapitalesTomadas&) const override { return true; }
    bool BeforeProvincia(const TValoracionProvincia& b) const override;

    float fRatio = 0.0f;
};

struct TValoracionRefuerzos final : IAIGestion_ValoracionMilitar
{
    TValoracionRefuerzos() : IAIGestion_ValoracionMilitar(TV_REFUERZOS) {}
    // Only exactly 0 is met.
    bool IsSatisfied() const override { return fValor == 0.0f; }
    float GetValue() const override { return fValor; }
    bool BeforeMar(const TValoracionMar&) const override { return false; }
    bool BeforeComida(const TValoracionComida&) const override { return false; }
    bool BeforePermisoPaso(const TValoracionPermisoPaso&) const override { return false; }
    bool BeforeAmenazaNaval(const TValoracionAmenazaNaval&) const override { return true; }
    bool BeforeRefuerzos(const TValoracionRefuerzos&) const override { return true; }
    bool BeforeCapitales(const TValoracionCapitalesTomadas&) const override { return false; }
    bool BeforeProvincia(const TValoracionProvincia& b) const override;

    float fValor = 0.0f;
};

struct TValoracionAmenazaNaval final : IAIGestion_ValoracionMilitar
{
    TValoracionAmenazaNaval() : IAIGestion_ValoracionMilitar(TV_AMENAZA_NAVAL) {}
    bool IsSatisfied() const override { return fValor <= fMaximo; }
    // Only the excess over the maximum counts: 12 against 10 gives 2, and 8 against 10 gives 0.
    float GetValue() const override { return fValor - fMaximo < 0.0f ? 0.0f : fValor - fMaximo; }
    bool BeforeMar(const TValoracionMar&) const override { return false; }
    bool BeforeComida(const TValoracionComida&) const override { return false; }
    bool BeforePermisoPaso(const TValoracionPermisoPaso&) const override { return false; }
    bool BeforeAmenazaNaval(const TValoracionAmenazaNaval&) const override { return true; }
    bool BeforeRefuerzos(const TValoracionRefuerzos&) const override { return false; }
    bool BeforeCapitales(const TValoracionCapitalesTomadas&) const override { return false; }
    bool BeforeProvincia(const TValoracionProvincia& b) const override;

    float fValor = 0.0f;
    float fMaximo = 0.0f;
};

struct TValoracionProvincia final : IAIGestion_ValoracionMilitar
{
    explicit TValoracionProvincia(uint32_t uTipo) : IAIGestion_ValoracionMilitar(uTipo) {}
    bool IsSatisfied() const override;
    // The sign is turned so that a larger value is further from met on both sides: an own balance
    // of -0.3 and a foreign one of 0.3 both give 0.3.
    float GetValue() const override { return IsPropia() ? -fBalance : fBalance; }
    bool BeforeMar(const TValoracionMar&) const override { return AntesQueMarYRefuerzos(); }
    bool BeforeComida(const TValoracionComida&) const override { return false; }
    bool BeforePermisoPaso(const TValoracionPermisoPaso&) const override { return false; }
    bool BeforeAmenazaNaval(const TValoracionAmenazaNaval&) const override { return true; }
    bool BeforeRefuerzos(const TValoracionRefuerzos&) const override { return AntesQueMarYRefuerzos(); }
    bool BeforeCapitales(const TValoracionCapitalesTomadas&) const override { return IsCapitalPrincipal(); }
    bool BeforeProvincia(const TValoracionProvincia& b) const override;
    bool IsDescartada() const override;

    bool IsPropia() const { return (GetTipo() & kTiposPropios) != 0; }
    /// The empire's capital province itself, as its own side sees it.
    bool IsCapitalPrincipal() const { return (GetTipo() == 2 || GetTipo() == 4) && uDistanciaImperio == 0; }
    // True for the first group and for the own kinds of the second. The other second-group kinds,
    // all foreign, go after both the seas and the army places.
    bool AntesQueMarYRefuerzos() const { return (GetTipo() & (kTiposPrimerGrupo | 4 | 128)) != 0; }

    // From -1 to 1, where 1 means the other side has nothing and -1 that this side has nothing.
    float fBalance = 0.0f;
    // The evaluator keeps six horizons, 0 to 5. The group scores and the weight step of
    // WeightedSatisfaction look only at 5.
    uint32_t uTurno = 0;
    uint32_t uDistanciaJugador = 0;
    uint32_t uDistanciaImperio = 0;
    TPresenciaMilitar presenciaPropia;
    TPresenciaMilitar presenciaAjena;
    uint32_t uNodo = 0;
    bool bCapital = false;
    uint32_t uIDJugador = 0;
    uint32_t uIDJugadorImperio = 0;
    bool bPaisInicialValido = false;
    bool bAmenazada = false;
    uint32_t uIDProvincia = 0;
    // Together with uDistanciaOtros, checked against uTurno + 1 to decide whether a foreign item
    // counts; in the order, the nearer goes first.
    uint32_t uDistanciaEnemigo = 0;
    uint32_t uDistanciaOtros = 0;
    bool bEnemigos = false;
    bool bInvertido = false;
    float fValorProduccion = 0.0f;
    float fValorProduccionImperio = 0.0f;
};

struct TValoracionMar final : IAIGestion_ValoracionMilitar
{
    explicit TValoracionMar(uint32_t uTipo = TV_MAR) : IAIGestion_ValoracionMilitar(uTipo) {}
    // The bar depends on who is stronger at the node. With a ratio of 1.5, the own side ahead is
    // unmet with value 0.5, while otherwise it is met with value -0.5.
    bool IsSatisfied() const override { return PropioPresente() ? fRatio == 2.0f : fRatio > 1.0f; }
    float GetValue() const override { return PropioPresente() ? 2.0f - fRatio : 1.0f - fRatio; }
    bool BeforeMar(const TValoracionMar& b) const override;
    // The other classes decide, answered the other way round.
    bool BeforeComida(const TValoracionComida& b) const override { return !b.BeforeMar(*this); }
    bool BeforePermisoPaso(const TValoracionPermisoPaso& b) const override { return !b.BeforeMar(*this); }
    bool BeforeAmenazaNaval(const TValoracionAmenazaNaval& b) const override { return !b.BeforeMar(*this); }
    bool BeforeRefuerzos(const TValoracionRefuerzos& b) const override { return !b.BeforeMar(*this); }
    bool BeforeCapitales(const TValoracionCapitalesTomadas& b) const override { return !b.BeforeMar(*this); }
    // Negating the other class's answer leaves the rule for the pair in one place, and exactly one
    // of the two goes first.
    bool BeforeProvincia(const TValoracionProvincia& b) const override { return !b.BeforeMar(*this); }

    bool PropioPresente() const
    {
        // Strict, so equal presences, including two empty sides, count as the own side not being
        // ahead and use the lower bar of 1.
        return presenciaPropiaEnNodo.fValorBando > presenciaEnemigaEnNodo.fValorBando;
    }

    uint32_t uNodo = 0;
    uint32_t uIDProvincia = 0;
    uint32_t uTurno = 0;
    uint32_t uDistancia = 0;
    TPresenciaMilitar presenciaPropia;
    TPresenciaMilitar presenciaEnemiga;
    // The two presences at the node itself choose the bar for fRatio and give the sea its place
    // among other seas.
    TPresenciaMilitar presenciaPropiaEnNodo;
    TPresenciaMilitar presenciaEnemigaEnNodo;
    float fRatio = 0.0f;
};
