-- The defender: it deploys where its troops are strongest, holds each map objective (conquest-zone
-- objectives) with its share of the troops, and holds a bridge (narrow-pass objective) when enemy troops
-- must cross it to reach an objective. Troops no objective holds go for the nearest enemy army, and when
-- the defender is much the stronger half of each objective's share counter-attacks.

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

-- The defender counter-attacks when its fight power is at least this many times the enemy's.
VENTAJA_CONTRAATAQUE = 2.0

function defensor_evalua(interes, libres, intereses)
    local objetivos = de_tipo(intereses, TI_OBJETIVO_MAPA)
    local tipo = interest_GetType(interes)
    if tipo == TI_PUENTE then
        return defensor_puente(interes, libres, objetivos)
    end
    if tipo == TI_EJERCITO_ENEMIGO then
        return defensor_ataca(interes, libres, intereses)
    end
    local parte = math.max(1, math.floor(cuenta(libres) / math.max(cuenta(objetivos), 1)))
    if cuenta(libres) > 1 and defensor_mas_fuerte() then
        parte = math.max(1, math.floor(parte / 2))
    end
    return toma(interes, mas_cercanos(interes, libres, parte))
end

function defensor_mas_fuerte()
    local enemigo = poder(res_GetEnemyResources())
    return enemigo > 0 and poder(res_GetResources()) >= VENTAJA_CONTRAATAQUE * enemigo
end

-- An enemy army takes its share of the troops left free: those of a defender without map objectives, those
-- a finished objective released, and the counter-attacking half of a much stronger defender.
function defensor_ataca(interes, libres, intereses)
    local ejercitos = cuenta(de_tipo(intereses, TI_EJERCITO_ENEMIGO))
    local parte = math.ceil(cuenta(libres) / math.max(ejercitos, 1))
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
    local ejercitos = de_tipo(intereses, TI_EJERCITO_ENEMIGO)
    if cuenta(ejercitos) > 0 then
        return mas_cercano_a_mis_tropas(ejercitos)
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
