// A camera controller and engine camera that record each call as a line of text, for the script bridge's
// camera functions.
#pragma once

#include "app/services/Camera.h"

#include <string>
#include <utility>
#include <vector>

// Stands in for both camera interfaces and writes the commands it gets as text into one shared
// list, in call order. GetGrxCamera returns the same object, so controller and engine calls end up
// in that list together. Queries add no line: they answer from public fields that a test can set
// beforehand. Take hands over the list and empties it.
class CRecordingCamera final : public ICamera, public IGrxCamera
{
public:
    IGrxCamera* GetGrxCamera() override { return this; }
    bool IsPlayingPath() const override { return m_bPlaying; }
    void FinishPath() override
    {
        m_bPlaying = false;
        m_Calls.push_back("finish");
    }
    // Always succeeds, and the path counts as playing until FinishPath is called, as no time
    // passes here. A single run in mode 2 is logged as "play NAME once 2".
    bool PlayPath(const StrHandle& hName, bool bRepeat, uint32_t uMode) override
    {
        m_bPlaying = true;
        m_Calls.push_back(std::string("play ") + hName.Text() + (bRepeat ? " repeat " : " once ") +
                          std::to_string(uMode));
        return true;
    }
    void GoTo(float fX, float fY, uint32_t uMs) override
    {
        m_Calls.push_back("goto " + Num(fX) + " " + Num(fY) + " " + std::to_string(uMs));
    }
    void GoToWithAngle(float fX, float fY, float fAngle, uint32_t uMs) override
    {
        m_Calls.push_back("goto " + Num(fX) + " " + Num(fY) + " angle " + Num(fAngle) + " " +
                          std::to_string(uMs));
    }
    void ZoomIn(float fSteps) override { m_Calls.push_back("zoom in " + Num(fSteps)); }
    void ZoomOut(float fSteps) override { m_Calls.push_back("zoom out " + Num(fSteps)); }
    void ResetZoom() override { m_Calls.push_back("zoom reset"); }

    void GetState(SData& state) const override { state = m_State; }
    // Keeps the state for GetState to return, but the log line carries none of its values.
    void SetState(const SData& state) override
    {
        m_State = state;
        m_Calls.push_back("set state");
    }
    void SetPathTransform(float fX, float fY, float fZ) override
    {
        m_Calls.push_back("transform " + Num(fX) + " " + Num(fY) + " " + Num(fZ));
    }
    void SetPathSpeed(float fSpeed) override { m_Calls.push_back("speed " + Num(fSpeed)); }
    float GetPathFrameRate() const override { return m_fRate; }
    uint32_t GetPathFrameCount() const override { return m_uFrames; }

    /// The calls since the last look, then forgotten.
    std::vector<std::string> Take() { return std::exchange(m_Calls, {}); }

    std::vector<std::string> m_Calls;
    SData m_State;
    bool m_bPlaying = false;
    // With the 30 frames below, a path lasts three seconds unless a test changes either value.
    float m_fRate = 10.0f;
    uint32_t m_uFrames = 30;

private:
    // Shortens to_string's six decimals so that expected lines stay readable: 1.5 goes from
    // "1.500000" to "1.5", and 10 from "10.000000" to "10." and then "10". The point stops the
    // trimming, so the zeros of whole numbers survive.
    static std::string Num(float fValue)
    {
        std::string text = std::to_string(fValue);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }
};
