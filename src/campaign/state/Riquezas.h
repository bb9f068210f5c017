// sRiquezas: the six wealth amounts in which the campaign counts stocks, costs, income and production;
// sPorcentajeRiquezas: five shares, one per wealth kind but trade value.
#pragma once

#include "campaign/state/records/SaveRecord.h"

#include <cstdint>

struct sRiquezas final : ISaveRecord
{
    /// Kind numbers of RaiseTo; trade value has none.
    enum EKind : uint32_t
    {
        KIND_DINERO = 0,
        KIND_MATPRIMAS = 1,
        KIND_COMIDA = 2,
        KIND_POBLACION = 3,
        KIND_CIENCIA = 4,
    };
    static constexpr uint32_t kAmounts = 6;
    /// Bytes of the stream form.
    static constexpr uint32_t kStreamSize = kAmounts * 4;

    sRiquezas() = default;
    sRiquezas(int32_t dinero, int32_t matPrimas, int32_t comida, int32_t poblacion, int32_t ciencia,
              int32_t valorComercial);
    sRiquezas(const sRiquezas& other) = default;
    sRiquezas& operator=(const sRiquezas& other) = default;

    /// The six amounts, little-endian in member order.
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    void Clear();
    /// Amount by amount, wrapping around at 32 bits.
    sRiquezas& operator+=(const sRiquezas& other);
    sRiquezas& operator-=(const sRiquezas& other);
    sRiquezas operator+(const sRiquezas& other) const;
    sRiquezas operator-(const sRiquezas& other) const;
    /// Each amount times the factor in single precision, truncated toward zero (20 x 0.95 gives 19); a
    /// product beyond the 32-bit range is held at its end, a product that is no number gives 0.
    void Scale(float fFactor);
    sRiquezas operator*(float fFactor) const;
    /// A product turned back into an amount: truncated toward zero, held at the 32-bit ends, 0 for no number.
    static int32_t TruncateToAmount(float fValue);
    /// Each amount divided by a positive count, truncated toward zero; a count of 0 gives all zeros.
    sRiquezas operator/(uint32_t uDivisor) const;
    /// The amount of a kind 0..4 rises to the given one when below it; other kinds change nothing.
    void RaiseTo(uint32_t uKind, int32_t iAmount);
    bool operator==(const sRiquezas& other) const;
    /// Affordability: each amount is at least the cost's, or is negative while the cost's is 0.
    bool Covers(const sRiquezas& cost) const;
    bool Exceeds(const sRiquezas& other) const;

    /// The amounts by member order, 0..5.
    int32_t Get(uint32_t uIndex) const;
    void Set(uint32_t uIndex, int32_t iAmount);

    int32_t iDinero = 0;         ///< money
    int32_t iMatPrimas = 0;      ///< raw materials
    int32_t iComida = 0;         ///< food
    int32_t iPoblacion = 0;      ///< population
    int32_t iCiencia = 0;        ///< science
    int32_t iValorComercial = 0; ///< trade value
};

struct sPorcentajeRiquezas final : ISaveRecord
{
    static constexpr uint32_t kShares = 5;

    sPorcentajeRiquezas() = default;
    sPorcentajeRiquezas(const sPorcentajeRiquezas& other) = default;
    sPorcentajeRiquezas& operator=(const sPorcentajeRiquezas& other) = default;

    /// The five floats, little-endian in order.
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    void Clear();
    bool operator==(const sPorcentajeRiquezas& other) const;

    float vRiqueza[kShares] = {}; ///< by wealth kind 0..4
};
