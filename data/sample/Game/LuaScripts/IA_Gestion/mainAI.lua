-- The campaign AI of the sample's computer players. Every turn it weighs each incidence and initiative
-- from the player's balance, production and profile, and orders research, buildings (a barracks where a
-- country has none, and what raises the scarcest resource) and battalions with what the budget allows. It keeps nothing between turns, so a loaded game decides as one never saved.

local INCIDENCIAS = {
    TINC_NIVEL_MILITAR_DEFENSIVO_TERRESTRE_BAJO, TINC_INGRESO_DINERO_BAJO, TINC_INGRESO_COMIDA_BAJO,
    TINC_INGRESO_MATPRIMAS_BAJO, TINC_INGRESO_CIENCIA_BAJO, TINC_INGRESO_POBLACION_BAJO,
    TINC_NUMERO_CONFLICTOS_ELEVADO, TINC_NIVEL_VISIBILIDAD_BAJO, TINC_NIVEL_VISIBILIDAD_MILITAR_BAJO,
    TINC_CONSTRUCCION_EDIFICIOS_BASICOS,
}

local INICIATIVAS = {
    TINI_INGRESO_DINERO_BAJO, TINI_INGRESO_COMIDA_BAJO, TINI_INGRESO_MATPRIMAS_BAJO,
    TINI_INGRESO_CIENCIA_BAJO, TINI_INGRESO_POBLACION_BAJO, TINI_ASIMILAR,
    TINI_ATACAR_PAIS_NEUTRAL_PARA_ANEXIONAR, TINI_ATACAR_PAIS_IMPERIAL_PARA_ELIMINAR,
    TINI_ANEXIONAR_PAIS_NEUTRAL, TINI_HOSTIGAR_PAIS, TINI_MEJORA_MILITAR, TINI_PERMISO_PASO,
    TINI_ENVIAR_EFECTIVOS, TINI_SUBVENCIONAR_CELULA_RESISTENCIA,
    TINI_QUEST_CARTOGRAFIA, TINI_QUEST_BLOQUEO_CONTINENTAL, TINI_QUEST_PIEDRA_ROSETA, TINI_QUEST_VARELIO,
    TINI_QUEST_SISTEMA_METRICO, TINI_QUEST_PAZ_AMIENS, TINI_QUEST_ENCICLOPEDIA, TINI_QUEST_DERECHOS_HUMANOS,
    TINI_QUEST_100000HIJOS, TINI_QUEST_PROCLAMARSE_ORLANA_EMPERATRIZ, TINI_QUEST_CONSTITUCION,
    TINI_QUEST_FERROCARRIL, TINI_QUEST_REVOLUCION_MEDICA, TINI_QUEST_REVOLUCION_AGRARIA,
    TINI_QUEST_EXPOSICION_UNIVERSAL, TINI_QUEST_SENYOR_MARES,
}

-- A number from a native, or the default when the native gave nothing.
local function valor(v, defecto)
    if v == nil then return defecto end
    return v
end

-- The share of the profile's field, 0.25 when the profile is not there.
local function faceta(indice)
    local perfil = get_perfil()
    if perfil == nil then return 0.25 end
    return valor(perfil[indice], 0.25)
end

-- How badly a resource is short: 1 when production does not cover upkeep, less as it does.
local function escasez(rc)
    local produccion = get_produccion()
    local coste = get_coste_mantenimiento()
    if produccion == nil or coste == nil then return 0.5 end
    local neta = valor(produccion[rc], 0) - valor(coste[rc], 0)
    if neta <= 0 then return 1.0 end
    return 1.0 / (1.0 + neta / 100.0)
end

local RECURSO_DE_INCIDENCIA = {
    [TINC_INGRESO_DINERO_BAJO] = RC_INDEX_DINERO, [TINC_INGRESO_COMIDA_BAJO] = RC_INDEX_COMIDA,
    [TINC_INGRESO_MATPRIMAS_BAJO] = RC_INDEX_MATPRIMAS, [TINC_INGRESO_CIENCIA_BAJO] = RC_INDEX_CIENCIA,
    [TINC_INGRESO_POBLACION_BAJO] = RC_INDEX_POBLACION,
    [TINI_INGRESO_DINERO_BAJO] = RC_INDEX_DINERO, [TINI_INGRESO_COMIDA_BAJO] = RC_INDEX_COMIDA,
    [TINI_INGRESO_MATPRIMAS_BAJO] = RC_INDEX_MATPRIMAS, [TINI_INGRESO_CIENCIA_BAJO] = RC_INDEX_CIENCIA,
    [TINI_INGRESO_POBLACION_BAJO] = RC_INDEX_POBLACION,
}

