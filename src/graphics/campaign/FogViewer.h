// The two small interfaces between the fog of war and the province shapes that clear it.
#pragma once

#include "core/math/Vector.h"

#include <vector>

namespace game
{
/// Told when a viewer's concealment changed, so that the fog is repainted.
class IFogListener
{
public:
    virtual void Invalidate() = 0;

protected:
    ~IFogListener() = default;
};

/// Something that clears the fog around its points while it is not hidden.
class IFogViewer
{
public:
    virtual void SetFogListener(IFogListener* pListener) = 0;
    virtual const std::vector<TVector3>& GetViewerPoints() const = 0;
    virtual bool IsViewerHidden() const = 0;

protected:
    ~IFogViewer() = default;
};
} // namespace game
