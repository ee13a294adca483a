#include "texts/Textes.h"

#include "texts/ProjectTexts.h"

namespace quillon {

std::string txtquitter;
std::string txtlangage;
std::string txtaide;
std::string txtaidelogiciel;
std::string txtapropos;
std::string txtentreeurl;
std::string txturlracine;
std::string txttypesfichiers;
std::string txtmontreerreurs;
std::string txtsiteencours;
std::string txtsitemapsimple;
std::string txtsitemapevolue;
std::string txtfichierencoursdescan;
std::string txttotalfichierstraites;
std::string txterreursrecues;
std::string txttitreerreurs;
std::string txtsoustitreerreurs;
std::string txtnbrefichiersenerreur;
std::string txttitreapropos;
std::string txttousdroitsreserves;
std::string txtgarantinospy;
std::string txttitreevolue;
std::string txtnbrefichiers;
std::string txtenregistresitemap;
std::string txtboutonaide;
std::string txtboutonquitte;
std::string txtcolinclure;
std::string txtcolurl;
std::string txtcoldatemodif;
std::string txtcolfrequence;
std::string txtcolpriorite;
std::string txtaideevolue;
std::string txtchoix;
std::string txtcliquez;
std::string txtannule;
std::string txttoujours;
std::string txttouteslesheures;
std::string txttouslesjours;
std::string txttouteslessemaines;
std::string txttouslesmois;
std::string txttouslesans;
std::string txtjamais;
std::string txtnepaspreciser;
std::string txtcliquezpriorite;
std::string txtannulepriorite;

std::string txtfichiers;
std::string txtreception;
std::string txttraitement;
std::string txttermine;
std::string txtenregistrez;
std::string txtselectionnez;
std::string txtadresseinvalide;
std::string txtaucuneerreur;
std::string txtadressestroplongues;
std::string txtaucuneadresse;
std::string txtdepartredirige;
std::string txtdepartredirigefin;
std::string txtdepartillisible;
std::string txtscanencours;
std::string txtbaseetrangere;
std::string txtresume;
std::string txtdossierabsent;
std::string txtdossierinterdit;
std::string txtsitemapbase;
std::string txtsitemapsmemefichier;
std::string txtmotifexclusion;
std::string txtcacertnonfichier;
std::string txtcacerttropgros;
std::string txtcacertbloc;
std::string txtverrounonfichier;
std::string txtidentifiantsmalformes;
std::string txtcause;
std::string txtcausestatut;
std::string txtcausecertificat;
std::string txtcauserefus;
std::string txtcausenom;
std::string txtcausedelai;
std::string txtcausecoupure;
std::string txtcausetls;
std::string txtcauseredirections;
std::string txtcausetaille;
std::string txtcauseautre;
std::string txtscanarrete;
std::string txtconnexionsreduites;
std::string txtmodifsnonenregistrees;
std::string txtboutonenregistrer;
std::string txtboutonabandonner;
std::string txtremplacerfichier;
std::string txtboutonremplacer;
std::string txtaideabsente;
std::string txtarreter;
std::string txtanalysearretee;
std::string txtdossierdonnees;

std::string txtacceptehttps;
std::string txtrespecterobots;
std::string txtsansextension;
std::string txtrobotsillisible;
std::string txtracineinterdite;
std::string txtliensrefusesrobots;
std::string txtdatesfiables;
std::string txtdatesdujour;
std::string txtpagesindexables;
std::string txtlaissesdecote;

std::string langue;

namespace {
    // Which set was loaded last: the command line loads one without setting `langue`.
    bool g_francaisCharge = false;
} // namespace

bool textesFrancais()
{
    return g_francaisCharge;
}
std::string aideevolue;
std::string valeurchoisie;

namespace {

    // The examples inside the address texts, the same in both languages.
    constexpr const char* kExampleSite = "http://www.example.com";
    constexpr const char* kExamplePage = "http://www.example.com/index.php";

