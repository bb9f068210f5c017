// The loading screen's controls, which the interface library builds for the game-mode base proc.
#pragma once

#include <cstdint>

class CProc;
class StrHandle;

/// The loading screen's progress bar.
class ILoadingBar
{
public:
    virtual int32_t GetMaximum() const = 0;
    virtual void SetPosition(int32_t iPosition) = 0;

protected:
    ~ILoadingBar() = default;
};

/// One set of controls built from an interface definition file, owned by one game-mode base proc.
class ILoadingScreenControls
{
public:
    virtual ~ILoadingScreenControls() = default;

    /// Prepares the set for its owner; false when it cannot.
    virtual bool Init(CProc* pOwner) = 0;
    /// Builds the controls of the interface definition file; false when it cannot.
    virtual bool CreateFromFile(const StrHandle& hFile) = 0;
    virtual void SetLayer(uint32_t uLayer) = 0;
    /// The bitmap loader 'BMLO', when the screen has one, shows a picture of its list chosen at random and
    /// gives its name; false without the control or its list.
    virtual bool ShowRandomPicture(StrHandle& hName) = 0;
    virtual void SetActive(bool bActive) = 0;
    /// The progress bar 'BPLO', or null.
    virtual ILoadingBar* FindProgressBar() = 0;
    /// Releases every control built.
    virtual void Reset() = 0;
};

/// A new control set from the interface library's maker (a plug-in), or null where that library registered
/// none.
ILoadingScreenControls* CreateLoadingScreenControls();
