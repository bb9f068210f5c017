// Recording fakes for the input tests: receivers that write what they get to one journal, and a cursor device
// that records what is put on it.
#pragma once

#include "app/input/CursorDevice.h"
#include "app/input/InputEvents.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using Journal = std::vector<std::string>;

/// The short name of an event number ("L_CLICK").
inline std::string EventName(uint32_t uEvent)
{
    // The event number is the index into this table, so the order here must follow the MSG_
    // values: L_CLICK is 4, WHEEL 16 and CHAR 19. Number 20 lies past the end and yields "?", as 0
    // does.
    static const char* const kNames[] = {"?",          "MOVE",      "ENTER",    "LEAVE",      "L_CLICK",
                                         "L_DBLCLICK", "L_RELEASE", "L_DRAG",   "M_CLICK",    "M_DBLCLICK",
                                         "M_RELEASE",  "M_DRAG",    "R_CLICK",  "R_DBLCLICK", "R_RELEASE",
                                         "R_DRAG",     "WHEEL",     "KEY_DOWN", "KEY_UP",     "CHAR"};
    return uEvent < std::size(kNames) ? kNames[uEvent] : "?";
}

/// Records "name EVENT ..." for each event and answers with m_bConsume; m_onEvent runs before answering.
class CRecordingReceiver final : public IInputReceiver
{
public:
    // Keeps a reference to the journal, which must outlive the receiver. Several receivers share
    // one journal, and that is what lets a test check the order of delivery between them.
    CRecordingReceiver(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    bool m_bConsume = false;
    std::function<void(uint32_t uEvent)> m_onEvent;

    bool OnInputEvent(const UInputEventRecord* pRecord) override
    {
        const uint32_t uEvent = InputEventNumber(*pRecord);
        std::string line = m_name + " " + EventName(uEvent);
        // The event number decides which member of the record is read, so drags are picked out
        // before anything touches pRecord->event.
        if (IsInputDragEvent(uEvent))
        {
            // The order is press position, current position, dragged origin, parameter, as in
            // "target L_DRAG 150,120 152,120 102,100 0".
            const sInputDragEvent& drag = pRecord->drag;
            line += " " + Pair(drag.iPressX, drag.iPressY) + " " + Pair(drag.iCurrentX, drag.iCurrentY) +
                    " " + Pair(drag.iOriginX, drag.iOriginY) + " " + std::to_string(drag.uParam);
        }
        else if (uEvent >= MSG_KEY_DOWN)
            line += " " + std::to_string(pRecord->event.uData) + " " + std::to_string(pRecord->event.uParam);
        else
        {
            // Hover, click and wheel events land here. The parameter is printed as a signed number
            // so that two notches back read "-2" and not 4294967294.
            line += " " + Pair(InputEventX(pRecord->event), InputEventY(pRecord->event));
            // Hover events carry no parameter.
            if (uEvent > MSG_MOUSE_LEAVE)
                line += " " + std::to_string(static_cast<int32_t>(pRecord->event.uParam));
        }
        // The line is written before m_onEvent runs, so whatever the callback sets off is
        // journalled after the event that caused it.
        m_journal.push_back(line);
        if (m_onEvent)
            m_onEvent(uEvent);
        return m_bConsume;
    }

private:
    static std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    Journal& m_journal;
    std::string m_name;
};

/// A cursor device whose texture cache knows the names it is given, recording every call that reaches it.
class CFakeCursorDevice final : public ICursorDevice
{
public:
    bool m_bColourCursor = false;
    std::map<std::string, uint32_t> m_textures; ///< the names that load, and their indexes
    // Loads minus releases for a texture index. An entry stays in the map at zero, which is how a
    // test sees that the releases balanced the loads.
    std::map<uint32_t, int> m_references;
    std::vector<IDeviceResetListener*> m_listeners;
    Journal m_calls;

    bool HasColourHardwareCursor() override { return m_bColourCursor; }
    uint32_t LoadTexture(const char* pszName) override
    {
        // An unknown name gives 0, the index that stands for no texture, and is not counted as a
        // reference.
        const auto it = m_textures.find(pszName);
        if (it == m_textures.end())
            return 0;
        ++m_references[it->second];
        return it->second;
    }
    void ReleaseTexture(uint32_t uTexture) override { --m_references[uTexture]; }
    bool SetCursorImage(int iHotX, int iHotY, uint32_t uTexture) override
    {
        // A refused image leaves no journal line, so the journal lists just the images that took
        // effect.
        if (uTexture == 0)
            return false;
        m_calls.push_back("image " + std::to_string(uTexture) + " " + std::to_string(iHotX) + "," +
                          std::to_string(iHotY));
        return true;
    }
    void SetCursorPosition(int x, int y, bool bImmediate) override
    {
        m_calls.push_back("position " + std::to_string(x) + "," + std::to_string(y) +
                          (bImmediate ? " now" : ""));
    }
    bool ShowCursor(bool bShow) override
    {
        m_calls.push_back(bShow ? "show" : "hide");
        return true;
    }
    void AddResetListener(IDeviceResetListener* pListener) override { m_listeners.push_back(pListener); }
    void RemoveResetListener(IDeviceResetListener* pListener) override
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), pListener), m_listeners.end());
    }

    void LoseAndReset()
    {
        // Walks the live list, so a listener must not add or remove listeners from these
        // callbacks. The whole list hears of the loss before the first reset is announced.
        for (IDeviceResetListener* pListener : m_listeners)
            pListener->OnDeviceLost();
        for (IDeviceResetListener* pListener : m_listeners)
            pListener->OnDeviceReset();
    }
    Journal Take() { return std::exchange(m_calls, {}); }
};