local function notificar(tipos)
    for _, tipo in ipairs(tipos) do
        local rc = RECURSO_DE_INCIDENCIA[tipo]
        local peso
        if rc ~= nil then
            peso = escasez(rc)
        elseif tipo == TINC_NIVEL_MILITAR_DEFENSIVO_TERRESTRE_BAJO or tipo == TINI_MEJORA_MILITAR
                or tipo == TINI_ATACAR_PAIS_NEUTRAL_PARA_ANEXIONAR or tipo == TINI_ATACAR_PAIS_IMPERIAL_PARA_ELIMINAR then
            peso = faceta(PF_PORCENTAJE_FACETA_MILITAR)
        else
            peso = faceta(PF_PORCENTAJE_FACETA_DIPLOMATICA) * 0.5
        end
        notify_incidencia(tipo, peso > 0.1, peso)
    end
end

-- The first of the player's countries, or nothing.
local function mi_pais()
    return get_pais_inicial(valor(get_my_id(), 0))
end

-- The technologies that open the buildings this script orders and the next ones it would want, most
-- wanted first; the order's builder turns each into the step towards it that can be researched now.
local TECNOLOGIAS_EDIFICIOS = {
    "CONSERVACION_ALIMENTOS", "TEC_RECLUTAMIENTO", "TEC_COMERCIO", "TEC_MINERIA", "TEC_PUERTOS",
}

-- Whether my player researches something now.
local function investigando()
    for _, t in ipairs(valor(get_tecnologias(), {})) do
        if esta_tecnologia_investigandose(t) then return true end
    end
    return false
end

-- The first wanted technology that can be researched now or that something researchable leads to.
local function tecnologia_deseada()
    for k, nombre in ipairs(TECNOLOGIAS_EDIFICIOS) do
        local t = get_idx_tecnologia(nombre)
        if t ~= nil and t ~= 0 and (es_tecnologia_investigable(t) or valor(get_distancia_tecnologia(t), -1) > 0) then
            return t, k
        end
    end
    return nil
end

-- One research at a time, and only while nothing is researched: a research order refused turns more of
-- the science into money, and one with no way to its technology researches nothing. When none of the
-- wanted technologies can be reached the technologic minister chooses.
local function ordenar_investigacion(origen)
    if investigando() then return end
    local tecnologia, k = tecnologia_deseada()
    if tecnologia ~= nil then
        INVESTIGAR_TECNOLOGIA(origen, faceta(PF_PORCENTAJE_FACETA_TECNOLOGICA) - 0.01 * k, 0.5, true, tecnologia, false)
    end
end

-- The buildings that raise each resource, most wanted first, by the resources' RC_INDEX_ order.
local EDIFICIOS_RECURSO = {
    [RC_INDEX_DINERO] = { "OFICINA_RECAUDACION", "BANCO" },
    [RC_INDEX_MATPRIMAS] = { "ASERRADERO", "MINAS_PROFUNDIDAD" },
    [RC_INDEX_COMIDA] = { "ALMACEN_VIVERES", "REGADIOS" },
    [RC_INDEX_POBLACION] = { "HOSPITAL_LOCAL" },
}

-- The resource spent hardest against its income: the largest of the four resource values.
local function recurso_escaso()
    local vr = get_vr()
    if vr == nil then return RC_INDEX_COMIDA end
    local escaso, mayor = RC_INDEX_COMIDA, -1
    for _, rc in ipairs({ RC_INDEX_DINERO, RC_INDEX_MATPRIMAS, RC_INDEX_COMIDA, RC_INDEX_POBLACION }) do
        local v = valor(vr[rc], 0)
        if v > mayor then escaso, mayor = rc, v end
    end
    return escaso
end

-- The first building of the list that the player may start in the country and does not have there.
local function edificio_para(nombres, pais)
    for _, nombre in ipairs(nombres) do
        local idx = get_idx_edificio(nombre)
        if idx ~= nil and idx ~= 0 and es_edificio_construible_en_pais(idx, pais)
                and not esta_edificio_construido_en_pais(idx, pais) then
            return idx
        end
    end
    return nil
end

