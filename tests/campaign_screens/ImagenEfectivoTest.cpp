// The unit information dialogs' picture files and missing experience.
#include "campaign_screens/dialogs/info/ImagenEfectivo.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/Safeguards.h"

namespace
{
using namespace info_efectivo;

// Ends in a slash because folder, name and ".tga" are simply joined, as in "Game/UI/Unidades/" +
// "FRANCIA/FUSILERO.tga".
const std::string kRuta = "Game/UI/Unidades/";

// The lambda keeps its own copy of the set, so the predicate stays valid after this call returns.
// It compares whole strings and resolves no "..".
TExisteArchivo Existentes(std::set<std::string> archivos)
{
    return [archivos](const std::string& archivo) { return archivos.count(archivo) != 0; };
}

TEST(ImagenEfectivoTest, PictureNamesStayInsideTheFolder)
{
    struct SCaso
    {
        const char* pszNombre;
        bool bSeguro;
    };
    // Each refused name breaks one rule: no text, a ".." part first or last, a leading slash, an
    // empty part, a "." part, a colon, a backslash, a trailing slash.
    for (const SCaso c : {SCaso{"FRANCIA/INFANTERIA", true}, SCaso{"FRAGATA", true}, SCaso{"", false},
                          SCaso{"../secreto", false}, SCaso{"FRANCIA/..", false}, SCaso{"/etc/x", false},
                          SCaso{"A//B", false}, SCaso{"A/./B", false}, SCaso{"C:x", false},
                          SCaso{"A\\B", false}, SCaso{"FRANCIA/", false}})
        EXPECT_EQ(NombreImagenSeguro(c.pszNombre), c.bSeguro) << c.pszNombre;
}

TEST(ImagenEfectivoTest, TheCountryPictureThenTheNeutralOneThenTheDefault)
{
    // "../fuera.tga" is listed as existing so that its refusal below can come only from the name,
    // not from a missing file.
    const TExisteArchivo existe =
        Existentes({kRuta + "FRANCIA/FUSILERO.tga", kRuta + "GENERICO/CABALLERIA.tga", "../fuera.tga"});
    EXPECT_EQ(NombreImagenTropa(kRuta, "FRANCIA", "FUSILERO", existe), "FRANCIA/FUSILERO");
    EXPECT_EQ(NombreImagenTropa(kRuta, "FRANCIA", "CABALLERIA", existe), "GENERICO/CABALLERIA");
    EXPECT_EQ(ArchivoImagen(kRuta, "GENERICO/CABALLERIA", existe), kRuta + "GENERICO/CABALLERIA.tga");
    EXPECT_EQ(ArchivoImagen(kRuta, "GENERICO/OBUS", existe), kRuta + "default.tga") << "missing file";
    EXPECT_EQ(ArchivoImagen("", "../fuera", existe), "default.tga") << "an existing file outside the folder";
    // With no predicate no file can be confirmed, so the default picture is the answer.
    EXPECT_EQ(ArchivoImagen(kRuta, "FRANCIA/FUSILERO", nullptr), kRuta + "default.tga");
}

TEST(ImagenEfectivoTest, MissingExperienceIsNeverBelowZero)
{
    // 200 - 120 leaves 80. The result is unsigned, so 200 - 250 has to stop at 0 instead of
    // wrapping to a huge number.
    EXPECT_EQ(ExperienciaRestante(200, 120), 80u);
    EXPECT_EQ(ExperienciaRestante(200, 250), 0u) << "past the threshold";
    EXPECT_EQ(ExperienciaRestante(0, 900), 0u) << "the top rank";
}
} // namespace
