// sRiquezas: arithmetic, comparisons and the stream form of the wealth amounts.
#include "campaign/state/Riquezas.h"


#include <cmath>
#include <cstring>

namespace
{
// Does the arithmetic, the comparisons and the stream form of the six wealth amounts and of the
// five shares. The operators loop over indices 0 to 5 through Get and Set, so the order of those
// two switches decides which amounts are paired. Overflow is treated in two ways: sums and
// differences are taken in 64 bits and wrapped back here, while float products go through
// TruncateToAmount and stop at the ends. Write and Read must list the same members in the same
// order, or saved amounts come back in the wrong fields.
int32_t Wrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
} // namespace

int32_t sRiquezas::TruncateToAmount(float fValue)
{
    if (std::isnan(fValue))
        return 0;
    // The bound is 2^31, exact as a float, while INT32_MAX is not; whatever passes both range
    // checks fits the cast below.
    if (fValue >= 2147483648.0f)
        return INT32_MAX;
    if (fValue <= -2147483648.0f)
        return INT32_MIN;
    // The cast drops the fraction toward zero, so 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int32_t>(fValue);
}

sRiquezas::sRiquezas(int32_t dinero, int32_t matPrimas, int32_t comida, int32_t poblacion, int32_t ciencia,
                     int32_t valorComercial)
    : iDinero(dinero), iMatPrimas(matPrimas), iComida(comida), iPoblacion(poblacion), iCiencia(ciencia),
      iValorComercial(valorComercial)
{
}

int32_t sRiquezas::Get(uint32_t uIndex) const
{
    switch (uIndex)
    {
    case 0:
        return iDinero;
    case 1:
        return iMatPrimas;
    case 2:
        return iComida;
    case 3:
        return iPoblacion;
    case 4:
        return iCiencia;
    case 5:
        return iValorComercial;
    default:
        // An index past 5 reads as 0, and Set ignores it, so a wrong index changes nothing and
        // raises no error.
        return 0;
    }
}

void sRiquezas::Set(uint32_t uIndex, int32_t iAmount)
{
    switch (uIndex)
    {
    case 0:
        iDinero = iAmount;
        break;
    case 1:
        iMatPrimas = iAmount;
        break;
    case 2:
        iComida = iAmount;
        break;
    case 3:
        iPoblacion = iAmount;
        break;
    case 4:
        iCiencia = iAmount;
        break;
    case 5:
        iValorComercial = iAmount;
        break;
    default:
        break;
    }
}

bool sRiquezas::Write(CStream* pStream) const
{
    return WriteWords(pStream, {iDinero, iMatPrimas, iComida, iPoblacion, iCiencia, iValorComercial});
}

bool sRiquezas::Read(CStream* pStream)
{
    return ReadWords(pStream, {iDinero, iMatPrimas, iComida, iPoblacion, iCiencia, iValorComercial});
}

void sRiquezas::Clear()
{
    *this = sRiquezas();
}

sRiquezas& sRiquezas::operator+=(const sRiquezas& other)
{
    // Each amount is read before it is written, so adding an object to itself doubles it
    // correctly.
    for (uint32_t i = 0; i < kAmounts; ++i)
        Set(i, Wrap(int64_t{Get(i)} + other.Get(i)));
    return *this;
}

sRiquezas& sRiquezas::operator-=(const sRiquezas& other)
{
    for (uint32_t i = 0; i < kAmounts; ++i)
        Set(i, Wrap(int64_t{Get(i)} - other.Get(i)));
    return *this;
}

sRiquezas sRiquezas::operator+(const sRiquezas& other) const
{
    sRiquezas result(*this);
    result += other;
    return result;
}

sRiquezas sRiquezas::operator-(const sRiquezas& other) const
{
    sRiquezas result(*this);
    result -= other;
    return result;
}

void sRiquezas::Scale(float fFactor)
{
    // A float carries 24 significant bits, so amounts beyond 16,777,216 can lose their last digits
    // even at a factor of 1: 16,777,217 becomes 16,777,216.
    for (uint32_t i = 0; i < kAmounts; ++i)
        Set(i, TruncateToAmount(static_cast<float>(Get(i)) * fFactor));
}

sRiquezas sRiquezas::operator*(float fFactor) const
{
    sRiquezas result(*this);
    result.Scale(fFactor);
    return result;
}

sRiquezas sRiquezas::operator/(uint32_t uDivisor) const
{
    sRiquezas result;
    if (uDivisor == 0)
        return result;
    // Both sides are widened to signed 64 bits. Dividing the 32-bit types directly would turn a
    // negative amount unsigned: -7 / 2 would give 2,147,483,644 instead of -3.
    for (uint32_t i = 0; i < kAmounts; ++i)
        result.Set(i, static_cast<int32_t>(int64_t{Get(i)} / int64_t{uDivisor}));
    return result;
}

void sRiquezas::RaiseTo(uint32_t uKind, int32_t iAmount)
{
    // The limit keeps trade value out: it is index 5, which Get and Set would accept.
    if (uKind <= KIND_CIENCIA && Get(uKind) < iAmount)
        Set(uKind, iAmount);
}

bool sRiquezas::operator==(const sRiquezas& other) const
{
    for (uint32_t i = 0; i < kAmounts; ++i)
        if (Get(i) != other.Get(i))
            return false;
    return true;
}

bool sRiquezas::Covers(const sRiquezas& cost) const
{
    for (uint32_t i = 0; i < kAmounts; ++i)
    {
        // A debt blocks only costs in that same amount: with -50 food, a cost of 0 food passes and
        // a cost of 10 fails.
        const bool bDebtOverFree = Get(i) < 0 && cost.Get(i) == 0;
        if (!bDebtOverFree && Get(i) < cost.Get(i))
            return false;
    }
    return true;
}

bool sRiquezas::Exceeds(const sRiquezas& other) const
{
    if (iDinero < 0 && other.iDinero == 0)
        return true;
    for (uint32_t k = 0; k + 1 < kAmounts; ++k)
        if (Get(k) > other.Get(k) && Get(k + 1) < 0 && other.Get(k + 1) == 0)
            return true;
    return iValorComercial > other.iValorComercial;
}

bool sPorcentajeRiquezas::Write(CStream* pStream) const
{
    return WriteWords(pStream, {vRiqueza[0], vRiqueza[1], vRiqueza[2], vRiqueza[3], vRiqueza[4]});
}

bool sPorcentajeRiquezas::Read(CStream* pStream)
{
    return ReadWords(pStream, {vRiqueza[0], vRiqueza[1], vRiqueza[2], vRiqueza[3], vRiqueza[4]});
}

void sPorcentajeRiquezas::Clear()
{
    for (float& f : vRiqueza)
        f = 0.0f;
}

bool sPorcentajeRiquezas::operator==(const sPorcentajeRiquezas& other) const
{
    // Compares bytes, not values: 0.0 and -0.0 count as different, and a NaN equals another with
    // the same bits.
    return std::memcmp(vRiqueza, other.vRiqueza, sizeof(vRiqueza)) == 0;
}

#include "platform/Safeguards.h"