-- In every controlled country: a barracks where there is none, and a building for the scarcest resource.
local function ordenar_edificios(origen)
    local paises = get_paises(valor(get_my_id(), 0))
    if paises == nil then return end
    local dinero = valor(get_presupuesto_riqueza(TR_DINERO, TH_INCIDENCIAS, false), 0)
    if dinero <= 0 then return end
    local preferencia = faceta(PF_PORCENTAJE_EDIFICIOS)
    local escaso = EDIFICIOS_RECURSO[recurso_escaso()]
    for _, pais in ipairs(paises) do
        local cuartel = edificio_para({ "CUARTEL_BASICO" }, pais)
        if cuartel ~= nil then
            CONSTRUIR_EDIFICIO(origen, preferencia, 0.6, true, cuartel, pais, 0, true)
        end
        local edificio = edificio_para(escaso, pais)
        if edificio ~= nil then
            CONSTRUIR_EDIFICIO(origen, preferencia, 0.4, true, edificio, pais, 0, true)
        end
    end
end

-- Battalions waiting in my barracks found no army with room there, and a full barracks whose battalions find
-- none loses its weakest to the military minister: with three waiting, a fourth would be paid for nothing.
-- A commander raised instead leads them out as an army of their own (one at a time).
local function ordenar_batallones(origen)
    local pais = mi_pais()
    local tropas = get_tropas()
    if pais == nil or tropas == nil or #tropas == 0 then return end
    local dinero = valor(get_presupuesto_riqueza(TR_DINERO, TH_INICIATIVAS, false), 0)
    if dinero <= 0 then return end
    local yo = valor(get_my_id(), 0)
    local tropa = tropas[1]
    if valor(get_numero_efectivos_terrestres_of_tipo(tropa, yo, true), 0) >= 3 then
        tropa = nil
        for _, t in ipairs(tropas) do
            if es_mando(t) then
                tropa = t
                break
            end
        end
        if tropa == nil or valor(get_numero_efectivos_terrestres_of_tipo(tropa, yo, true), 0) > 0 then return end
    end
    local preferencia = faceta(PF_PORCENTAJE_BATALLONES)
    FORMAR_BATALLON(origen, preferencia, 0.5, true, tropa, pais, true, false)
end

-- A diplomatic message table from me to the receiver: kind, context "offer", nothing offered or asked.
local function mensaje(tipo, receptor, tercero)
    return { tipo, CT_DIPLOMACIA_OFRECER, valor(get_my_id(), 0), receptor, valor(tercero, 0), false, 0,
             0, 0, 0, 0, 0, 0, {}, {}, {}, {}, {}, {} }
end

-- Sends the message as an order when the rules, the sender's research and the diplomatic minister allow it.
local function proponer(origen, m, preferencia, recalcular)
    if puede_activar_mensaje_diplomatico_por_tipo(m) and puede_enviar_mensaje_diplomatico(m, origen) then
        ENVIAR_MENSAJE_DIPLOMATICO(origen, preferencia, 0.5, recalcular, m)
        return true
    end
    return false
end

-- Treaties a computer receiver weighs against their price: the offer carries twice the receiver's price, so
-- that it is accepted, when that is at most a quarter of the budget of the order's kind (the rest is for the
-- buildings and battalions the same budget pays); else the proposal is not made.
local function proponer_tratado(origen, m, preferencia, hucha)
    if not puede_activar_mensaje_diplomatico_por_tipo(m) or not puede_enviar_mensaje_diplomatico(m, origen) then
        return false
    end
    local precio = valor(get_precio_of_tratado(m), 0)
    if precio > 0 then
        local oferta = precio * 2
        if oferta * 4 > valor(get_presupuesto_riqueza(TR_DINERO, hucha, false), 0) then return false end
        m[MD_INDEX_OFERTA_DINERO] = oferta
    end
    ENVIAR_MENSAJE_DIPLOMATICO(origen, preferencia, 0.5, true, m)
    return true
end

local function contiene(lista, x)
    if lista == nil then return false end
    for _, v in ipairs(lista) do
        if v == x then return true end
    end
    return false
end

