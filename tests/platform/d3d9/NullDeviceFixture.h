// A fixture owning a null Direct3D device created with the default adapter, windowed 800x600 with a depth
// buffer.
#pragma once

#include "platform/d3d9/NullD3D9.h"

#include <gtest/gtest.h>

// Gives a test a fresh null Direct3D device and puts the global backend state back afterwards.
// SetUp resets the null backend before selecting it, then creates the interface and the device
// from m_params, which stays readable by the tests. A failed ASSERT here skips the test body, yet
// GoogleTest still runs TearDown, so TearDown checks both pointers.
class NullDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::d3d9::ResetNullBackend();
        platform::d3d9::SelectBackend("null");
        m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_pD3D, nullptr);
        m_params = {};
        m_params.BackBufferWidth = 800;
        m_params.BackBufferHeight = 600;
        m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
        m_params.BackBufferCount = 1;
        m_params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        m_params.Windowed = 1;
        m_params.EnableAutoDepthStencil = 1;
        m_params.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                       &m_params, &m_pDevice),
                  D3D_OK);
    }
    void TearDown() override
    {
        // The device goes first, then its interface, and both before the backends are reset.
        if (m_pDevice != nullptr)
            m_pDevice->Release();
        if (m_pD3D != nullptr)
            m_pD3D->Release();
        platform::d3d9::ResetBackend();
        platform::d3d9::ResetNullBackend();
    }

    IDirect3D9* m_pD3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    D3DPRESENT_PARAMETERS m_params{};
};
