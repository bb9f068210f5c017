// TMapaConDefecto: a keyed record table of the influence graph that answers an absent key with its default
// record instead of failing.
#pragma once

#include <cstdint>
#include <map>

template <class T> class TMapaConDefecto final
{
public:
    TMapaConDefecto() = default;
    explicit TMapaConDefecto(const T& defecto) : m_Defecto(defecto) {}

    /// The key's record, or the default one; nothing is inserted.
    const T& Find(uint32_t uClave) const
    {
        const auto found = m_Mapa.find(uClave);
        return found != m_Mapa.end() ? found->second : m_Defecto;
    }
    /// The key's record, inserted as a copy of the default when absent.
    T& Get(uint32_t uClave) { return m_Mapa.try_emplace(uClave, m_Defecto).first->second; }
    bool Contains(uint32_t uClave) const { return m_Mapa.count(uClave) != 0; }
    void Erase(uint32_t uClave) { m_Mapa.erase(uClave); }
    void Clear() { m_Mapa.clear(); }
    const T& GetDefecto() const { return m_Defecto; }
    const std::map<uint32_t, T>& GetMapa() const { return m_Mapa; }
    std::map<uint32_t, T>& GetMapa() { return m_Mapa; }

private:
    T m_Defecto{};
    std::map<uint32_t, T> m_Mapa;
};