-- The other living players my armies reach in one step on the map's graph.
local function vecinos()
    local yo = valor(get_my_id(), 0)
    local out = {}
    for _, p in ipairs(valor(get_jugadores(), {})) do
        if p ~= yo and not esta_jugador_eliminado(p) and valor(get_distancia_jugadores(yo, p), -1) == 1 then
            out[#out + 1] = p
        end
    end
    return out
end

-- An armistice binds for the rules' consolidation turns, and breaking it sooner sets every player against me:
-- kept unless the military minister expects to gain from the new war.
local function respeta_armisticio(origen, p, preferencia)
    if not es_armisticio_reciente(p) then return false end
    return valor(get_preferencia_orden(TO_ENVIAR_MENSAJE_DIPLOMATICO, MINISTER_MILITAR, origen, preferencia, 0.5,
                                       true, mensaje(MD_DECLARACIONGUERRA, p)), 0) <= 0
end

-- War on a minor neighbour that my armies outweigh, while my attacking level allows a war; the military
-- minister weighs the declaration again.
local function ordenar_guerra(origen)
    local preferencia = faceta(PF_PORCENTAJE_FACETA_MILITAR)
    for _, p in ipairs(vecinos()) do
        if not es_jugador_imperial(p) and not es_jugador_enemigo(p) and puede_declarar_guerra(valor(get_my_id(), 0), p)
                and valor(get_potencia_militar_relativa(p), 0) < -0.25
                and valor(get_nivel_atacante(p), 0) >= 0 and not respeta_armisticio(origen, p, preferencia) then
            proponer(origen, mensaje(MD_DECLARACIONGUERRA, p), preferencia, true)
        end
    end
end

-- Mutual protection to a friendly neighbour (hostility reads from 0 to 1) at war with one of my enemies.
local function ordenar_proteccion(origen)
    local yo = valor(get_my_id(), 0)
    local mios = get_enemigos_of_jugador(yo)
    if mios == nil or #mios == 0 then return end
    local preferencia = faceta(PF_PORCENTAJE_FACETA_DIPLOMATICA)
    for _, p in ipairs(vecinos()) do
        if not es_jugador_enemigo(p) and not es_jugador_aliado(p) and valor(get_grado_hostilidad(yo, p), 1) < 0.5 then
            for _, e in ipairs(valor(get_enemigos_of_jugador(p), {})) do
                if contiene(mios, e) then
                    proponer_tratado(origen, mensaje(MD_PROTECCIONMUTUA, p), preferencia, TH_INCIDENCIAS)
                    break
                end
            end
        end
    end
end

-- Better relations with every neighbour I am not at war with, priced as a treaty: a computer receiver refuses
-- an offer below its price, and the same empty offer would be refused again every turn.
local function ordenar_relaciones(origen)
    local preferencia = faceta(PF_PORCENTAJE_FACETA_DIPLOMATICA) * 0.5
    for _, p in ipairs(vecinos()) do
        if not es_jugador_enemigo(p) then
            proponer_tratado(origen, mensaje(MD_MEJORARELACIONES, p), preferencia, TH_INICIATIVAS)
        end
    end
end

-- While at war, help asked of every ally.
local function pedir_ayuda(origen)
    local yo = valor(get_my_id(), 0)
    local enemigos = get_enemigos_of_jugador(yo)
    if enemigos == nil or #enemigos == 0 then return end
    local preferencia = faceta(PF_PORCENTAJE_FACETA_DIPLOMATICA)
    for _, p in ipairs(valor(get_aliados_of_jugador(yo), {})) do
        proponer(origen, mensaje(MD_SOLICITUD_AYUDA_MILITAR, p), preferencia, true)
    end
end

-- An armistice with an enemy my armies have not attacked since the war began or for a while: after one wait
-- of a blocked war when the enemy outweighs me (the war goes badly), after two otherwise (nothing gained).
local function ordenar_armisticio(origen)
    local yo = valor(get_my_id(), 0)
    local preferencia = faceta(PF_PORCENTAJE_FACETA_DIPLOMATICA)
    for _, e in ipairs(valor(get_enemigos_of_jugador(yo), {})) do
        local espera = valor(get_porcentaje_turnos_sin_atacar(e), 0)
        if espera >= 2 or (espera >= 1 and valor(get_potencia_militar_relativa(e), 0) > 0.25) then
            proponer_tratado(origen, mensaje(MD_PROPOSICIONARMISTICIO, e), preferencia, TH_INCIDENCIAS)
        end
    end
end

-- Mutual protection with a friendly player (hostility, read from 0 to 1, at most even) that shares one of my
-- enemies, or that distrusts as I do a great power stronger than me. The rules keep it to players in my
-- diplomatic reach. One proposal a turn.
local function ordenar_alianza(origen)
    local yo = valor(get_my_id(), 0)
    local mios = valor(get_enemigos_of_jugador(yo), {})
    local jugadores = valor(get_jugadores(), {})
    local preferencia = faceta(PF_PORCENTAJE_FACETA_DIPLOMATICA)
    local rivales = {}
    for _, r in ipairs(jugadores) do
        if r ~= yo and es_jugador_imperial(r) and not esta_jugador_eliminado(r)
                and valor(get_potencia_militar_relativa(r), 0) > 0.25 and valor(get_grado_hostilidad(yo, r), 0) > 0.5 then
            rivales[#rivales + 1] = r
        end
    end
    for _, p in ipairs(jugadores) do
        if p ~= yo and not esta_jugador_eliminado(p) and not es_jugador_enemigo(p) and not es_jugador_aliado(p)
                and valor(get_grado_hostilidad(yo, p), 1) <= 0.5 then
            local comun = false
            for _, e in ipairs(valor(get_enemigos_of_jugador(p), {})) do
                if contiene(mios, e) then comun = true end
            end
            for _, r in ipairs(rivales) do
                if r ~= p and valor(get_grado_hostilidad(p, r), 0) > 0.5 then comun = true end
            end
            if comun and proponer_tratado(origen, mensaje(MD_PROTECCIONMUTUA, p), preferencia, TH_INICIATIVAS) then
                return
            end
        end
    end
end

-- Trade at sea: a commercial port where a country has a landing stage and none yet.
local function comercio_puertos(origen)
    local paises = get_paises(valor(get_my_id(), 0))
    if paises == nil then return end
    if valor(get_presupuesto_riqueza(TR_DINERO, TH_INICIATIVAS, false), 0) <= 0 then return end
    local preferencia = faceta(PF_PORCENTAJE_RAMA_COMERCIAL)
    for _, pais in ipairs(paises) do
        local puerto = edificio_para({ "PUERTO_COMERCIAL" }, pais)
        if puerto ~= nil then
            CONSTRUIR_EDIFICIO(origen, preferencia, 0.5, true, puerto, pais, 0, true)
        end
    end
end

-- A merchant ship at the first commercial port of mine that builds one able to open a sea route, while no
-- merchant fleet of mine waits for a route: each one sails off when it opens its route.
local function comercio_barcos_mercantes(origen)
    if #valor(get_flotas_comerciales(), {}) > 0 then return end
    if valor(get_presupuesto_riqueza(TR_DINERO, TH_INICIATIVAS, false), 0) <= 0 then return end
    local preferencia = faceta(PF_PORCENTAJE_BARCOS)
    for _, provincia in ipairs(valor(get_provincias_con_puerto(valor(get_my_id(), 0)), {})) do
        local puerto = valor(get_puerto_comercial_of_provincia(provincia), 0)
        if puerto ~= 0 then
            for _, barco in ipairs(valor(get_flotas_construibles_en_puerto(provincia), {})) do
                if #valor(get_rutas_maritimas_construibles(provincia, barco), {}) > 0 then
                    CONSTRUIR_BARCO(origen, preferencia, 0.5, true, barco, puerto)
                    return
                end
            end
        end
    end
end

-- Every merchant fleet of mine opens the sea route the economic minister values most (the first of equals).
local function comercio_rutas_maritimas(origen)
    local preferencia = faceta(PF_PORCENTAJE_RAMA_COMERCIAL)
    for _, flota in ipairs(valor(get_flotas_comerciales(), {})) do
        local mejor, mejor_valor = nil, nil
        for _, puerto in ipairs(valor(get_rutas_maritimas(flota), {})) do
            local v = valor(get_preferencia_orden(TO_GENERAR_RUTA_MARITIMA, MINISTER_ECONOMIC, origen, preferencia,
                                                  0.7, true, flota, puerto), 0)
            if mejor_valor == nil or v > mejor_valor then mejor, mejor_valor = puerto, v end
        end
        if mejor ~= nil then
            GENERAR_RUTA_MARITIMA(origen, preferencia, 0.7, true, flota, mejor)
        end
    end
end

function generar_incidencias()
    notificar(INCIDENCIAS)
    notificar(INICIATIVAS)
end

function update_incidencias(primera)
    if primera then notificar(INCIDENCIAS) end
end

function generate_incidencias()
    ordenar_edificios(TINC_CONSTRUCCION_EDIFICIOS_BASICOS)
    ordenar_investigacion(TINC_INGRESO_CIENCIA_BAJO)
    ordenar_proteccion(TINC_NUMERO_CONFLICTOS_ELEVADO)
    pedir_ayuda(TINC_NUMERO_CONFLICTOS_ELEVADO)
    ordenar_armisticio(TINC_NUMERO_CONFLICTOS_ELEVADO)
end

function update_iniciativas(primera)
    if primera then notificar(INICIATIVAS) end
end

function generate_iniciativas()
    ordenar_batallones(TINI_MEJORA_MILITAR)
    ordenar_investigacion(TINI_INGRESO_CIENCIA_BAJO)
    ordenar_guerra(TINI_ATACAR_PAIS_NEUTRAL_PARA_ANEXIONAR)
    ordenar_relaciones(TINI_ASIMILAR)
    ordenar_alianza(TINI_MEJORA_MILITAR)
    comercio_rutas_maritimas(TINI_INGRESO_DINERO_BAJO)
    comercio_barcos_mercantes(TINI_INGRESO_DINERO_BAJO)
    comercio_puertos(TINI_INGRESO_DINERO_BAJO)
end
