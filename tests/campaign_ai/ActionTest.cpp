// Actions: the kind numbers, the default action, independent copies and the attack record's army list.
#include "campaign_ai/Action.h"
#include "campaign_ai/Order.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

// Pins down the action record itself: its kind numbers, its defaults, how it copies and how an
// order's kind becomes an action's kind. The tests are independent of each other, and only the
// copy test opens the string table, because its messages hold text handles.
TEST(ActionTest, KindNumbers)
{
    EXPECT_EQ(TA_INVESTIGAR_TECNOLOGIA, 0);
    EXPECT_EQ(TA_MOVER_EJERCITO, 2);
    EXPECT_EQ(TA_MOVER_FLOTA, 4);
    EXPECT_EQ(TA_CONSTRUIR_EDIFICIO, 9);
    EXPECT_EQ(TA_CONSTRUIR_BARCO_COMERCIAL, 12);
    EXPECT_EQ(TA_ENVIAR_MENSAJES_DIPLOMATICOS, 15);
    EXPECT_EQ(TA_ATACAR_JUGADOR, 16);
    EXPECT_EQ(TA_AHORRAR_RECURSOS, 20);
    EXPECT_EQ(TA_CURAR_EFECTIVO, 22);
    EXPECT_EQ(TA_NULL, 23);

    const TAIGestionAction nula;
    EXPECT_EQ(nula.tipo, TA_NULL);
    EXPECT_EQ(nula.uIDJugador, 0u);
    EXPECT_TRUE(nula.mensajesDiplomaticos.empty());
    EXPECT_EQ(nula.recursosAhorro, sRiquezas());

    const TAIGestionAction accion(TA_EMBARCAR_EJERCITO, 5, 0);
    EXPECT_EQ(accion.tipo, TA_EMBARCAR_EJERCITO);
    EXPECT_EQ(accion.uIDJugador, 5u);
    EXPECT_EQ(accion.origen, 0);
}

TEST(ActionTest, CopyIsIndependentOfItsOriginal)
{
    // The table must exist before the first handle is made. The inner block makes every action
    // holding a handle die before the table is shut down.
    StrHandleTableInit();
    {
        auto pOriginal = std::make_unique<TAIGestionAction>(TA_ENVIAR_MENSAJES_DIPLOMATICOS, 2, 1);
        for (uint32_t i = 0; i < 3; ++i)
        {
            TMensajeDiplomatico mensaje;
            mensaje.uIDJugadorReceptor = 10 + i;
            mensaje.hTexto = StrHandle(i == 1 ? "segundo" : "otro");
            pOriginal->mensajesDiplomaticos.push_back(mensaje);
        }
        pOriginal->cobrarQuest.setBatallones.Insert(7);
        pOriginal->cobrarQuest.setBarcos.Insert(8);

        TAIGestionAction copia;
        copia = *pOriginal;
        {
            // A copy of the copy that dies at once: its destruction must not take the messages or
            // texts of copia with it.
            const TAIGestionAction segunda(copia);
            EXPECT_EQ(segunda.mensajesDiplomaticos.size(), 3u);
        }
        // Changing and then destroying the original would show up in copia if the two shared a
        // list, a set or a text.
        pOriginal->mensajesDiplomaticos.pop_front();
        pOriginal->cobrarQuest.setBarcos.Clear();
        pOriginal.reset();

        ASSERT_EQ(copia.mensajesDiplomaticos.size(), 3u);
        EXPECT_EQ(copia.mensajesDiplomaticos[0].uIDJugadorReceptor, 10u);
        EXPECT_STREQ(StrHandleGetText(copia.mensajesDiplomaticos[1].hTexto.Id()), "segundo");
        EXPECT_TRUE(copia.cobrarQuest.setBarcos.Contains(8));
        EXPECT_TRUE(copia.cobrarQuest.setBatallones.Contains(7));
    }
    StrHandleTableShutdown();
}

