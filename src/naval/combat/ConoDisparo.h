// svcConoDisparo: a ship's two firing cones, port and starboard. What the ship proc calls of them; the cones
// and their cannons come with the gunnery.
#pragma once

class svcConoDisparo
{
public:
    void Init() { m_bIniciado = true; }
    void Update() {}
    void Stop() { m_bIniciado = false; }
    bool IsIniciado() const { return m_bIniciado; }

private:
    bool m_bIniciado = false;
};
