// CUIC_GestorTeclas, a screen's set of hot keys: one key control per configured key, their key-downs passed
// on, and, for a key with a time-out, the same key-down again on every logic step once the key has been held
// that many steps.
#pragma once

#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CUIC_Tecla;

class CUIC_GestorTeclas : public CUIC
{
public:
    struct sKeyInfo
    {
        CUIC_Tecla* pKey = nullptr;
        uint32_t uTimeOut = 0; ///< logic steps before repeating; 0 never repeats
    };

    struct sKeyDownChecking
    {
        uint32_t uTimeOutCounter = 0;
        sUIMsg pMsg; ///< the key-down as it arrived
    };

    explicit CUIC_GestorTeclas(CProc* pParent);
    ~CUIC_GestorTeclas() override;

    /// The block is the list of keys; the first key that cannot start fails it with nothing left behind.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override;
    /// Drops every pending repeat.
    void Suspend() override;
    /// Deactivating drops every pending repeat.
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    const std::vector<sKeyInfo>& GetKeys() const { return m_VecKeys; }
    const std::vector<sKeyDownChecking>& GetPending() const { return m_VecTimeOutKeysDown; }

private:
    std::vector<sKeyInfo> m_VecKeys;
    std::vector<sKeyDownChecking> m_VecTimeOutKeysDown;
};
