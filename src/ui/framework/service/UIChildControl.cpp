// The log line of a control that did not start.
#include "ui/framework/service/UIChildControl.h"

#include "core/runtime/FourCC.h"
#include "platform/Log.h"

void LogControlNotStarted(const CUIC& control, const StrHandle& hKey)
{
    std::string id = FourCCToString(control.m_uFliID);
    for (char& c : id)
        if (c < ' ' || c > '~')
            c = '?';
    platform::LogLine("interface: control '" + id + "' (" +
                      (hKey ? std::string(hKey.Text()) : std::string("no type")) + ") did not start");
}

#include "platform/Safeguards.h"
