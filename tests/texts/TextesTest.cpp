/*
 * Checks the two text sets that chargefrancais and chargeanglais load into the global txt
 * variables. Chosen texts are compared byte for byte in each language, and the long help text is
 * checked by its shape. Every load must fill and replace every variable. The store refusal
 * messages built by messageScanEnCours and messageBaseEtrangere are checked too. Texts break lines
 * with \r, and accented letters are written as UTF-8 byte escapes. The tests share the global
 * variables, so each test loads the set it checks before reading them.
 */
#include "texts/Textes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quillon;

namespace {

// Pairs the address of a global text with the exact string it must hold; the pointer is read when
// expectAll runs, so the check sees the value left by the latest load.
struct Expected {
    const std::string* variable;
    const char* text;
};

// Each mismatch is reported on its own and the loop goes on, so one wrong text does not hide the
// others.
void expectAll(const std::vector<Expected>& cases)
{
    for (const Expected& c : cases)
        EXPECT_EQ(*c.variable, c.text);
}

// Every text, to check that a load fills them all.
std::vector<const std::string*> allTexts()
{
    // The order of this list fixes each text's index in snapshot(), and
    // EachLoadReplacesTheWholeSet asserts its length is 99, so a text added to the sets must be
    // added here and that count raised.
    return { &txtquitter, &txtlangage, &txtaide, &txtaidelogiciel, &txtapropos, &txtentreeurl, &txturlracine,
        &txttypesfichiers, &txtmontreerreurs, &txtsiteencours, &txtsitemapsimple, &txtsitemapevolue,
        &txtfichierencoursdescan, &txttotalfichierstraites, &txterreursrecues, &txttitreerreurs, &txtsoustitreerreurs,
        &txtnbrefichiersenerreur, &txttitreapropos, &txttousdroitsreserves, &txtgarantinospy, &txttitreevolue,
        &txtnbrefichiers, &txtenregistresitemap, &txtboutonaide, &txtboutonquitte, &txtcolinclure, &txtcolurl,
        &txtcoldatemodif, &txtcolfrequence, &txtcolpriorite, &txtaideevolue, &txtchoix, &txtcliquez, &txtannule,
        &txttoujours, &txttouteslesheures, &txttouslesjours, &txttouteslessemaines, &txttouslesmois, &txttouslesans,
        &txtjamais, &txtnepaspreciser, &txtcliquezpriorite, &txtannulepriorite, &txtfichiers, &txtreception,
        &txttraitement, &txttermine, &txtenregistrez, &txtselectionnez, &txtadresseinvalide, &txtaucuneerreur,
        &txtadressestroplongues, &txtaucuneadresse, &txtdepartredirige, &txtdepartredirigefin, &txtdepartillisible,
        &txtscanencours, &txtbaseetrangere, &txtresume, &txtdossierabsent, &txtdossierinterdit, &txtsitemapbase,
        &txtscanarrete, &txtmodifsnonenregistrees, &txtboutonenregistrer, &txtboutonabandonner, &txtremplacerfichier,
        &txtboutonremplacer, &txtaideabsente, &txtacceptehttps, &txtrespecterobots, &txtdatesfiables, &txtdatesdujour,
        &txtsansextension, &txtrobotsillisible, &txtracineinterdite, &txtliensrefusesrobots, &txtarreter,
        &txtanalysearretee, &txtdossierdonnees, &txtconnexionsreduites, &txtsitemapsmemefichier, &txtmotifexclusion,
        &txtcacertnonfichier, &txtcacerttropgros, &txtcacertbloc, &txtverrounonfichier, &txtidentifiantsmalformes,
        &txtcause, &txtcausestatut, &txtcausecertificat, &txtcauserefus, &txtcausenom, &txtcausedelai, &txtcausecoupure,
        &txtcausetls, &txtcauseredirections, &txtcausetaille, &txtcauseautre };
}

// Copies every text's current value in allTexts order, so two loads can be compared after the
// globals have changed.
std::vector<std::string> snapshot()
{
    std::vector<std::string> out;
    for (const std::string* text : allTexts())
        out.push_back(*text);
    return out;
}

TEST(TextesTest, FrenchSetToTheByte)
{
    chargefrancais();
    // Several strings are split into adjacent literals right after a hex escape, because a hex
    // escape would otherwise take in following letters such as c, e or a as more hex digits.
    expectAll({
        { &txtentreeurl, "Entrez ci-dessous l'adresse de votre site.\rPar exemple : http://www.example.com" },
        { &txttypesfichiers, "Types de fichiers \xC3\xA0 inclure dans le sitemap" },
        { &txterreursrecues, "Erreurs re\xC3\xA7ues" },
        { &txtnbrefichiersenerreur, "Nombre de fichiers en erreur : " },
        { &txttousdroitsreserves, "Tous droits reserv\xC3\xA9s" },
        { &txtcoldatemodif, "Date Modif." },
        { &txtcolurl, "Url" },
        { &txtboutonquitte, "Quitter" },
        { &txtnepaspreciser,
            "Ne pas pr\xC3\xA9"
            "ciser" },
        { &txtenregistrez, "Enregistrez votre ficher sitemap avec le nom voulu" },
        { &txtadresseinvalide,
            "Votre adresse n'est pas valide. Entrez une adresse sour la forme http://www.example.com/index.php" },
        { &txttermine, "Termin\xC3\xA9 - Vous pouvez maintenant g\xC3\xA9n\xC3\xA9rer un fichier Sitemap" },
        { &txtarreter, "Arr\xC3\xAAter" },
        { &txtanalysearretee,
            "Analyse arr\xC3\xAAt\xC3\xA9"
            "e - Vous pouvez g\xC3\xA9n\xC3\xA9rer un fichier Sitemap des pages d\xC3\xA9j\xC3\xA0 trait\xC3\xA9"
            "es" },
        { &txtadressestroplongues,
            "Adresses laiss\xC3\xA9"
            "es hors du sitemap car trop longues (plus de 2048 caract\xC3\xA8res) : " },
        { &txtaucuneadresse, "aucune adresse \xC3\xA0 lister" },
        { &txtdepartredirige, "La page de d\xC3\xA9part redirige vers " },
        { &txtdepartredirigefin, " : tapez plut\xC3\xB4t cette adresse." },
        { &txtdepartillisible, "La page de d\xC3\xA9part n'a pas pu \xC3\xAAtre lue : " },
        { &txtscanarrete,
            "Arr\xC3\xAAt demand\xC3\xA9 : aucun sitemap n'a \xC3\xA9t\xC3\xA9 \xC3\xA9"
            "crit ni remplac\xC3\xA9." },
        { &txtsoustitreerreurs,
            "Pensez \xC3\xA0 v\xC3\xA9rifier si ces liens sont valides. Il peut s'agir d'un trop long d\xC3\xA9lai "
            "d'attente lors du transfert\rou d'un fichier inexistant. Si le m\xC3\xAAme probl\xC3\xA8me survient "
            "\xC3\xA0 "
            "chaque fois il vous faudra v\xC3\xA9rifier votre code." },
    });
    EXPECT_EQ(txtsansextension, "sans extension (/dossier/)");
    EXPECT_EQ(txtliensrefusesrobots, "Liens refus\xC3\xA9s par robots.txt : ");
    // The help text is pinned only by these fragments; a \r inside a fragment fixes where one of
    // its lines breaks.
    EXPECT_NE(txtaideevolue.find("(ou appuyez sur Entr\xC3\xA9"
                                 "e ou F2) puis s\xC3\xA9lectionnez la valeur voulue.\rDouble"),
        std::string::npos);
    EXPECT_NE(txtaideevolue.find("valeurs entre 0.0 et 1.0 du moins au plus prioritaire"), std::string::npos);
    EXPECT_NE(txtaideevolue.find("Espace sur la ligne"), std::string::npos);
    EXPECT_NE(txtaideevolue.find("l'indiquer, s\xC3\xA9l\xC3\xA9"
                                 "ctionnez la valeur 'Ne pas pr\xC3\xA9"
                                 "ciser'.\r"),
        std::string::npos);
}

TEST(TextesTest, EnglishSetToTheByte)
{
    // txtcolurl holds "Url" here as in French, the one text the two sets share.
    chargeanglais();
    expectAll({
        { &txtentreeurl, "Enter below the URL of your website. For exemple :\rhttp://www.example.com" },
        { &txturlracine, "Root's Url" },
        { &txtnbrefichiersenerreur, "Number of files failed : " },
        { &txtgarantinospy, "This software is guaranteed without spyware\ror malicious code." },
        { &txtcoldatemodif, "Dat Modif." },
        { &txtcolurl, "Url" },
        { &txtboutonquitte, "Quit" },
        { &txtnepaspreciser, "Do not specify" },
        { &txtarreter, "Stop" },
        { &txtanalysearretee, "Scan stopped - You can generate a Sitemap of the pages handled so far" },
        { &txtadresseinvalide, "Your URL is not valid. Enter an URL in the form http://www.example.com/index.php" },
        { &txtadressestroplongues, "Addresses left out of the sitemap as too long (over 2048 characters): " },
        { &txtaucuneadresse, "no address to list" },
        { &txtdepartredirige, "The start page redirects to " },
        { &txtdepartredirigefin, ": type that address instead." },
        { &txtdepartillisible, "The start page could not be read: " },
        { &txtscanarrete, "Stopped on request: no sitemap was written or replaced." },
        { &txtsoustitreerreurs,
            "Remember to check if those links are valid. This may be a too long delay in the "
            "transfer or an invalid file.\rIf the same problem occurs every time you need to "
            "check your website code." },
    });
    EXPECT_EQ(txtsansextension, "no extension (/folder/)");
    EXPECT_EQ(txtliensrefusesrobots, "Links refused by robots.txt: ");
    // The first 66 bytes must be exactly this opening sentence, so the English help starts with
    // it.
    EXPECT_EQ(txtaideevolue.substr(0, 66), "To include or not a file, check or uncheck in the column 'Include'");
    EXPECT_NE(txtaideevolue.find("Space on the row).\rTo modify"), std::string::npos);
    EXPECT_NE(txtaideevolue.find("(or press Enter or F2)"), std::string::npos);
    EXPECT_TRUE(txtaideevolue.ends_with("1.0 for high priority) for all files."));
}

TEST(TextesTest, HelpTextIsFourLinesJoinedByCarriageReturns)
{
    // The same checks run on each set in turn, through a function pointer to its loader.
    for (void (*load)() : { &chargefrancais, &chargeanglais }) {
        load();
        // Four lines give exactly three \r, and the help must not end with one.
        EXPECT_EQ(std::count(txtaideevolue.begin(), txtaideevolue.end(), '\r'), 3);
        EXPECT_FALSE(txtaideevolue.ends_with("\r"));
        // No text in either set may contain LF; \r is the only line break used.
        for (const std::string* text : allTexts())
            EXPECT_EQ(text->find('\n'), std::string::npos) << *text;
    }
}

TEST(TextesTest, EachLoadReplacesTheWholeSet)
{
    chargefrancais();
    const std::vector<std::string> french = snapshot();
    chargeanglais();
    const std::vector<std::string> english = snapshot();
    // Pins the count of texts, which is the length of allTexts.
    ASSERT_EQ(french.size(), 99u);
    for (std::size_t i = 0; i < french.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(french[i].empty());
        EXPECT_FALSE(english[i].empty());
        // Only the column title "Url" is the same in both languages.
        if (allTexts()[i] != &txtcolurl) {
            EXPECT_NE(french[i], english[i]);
        }
    }
    // Reloading French after English must give back the very same values, so a load does not
    // depend on what was loaded before it.
    chargefrancais();
    EXPECT_EQ(snapshot(), french);
}

// The store's refusals may be raised before any set is loaded (the window resets the store while it
// is being created): they are then in French, the windows' language, never empty.
TEST(TextesTest, StoreRefusalsNameTheStoreInTheSetInForceOrFrenchBeforeAnyLoad)
{
    struct Case {
        void (*load)();
        const char* busy;
        const char* foreign;
    };
    // The busy and foreign texts, followed by the file name given to the message builders.
    const char* const frenchBusy = "Un autre scan utilise d\xC3\xA9j\xC3\xA0 cette base d'adresses ; relancez quand il "
                                   "sera termin\xC3\xA9. Fichier : quillon.s3db";
    const char* const frenchForeign = "Ce fichier contient d'autres donn\xC3\xA9"
                                      "es que la base d'adresses de Quillon : il est laiss\xC3\xA9 intact. Fichier : "
                                      "quillon.s3db";
    // Empties the two texts the messages draw on; the messages must then still come out in French
    // rather than empty.
    const auto unload = [] {
        txtscanencours.clear();
        txtbaseetrangere.clear();
    };
    const Case cases[] = {
        { unload, frenchBusy, frenchForeign },
        { &chargefrancais, frenchBusy, frenchForeign },
        { &chargeanglais,
            "Another scan is already using this URL store; start again once it has finished. File: quillon.s3db",
            "This file holds other data than Quillon's URL store: it is left untouched. File: quillon.s3db" },
    };
    // Cases run in order: the emptied texts, then French, then English, each checked right after
    // its own load.
    for (const Case& c : cases) {
        c.load();
        // The file name passed in ends the message, after "Fichier : " in French and "File: " in
        // English.
        EXPECT_EQ(messageScanEnCours("quillon.s3db"), c.busy);
        EXPECT_EQ(messageBaseEtrangere("quillon.s3db"), c.foreign);
    }
}

} // namespace
