-- What both sides share: the interest kinds each plays for, the side's one-time preparation and small
-- helpers over lists of interests and resources.

-- The names of the interest kinds; the host defines them, these stand in when a script runs on its own.
TI_OBJETIVO_MAPA = TI_OBJETIVO_MAPA or "TI_OBJETIVO_MAPA"
TI_EJERCITO_ENEMIGO = TI_EJERCITO_ENEMIGO or "TI_EJERCITO_ENEMIGO"
TI_PUENTE = TI_PUENTE or "TI_PUENTE"
TI_SAN_PETERSBURGO = TI_SAN_PETERSBURGO or "TI_SAN_PETERSBURGO"
MAP_ID = MAP_ID or 1

-- The battlefield of the fortress assault ("DEMO_FORTALEZA_40A" reads as map 40).
MAPA_FORTALEZA = 40

function cuenta(lista)
    local n = 0
    for _ in ipairs(lista) do
        n = n + 1
    end
    return n
end

function interesa_al_lado(interes)
    local tipo = interest_GetType(interes)
    if iam_attacker() then
        return tipo == TI_EJERCITO_ENEMIGO or tipo == TI_SAN_PETERSBURGO
    end
    return tipo == TI_OBJETIVO_MAPA or tipo == TI_PUENTE or tipo == TI_EJERCITO_ENEMIGO
end

-- The global fight power of a list of resources.
function poder(recursos)
    return fp_get_global(calc_fightpower(recursos))
end

-- Once per side and battle: the side's variables and, on the fortress battlefield, the attacker's interest
-- in the fortress.
function prepara_lado()
    if not add_global_var("preparado", true) then
        return
    end
    add_global_var("ganadores", 0)
    if iam_attacker() then
        local mapa = get_map()
        if mapa[MAP_ID] == MAPA_FORTALEZA then
            interest_CreateSanPetersburgo()
        end
    end
end

-- The n resources of the list nearest to the interest, nearest first.
function mas_cercanos(interes, recursos, n)
    local ordenados = {}
    for _, recurso in ipairs(recursos) do
        table.insert(ordenados, {recurso = recurso, distancia = interest_DistResource(interes, recurso)})
    end
    table.sort(ordenados, function(a, b) return a.distancia < b.distancia end)
    local elegidos = {}
    for i = 1, math.min(n, cuenta(ordenados)) do
        table.insert(elegidos, ordenados[i].recurso)
    end
    return elegidos
end

-- The interests of the list of one kind.
function de_tipo(intereses, tipo)
    local lista = {}
    for _, interes in ipairs(intereses) do
        if interest_GetType(interes) == tipo then
            table.insert(lista, interes)
        end
    end
    return lista
end

-- Takes the resources for the interest; true when it holds some afterwards.
function toma(interes, recursos)
    if cuenta(recursos) == 0 then
        return false
    end
    interest_TakeResources(interes, recursos)
    return cuenta(interest_GetResources(interes)) > 0
end

-- The interest of the list nearest to the own troops chosen for it; the first of equals.
function mas_cercano_a_mis_tropas(intereses)
    local mejor
    local mejor_distancia
    for _, interes in ipairs(intereses) do
        local distancia = interest_MyDist(interes)
        if mejor == nil or distancia < mejor_distancia then
            mejor = interes
            mejor_distancia = distancia
        end
    end
    return mejor
end
