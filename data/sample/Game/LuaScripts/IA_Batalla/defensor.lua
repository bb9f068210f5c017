-- The defender: it deploys where its troops are strongest, holds each map objective (conquest-zone
-- objectives) with its share of the troops, and holds a bridge (narrow-pass objective) when enemy troops
-- must cross it to reach an objective.

-- The deployment point, chosen when the script is loaded for the defender (before its troops are placed):
-- the point of a coarse grid over the battlefield where the own troops outweigh the enemy's the most.
LADO_CAMPO = 75000
PASO_REJILLA = 5000

function defensor_despliegue()
    local mejor_x, mejor_z, mejor
    for x = 0, LADO_CAMPO, PASO_REJILLA do
        for z = 0, LADO_CAMPO, PASO_REJILLA do
            local valor = get_influence(x, z, true, {})
            if valor > 0 and (mejor == nil or valor > mejor) then
                mejor_x, mejor_z, mejor = x, z, valor
            end
        end
    end
    if mejor ~= nil then
        set_DeployPoint(mejor_x, mejor_z, false)
    end
end

function defensor_evalua(interes, libres, intereses)
    local objetivos = de_tipo(intereses, TI_OBJETIVO_MAPA)
    if interest_GetType(interes) == TI_PUENTE then
        return defensor_puente(interes, libres, objetivos)
    end
    local parte = math.max(1, math.floor(cuenta(libres) / math.max(cuenta(objetivos), 1)))
    return toma(interes, mas_cercanos(interes, libres, parte))
end

-- A bridge is held by two troops when enemies must cross it to reach the nearest map objective.
function defensor_puente(puente, libres, objetivos)
    local objetivo = mas_cercano(puente, objetivos)
    if objetivo == nil then
        return false
    end
    local px, pz = interest_GetPos(puente)
    local ox, oz = interest_GetPos(objetivo)
    local _, _, cruzan = bridgeInTheMiddle(px, pz, ox, oz)
    if cruzan == 0 then
        return false
    end
    return toma(puente, mas_cercanos(puente, libres, 2))
end

function mas_cercano(interes, intereses)
    local x, z = interest_GetPos(interes)
    local mejor
    local mejor_distancia
    for _, otro in ipairs(intereses) do
        local ox, oz = interest_GetPos(otro)
        local distancia = (ox - x) * (ox - x) + (oz - z) * (oz - z)
        if mejor == nil or distancia < mejor_distancia then
            mejor = otro
            mejor_distancia = distancia
        end
    end
    return mejor
end

-- A bridge that enemies must cross first: it wants only two troops, and the map objectives, chosen next by
-- priority, then share the rest. (Chosen after an objective, a bridge would find no troop left.)
function defensor_elige(intereses)
    local puentes = de_tipo(intereses, TI_PUENTE)
    if cuenta(puentes) > 0 then
        return default_select_winner_interest(puentes)
    end
    local objetivos = de_tipo(intereses, TI_OBJETIVO_MAPA)
    if cuenta(objetivos) > 0 then
        return default_select_winner_interest(objetivos)
    end
    return default_select_winner_interest(intereses)
end

-- A map objective's troops stay with it.
function defensor_acciones(objetivo)
    local interes = objective_GetInterest(objetivo)
    if interes and interest_GetType(interes) == TI_OBJETIVO_MAPA then
        objective_setMayStealRes(objetivo, false)
    end
end