    constexpr const char* kScanEnCoursFr
        = "Un autre scan utilise déjà cette base d'adresses ; relancez quand il sera terminé. Fichier : ";
    constexpr const char* kBaseEtrangereFr
        = "Ce fichier contient d'autres données que la base d'adresses de Quillon : il est laissé intact. Fichier : ";

} // namespace

void chargefrancais()
{
    g_francaisCharge = true;
    txtquitter = "Quitter";
    txtlangage = "Langage";
    txtaide = "Aide";
    txtaidelogiciel = "Aide de Quillon";
    txtapropos = "A propos de Quillon";
    txtentreeurl = std::string("Entrez ci-dessous l'adresse de votre site.\rPar exemple : ") + kExampleSite;
    txturlracine = "Url racine";
    txttypesfichiers = "Types de fichiers à inclure dans le sitemap";
    txtmontreerreurs = "Montrer les fichiers en erreur à la fin de la procédure";
    txtsiteencours = "Site en cours :";
    txtsitemapsimple = "Générer un fichier SITEMAP simple";
    txtsitemapevolue = "Générer un fichier SITEMAP évolué";
    txtfichierencoursdescan = "Fichier en cours de scan :";
    txttotalfichierstraites = "Total des fichiers traités :";
    txterreursrecues = "Erreurs reçues";
    txttitreerreurs = "Liste des fichiers du site qui n'ont pas pu être récupérés";
    txtsoustitreerreurs = "Pensez à vérifier si ces liens sont valides. Il peut s'agir d'un trop long délai d'attente "
                          "lors du transfert\rou d'un fichier inexistant. Si le même problème survient à chaque fois "
                          "il vous faudra vérifier votre code.";
    txtnbrefichiersenerreur = "Nombre de fichiers en erreur : ";
    txttitreapropos = "A propos de Quillon";
    txttousdroitsreserves = "Tous droits reservés";
    txtgarantinospy = "Ce logiciel est garanti sans code malveillant ni spyware.";
    txttitreevolue = "Création d'un fichier sitemap évolué";
    txtnbrefichiers = "Nombre de fichiers :";
    txtenregistresitemap = "Enregistrer le fichier Sitemap";
    txtboutonaide = "Aide";
    txtboutonquitte = "Quitter";
    txtcolinclure = "Inclure";
    txtcolurl = "Url";
    txtcoldatemodif = "Date Modif.";
    txtcolfrequence = "Fréquence";
    txtcolpriorite = "Priorité";
    txtaideevolue
        = "Pour demander à inclure ou non un fichier cochez ou décochez dans la colonne 'Inclure' (double-clic sur "
          "la case, ou Espace sur la ligne).\r"
          "Pour modifier la fréquence des mises à jour d'une URL double-cliquez sur la case qui lui correspond (ou "
          "appuyez sur Entrée ou F2) puis sélectionnez la valeur voulue.\r"
          "Double-cliquez sur le titre 'Fréquence' pour modifier l'ensemble de la colonne. Pour demander à ne pas "
          "l'indiquer, séléctionnez la valeur 'Ne pas préciser'.\r"
          "Pour modifier la priorité d'une URL double-cliquez sur la case correspondante (ou appuyez sur Entrée ou "
          "F2), ou sur le titre pour l'ensemble de la colonne. Par défaut la priorité est à 0.5 (valeurs entre 0.0 et "
          "1.0 du moins au plus prioritaire) pour tous les fichiers.";
    txtchoix = "Choix";
    txtcliquez = "Cliquez sur votre choix, ou Entrée ou Espace sur sa ligne";
    txtannule = "Annuler";
    txttoujours = "Toujours";
    txttouteslesheures = "Toutes les heures";
    txttouslesjours = "Tous les jours";
    txttouteslessemaines = "Toutes les semaines";
    txttouslesmois = "Tous les mois";
    txttouslesans = "Tous les ans";
    txtjamais = "Jamais";
    txtnepaspreciser = "Ne pas préciser";
    txtcliquezpriorite = "Cliquez sur votre choix, ou Entrée ou Espace sur sa ligne";
    txtannulepriorite = "Annuler";

    txtfichiers = "fichiers";
    txtreception = "Reception du fichier en cours...";
    txttraitement = "Traitement du fichier en cours...";
    txttermine = "Terminé - Vous pouvez maintenant générer un fichier Sitemap";
    txtenregistrez = "Enregistrez votre ficher sitemap avec le nom voulu";
    txtselectionnez = "Selectionnez au moins un type de fichier à inclure dans votre sitemap. En principe au moins "
                      "les fichiers .htm";
    txtadresseinvalide
        = std::string("Votre adresse n'est pas valide. Entrez une adresse sour la forme ") + kExamplePage;
    txtaucuneerreur = "Aucun fichier en erreur...";
    txtadressestroplongues = "Adresses laissées hors du sitemap car trop longues (plus de 2048 caractères) : ";
    txtaucuneadresse = "aucune adresse à lister";
    txtdepartredirige = "La page de départ redirige vers ";
    txtdepartredirigefin = " : tapez plutôt cette adresse.";
    txtdepartillisible = "La page de départ n'a pas pu être lue : ";
    txtscanencours = kScanEnCoursFr;
    txtbaseetrangere = kBaseEtrangereFr;
    txtresume = "Pages traitées : %1, requêtes en échec : %2, adresses listées : %3, fichiers écrits : %4";
    txtconnexionsreduites = ", connexions ramenées à %1 pour ce serveur";
    txtdossierabsent = "Le dossier du sitemap n'existe pas : ";
    txtdossierinterdit = "Le dossier du sitemap n'est pas accessible en écriture : ";
    txtsitemapbase = "Le sitemap remplacerait la base d'adresses : ";
    txtsitemapsmemefichier = "Les deux sitemaps écriraient le même fichier : ";
    txtmotifexclusion = "--exclude : le motif doit commencer par / (le chemin depuis la racine du site) ou par *, "
                        "sinon il ne correspond à aucun lien : ";
    txtcacertnonfichier = "Le fichier d'autorités de certification n'est pas un fichier ordinaire : ";
    txtcacerttropgros = "Le fichier d'autorités de certification dépasse 10 Mo : ";
    txtcacertbloc = "Le fichier d'autorités de certification contient un bloc illisible : ";
    txtverrounonfichier = "Le fichier de verrou de la base d'adresses n'est pas un fichier ordinaire : ";
    txtidentifiantsmalformes = "Le nom d'utilisateur et le mot de passe de l'adresse sont mal écrits : tapez "
                               "l'adresse sous la forme http://nom:motdepasse@site/, sans rien devant, en écrivant "
                               "les caractères / # ? @ : du mot de passe en %HH (/ en %2F, # en %23).";
    txtcause = "Cause : ";
    txtcausestatut = "le serveur a répondu par le statut ";
    txtcausecertificat = "certificat non reconnu";
    txtcauserefus = "connexion refusée";
    txtcausenom = "nom d'hôte introuvable";
    txtcausedelai = "délai dépassé";
    txtcausecoupure = "connexion coupée par le serveur";
    txtcausetls = "échec de la connexion sécurisée (TLS)";
    txtcauseredirections = "trop de redirections";
    txtcausetaille = "réponse trop volumineuse";
    txtcauseautre = "échec du transfert : ";
    txtscanarrete = "Arrêt demandé : aucun sitemap n'a été écrit ni remplacé.";
    txtmodifsnonenregistrees = "Vos modifications n'ont pas été enregistrées dans un sitemap. Voulez-vous "
                               "l'enregistrer avant de fermer ?";
    txtboutonenregistrer = "Enregistrer";
    txtboutonabandonner = "Fermer sans enregistrer";
    txtremplacerfichier = "Ce fichier existe déjà. Voulez-vous le remplacer ?\r";
    txtboutonremplacer = "Remplacer";
    txtaideabsente = "La page d'aide est introuvable, ni dans le dossier courant ni dans le dossier "
                     "d'installation : ";
    txtarreter = "Arrêter";
    txtanalysearretee = "Analyse arrêtée - Vous pouvez générer un fichier Sitemap des pages déjà traitées";
    txtdossierdonnees = "Quillon ne peut pas créer ni ouvrir son dossier de données : ";

    txtacceptehttps = "Accepter les sites https";
    txtrespecterobots = "Respecter robots.txt";
    txtsansextension = "sans extension (/dossier/)";
    txtrobotsillisible = "Le fichier robots.txt du site n'a pas pu être lu : aucune page n'est permise, rien n'a "
                         "été parcouru.";
    txtracineinterdite = "Le fichier robots.txt du site interdit la page de départ : rien n'a été parcouru.";
    txtliensrefusesrobots = "Liens refusés par robots.txt : ";
    chargeTextesProjet(true);
    txtdatesfiables = "Dates fiables";
    txtpagesindexables = "Seulement les pages indexables";
    txtlaissesdecote = "Adresses laissées de côté : ";

    txtdatesdujour = "%1 dates sur %2 sont celle d'aujourd'hui : les moteurs de recherche risquent de les ignorer "
                     "(essayez les dates fiables).";
}

void chargeanglais()
{
    g_francaisCharge = false;
    txtquitter = "Quit";
    txtlangage = "Language";
    txtaide = "Help";
    txtaidelogiciel = "Quillon help";
    txtapropos = "About Quillon";
    txtentreeurl = std::string("Enter below the URL of your website. For exemple :\r") + kExampleSite;
    txturlracine = "Root's Url";
    txttypesfichiers = "File types to include in the sitemap";
    txtmontreerreurs = "Show files in error at the end";
    txtsiteencours = "Current site :";
    txtsitemapsimple = "Generate a simple SITEMAP";
    txtsitemapevolue = "Generate an advanced SITEMAP";
    txtfichierencoursdescan = "File being scanned :";
    txttotalfichierstraites = "Total files processed :";
    txterreursrecues = "Errors";
    txttitreerreurs = "List of files on the website that could not be recovered";
    txtsoustitreerreurs = "Remember to check if those links are valid. This may be a too long delay in the transfer "
                          "or an invalid file.\rIf the same problem occurs every time you need to check your website "
                          "code.";
    txtnbrefichiersenerreur = "Number of files failed : ";
    txttitreapropos = "About Quillon";
    txttousdroitsreserves = "All Rights Reserved";
    txtgarantinospy = "This software is guaranteed without spyware\ror malicious code.";
    txttitreevolue = "Creating an advanced sitemap file";
    txtnbrefichiers = "Number of files :";
    txtenregistresitemap = "Save the sitemap file";
    txtboutonaide = "Help";
    txtboutonquitte = "Quit";
    txtcolinclure = "Include";
    txtcolurl = "Url";
    txtcoldatemodif = "Dat Modif.";
    txtcolfrequence = "Frequency";
    txtcolpriorite = "Priority";
    txtaideevolue
        = "To include or not a file, check or uncheck in the column 'Include' (double-click the box, or Space on the "
          "row).\r"
          "To modify the frequency of updates of an URL double-click on the cell corresponding to it (or press Enter "
          "or F2) and select the wished value.\r"
          "Double-click on the title 'Frequency' to modify all the column. If you don't want to put this option in "
          "sitemap, select 'Do not specify'.\r"
          "To modify the priority of an URL, double-click on the cell corresponding to it (or press Enter or F2), or "
          "on the title for all the column. By default the priority is 0.5 (values between 0.0 for low priority and "
          "1.0 for high priority) for all files.";
    txtchoix = "Choice";
    txtcliquez = "Click on your choice, or Enter or Space on its line";
    txtannule = "Cancel";
    txttoujours = "Always";
    txttouteslesheures = "Hourly";
    txttouslesjours = "Daily";
    txttouteslessemaines = "Weekly";
    txttouslesmois = "Monthly";
    txttouslesans = "Yearly";
    txtjamais = "Never";
    txtnepaspreciser = "Do not specify";
    txtcliquezpriorite = "Click on your choice, or Enter or Space on its line";
    txtannulepriorite = "Cancel";

    txtfichiers = "files";
    txtreception = "Reception of the current file...";
    txttraitement = "Processing the current file...";
    txttermine = "Completed - You can now generate a Sitemap";
    txtenregistrez = "Save your sitemap file with the desired name";
    txtselectionnez = "Select at least one file type to include in your sitemap. In principle at least .htm";
    txtadresseinvalide = std::string("Your URL is not valid. Enter an URL in the form ") + kExamplePage;
    txtaucuneerreur = "No error for any file...";
    txtadressestroplongues = "Addresses left out of the sitemap as too long (over 2048 characters): ";
    txtaucuneadresse = "no address to list";
    txtdepartredirige = "The start page redirects to ";
    txtdepartredirigefin = ": type that address instead.";
    txtdepartillisible = "The start page could not be read: ";
    txtscanencours = "Another scan is already using this URL store; start again once it has finished. File: ";
    txtbaseetrangere = "This file holds other data than Quillon's URL store: it is left untouched. File: ";
    txtresume = "Pages handled: %1, failed requests: %2, addresses listed: %3, files written: %4";
    txtconnexionsreduites = ", connections lowered to %1 for this server";
    txtdossierabsent = "The sitemap's folder does not exist: ";
    txtdossierinterdit = "The sitemap's folder is not writable: ";
    txtsitemapbase = "The sitemap would replace the URL store: ";
    txtsitemapsmemefichier = "Both sitemaps would write the same file: ";
    txtmotifexclusion = "--exclude: the pattern must start with / (the path from the site's root) or *, otherwise "
                        "it matches no link: ";
    txtcacertnonfichier = "The certificate authority file is not a regular file: ";
    txtcacerttropgros = "The certificate authority file is over 10 MB: ";
    txtcacertbloc = "The certificate authority file holds a block that does not parse: ";
    txtverrounonfichier = "The URL store's lock file is not a regular file: ";
    txtidentifiantsmalformes = "The user name and password in the address are not written correctly: type the "
                               "address as http://name:password@site/, with nothing before it, and the characters "
                               "/ # ? @ : of the password as %HH (/ as %2F, # as %23).";
    txtcause = "Cause: ";
    txtcausestatut = "the server answered with status ";
    txtcausecertificat = "certificate not trusted";
    txtcauserefus = "connection refused";
    txtcausenom = "host name not resolved";
    txtcausedelai = "time-out";
    txtcausecoupure = "connection closed by the server";
    txtcausetls = "secure connection (TLS) failed";
    txtcauseredirections = "too many redirections";
    txtcausetaille = "response too large";
    txtcauseautre = "transfer failed: ";
    txtscanarrete = "Stopped on request: no sitemap was written or replaced.";
    txtmodifsnonenregistrees = "Your changes have not been saved in a sitemap. Do you want to save it before "
                               "closing?";
    txtboutonenregistrer = "Save";
    txtboutonabandonner = "Close without saving";
    txtremplacerfichier = "This file already exists. Do you want to replace it?\r";
    txtboutonremplacer = "Replace";
    txtaideabsente = "The help page cannot be found, neither in the current folder nor in the installed one: ";
    txtarreter = "Stop";
    txtanalysearretee = "Scan stopped - You can generate a Sitemap of the pages handled so far";
    txtdossierdonnees = "Quillon cannot create or open its data folder: ";

    txtacceptehttps = "Accept https sites";
    txtrespecterobots = "Obey robots.txt";
    txtsansextension = "no extension (/folder/)";
    txtrobotsillisible = "The site's robots.txt could not be read: no page is allowed, nothing was crawled.";
    txtracineinterdite = "The site's robots.txt disallows the start page: nothing was crawled.";
    txtliensrefusesrobots = "Links refused by robots.txt: ";
    chargeTextesProjet(false);
    txtdatesfiables = "Trustworthy dates";
    txtpagesindexables = "Indexable pages only";
    txtlaissesdecote = "Addresses left out: ";

    txtdatesdujour = "%1 of %2 dates are today's date: search engines may ignore them (try trustworthy dates).";
}

std::string messageScanEnCours(const std::string& store)
{
    return (txtscanencours.empty() ? std::string(kScanEnCoursFr) : txtscanencours) + store;
}

std::string messageBaseEtrangere(const std::string& store)
{
    return (txtbaseetrangere.empty() ? std::string(kBaseEtrangereFr) : txtbaseetrangere) + store;
}

std::string messageResume(long long pages, long long failures, long long addresses, int files)
{
    std::string text = txtresume;
    const std::string counts[]
        = { std::to_string(pages), std::to_string(failures), std::to_string(addresses), std::to_string(files) };
    for (int i = 0; i < 4; ++i) {
        const std::string mark = "%" + std::to_string(i + 1);
        if (const auto at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), counts[i]);
    }
    return text;
}

std::string messageConnexions(int connections)
{
    std::string text = txtconnexionsreduites;
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, std::to_string(connections));
    return text;
}

std::string messageDatesDuJour(long long today, long long dated)
{
    std::string text = txtdatesdujour;
    const std::string counts[] = { std::to_string(today), std::to_string(dated) };
    for (int i = 0; i < 2; ++i) {
        const std::string mark = "%" + std::to_string(i + 1);
        if (const auto at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), counts[i]);
    }
    return text;
}

} // namespace quillon
