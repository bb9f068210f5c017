// The loading bar as start-proc lists drive it; the game-mode framework supplies the bar and hands it to the
// object factory.
#pragma once

class ILoadingProgress
{
public:
    /// Percentage of the current stage, 0 to 100.
    virtual void SetProgress(float fPercent) = 0;
    /// Opens a stage inside the current one, ending at that percentage of it.
    virtual void BeginStage(float fEndPercent) = 0;
    virtual void EndStage() = 0;

protected:
    ~ILoadingProgress() = default;
};