TEST(ActionTest, AttackListEndsAtTheFirstZeroOrAfter256Armies)
{
    TAIGestionAction accion(TA_ATACAR, 1, 0);
    accion.atacarProvincia.idProvDest = 99;
    // A new attack has zeros in its list, so the first entry already ends it.
    EXPECT_EQ(accion.atacarProvincia.GetNumAgrups(), 0u);

    accion.atacarProvincia.Agrups[0] = 4;
    accion.atacarProvincia.Agrups[1] = 5;
    EXPECT_EQ(accion.atacarProvincia.GetNumAgrups(), 2u);

    // The values run from 1000 to 1255, none of them zero, so only the list's size limits the
    // count. The last one, 1000 + 255, checks that a copy carries the whole list.
    for (uint32_t i = 0; i < TAIGestActionAtacar::kMaxAgrups; ++i)
        accion.atacarProvincia.Agrups[i] = 1000 + i;
    EXPECT_EQ(accion.atacarProvincia.GetNumAgrups(), 256u);
    const TAIGestionAction copia(accion);
    EXPECT_EQ(copia.atacarProvincia.Agrups[255], 1255u);
    EXPECT_EQ(copia.atacarProvincia.idProvDest, 99u);
}

// A landing keeps its army, fleet and province in the raw words, so copying must preserve these as
// well.
TEST(ActionTest, KindsWithoutARecordUseTheFirstWords)
{
    TAIGestionAction accion(TA_DESEMBARCAR_EJERCITO, 1, 0);
    accion.uPalabras[0] = 11;
    accion.uPalabras[1] = 12;
    accion.uPalabras[2] = 13;
    const TAIGestionAction copia = accion;
    EXPECT_EQ(copia.uPalabras[0], 11u);
    EXPECT_EQ(copia.uPalabras[2], 13u);
}

TEST(ActionTest, KindOfTheActionMadeFromAnOrder)
{
    // The keys are plain integers so that -1 and 15 can be tried too. Those values, and the two
    // harassment orders, which have no single action of their own, must all give TA_NULL.
    const std::pair<int32_t, ETipoAccion> casos[] = {
        {TO_INVESTIGA_TECNOLOGIA, TA_INVESTIGAR_TECNOLOGIA},
        {TO_ATACAR_JUGADOR, TA_ATACAR_JUGADOR},
        {TO_HOSTIGAR_DIPLOMATICAMENTE, TA_NULL},
        {TO_HOSTIGAR_MILITARMENTE, TA_NULL},
        {TO_CONSTRUIR_EDIFICIO, TA_CONSTRUIR_EDIFICIO},
        {TO_FORMAR_BATALLON, TA_FORMAR_BATALLON},
        {TO_CURAR_EFECTIVO, TA_CURAR_EFECTIVO},
        {TO_ENVIAR_MENSAJE_DIPLOMATICO, TA_ENVIAR_MENSAJES_DIPLOMATICOS},
        {TO_GENERAR_RUTA_MARITIMA, TA_GENERAR_RUTA_MARITIMA},
        {TO_CONSTRUIR_BARCO_COMERCIAL, TA_CONSTRUIR_BARCO_COMERCIAL},
        {TO_SET_MIN_BARRA_CIENCIA, TA_MODIFICAR_CONVERSION_CIENCIA},
        {TO_AHORRAR_RECURSOS, TA_AHORRAR_RECURSOS},
        {TO_COBRAR_QUEST, TA_COBRAR_QUEST},
        {TO_FORMAR_BARCO_MILITAR, TA_FORMAR_BARCO_MILITAR},
        {TO_NULL, TA_NULL},
        {-1, TA_NULL},
        {15, TA_NULL},
    };
    for (const auto& [iOrden, eAccion] : casos)
        EXPECT_EQ(GetTipoAccionDeOrden(static_cast<ETipoOrden>(iOrden)), eAccion) << iOrden;
}
