#pragma once

// The interface texts of the language in force. Every variable holds the text of the set
// loaded last (empty before the first load); readers take them at the moment of use.
// Texts are UTF-8; line breaks inside a text are a single carriage return.

#include <array>
#include <string>

namespace quillon {

// Captions applied to the windows by the language switch.
extern std::string txtquitter;
extern std::string txtlangage;
extern std::string txtaide;
extern std::string txtaidelogiciel;
extern std::string txtapropos;
extern std::string txtentreeurl;
extern std::string txturlracine;
extern std::string txttypesfichiers;
extern std::string txtmontreerreurs;
extern std::string txtsiteencours;
extern std::string txtsitemapsimple;
extern std::string txtsitemapevolue;
extern std::string txtfichierencoursdescan;
extern std::string txttotalfichierstraites;
extern std::string txterreursrecues;
extern std::string txttitreerreurs;
extern std::string txtsoustitreerreurs;
extern std::string txtnbrefichiersenerreur;
extern std::string txttitreapropos;
extern std::string txttousdroitsreserves;
extern std::string txtgarantinospy;
extern std::string txttitreevolue;
extern std::string txtnbrefichiers;
extern std::string txtenregistresitemap;
extern std::string txtboutonaide;
extern std::string txtboutonquitte;
extern std::string txtcolinclure;
extern std::string txtcolurl;
extern std::string txtcoldatemodif;
extern std::string txtcolfrequence;
extern std::string txtcolpriorite;
extern std::string txtaideevolue;
extern std::string txtchoix;
extern std::string txtcliquez;
extern std::string txtannule;
extern std::string txttoujours;
extern std::string txttouteslesheures;
extern std::string txttouslesjours;
extern std::string txttouteslessemaines;
extern std::string txttouslesmois;
extern std::string txttouslesans;
extern std::string txtjamais;
extern std::string txtnepaspreciser;
extern std::string txtcliquezpriorite;
extern std::string txtannulepriorite;

// Texts read where they are used.
extern std::string txtfichiers;
extern std::string txtreception;
extern std::string txttraitement;
extern std::string txttermine;
extern std::string txtenregistrez;
extern std::string txtselectionnez;
extern std::string txtadresseinvalide;
extern std::string txtaucuneerreur;
// Shown after a sitemap is written, followed by the number of addresses left out of it for being
// longer than the protocol allows.
extern std::string txtadressestroplongues;
// A sitemap without a single entry, which is not written.
extern std::string txtaucuneadresse;
// A start page whose final URL is off the site: the first text, that URL, then the second.
extern std::string txtdepartredirige;
extern std::string txtdepartredirigefin;
// A start page that could not be fetched, followed by its error line.
extern std::string txtdepartillisible;
// The store's two refusals, each followed by the store's file name.
extern std::string txtscanencours;
extern std::string txtbaseetrangere;
// The command line's summary, its four counts written in place of %1 to %4 (see messageResume).
extern std::string txtresume;
// Added to the summary when the connections were lowered for a server that serves fewer; the count
// in place of %1 (see messageConnexions).
extern std::string txtconnexionsreduites;
// The command line's refusals before a scan, each followed by the sitemap's file name.
extern std::string txtdossierabsent;
extern std::string txtdossierinterdit;
extern std::string txtsitemapbase;
// Both sitemaps would write one file (the same name, or a part's name), followed by the second's name.
extern std::string txtsitemapsmemefichier;
// An --exclude pattern that starts with neither "/" nor "*", followed by the pattern.
extern std::string txtmotifexclusion;
// A certificate authority file refused before it is read or used, each followed by the file's name:
// not a regular file, over 10 MB, a block that does not parse.
extern std::string txtcacertnonfichier;
extern std::string txtcacerttropgros;
extern std::string txtcacertbloc;
// The store's lock file is a symbolic link, a pipe or a device, followed by its name.
extern std::string txtverrounonfichier;
// A root whose name and password cannot be told apart from the address; it does not repeat them.
extern std::string txtidentifiantsmalformes;
// Why a request failed, in words: the line that introduces it in a message, then each cause (the
// status and the other failure are followed by the status and libcurl's own words).
extern std::string txtcause;
extern std::string txtcausestatut;
extern std::string txtcausecertificat;
extern std::string txtcauserefus;
extern std::string txtcausenom;
extern std::string txtcausedelai;
extern std::string txtcausecoupure;
extern std::string txtcausetls;
extern std::string txtcauseredirections;
extern std::string txtcausetaille;
extern std::string txtcauseautre;
// The command line stopped by SIGINT or SIGTERM before its sitemaps were in place.
extern std::string txtscanarrete;
// The editor's question when it closes with changes not saved, and its Save and Discard buttons
// (Cancel is txtannule).
extern std::string txtmodifsnonenregistrees;
extern std::string txtboutonenregistrer;
extern std::string txtboutonabandonner;
// The save dialogs' question before replacing a file, followed by its name, and its Replace button.
extern std::string txtremplacerfichier;
extern std::string txtboutonremplacer;
// Shown by Help when its page is in neither folder, followed by the page's name.
extern std::string txtaideabsente;
// The scan button's caption while a scan runs, and the current-file text of a scan stopped by it.
extern std::string txtarreter;
extern std::string txtanalysearretee;
// The window started from the desktop cannot make or enter its data folder; followed by the reason.
extern std::string txtdossierdonnees;

// Texts of the scan's choices: https sites, pages without extension, robots rules.
extern std::string txtacceptehttps;
extern std::string txtrespecterobots;
extern std::string txtsansextension;
extern std::string txtrobotsillisible;
extern std::string txtracineinterdite;
extern std::string txtliensrefusesrobots;
extern std::string txtdatesfiables;
// "%1 dates sur %2 ..." (see messageDatesDuJour).
extern std::string txtdatesdujour;
extern std::string txtpagesindexables;
extern std::string txtlaissesdecote;

// Loads the French set into every variable.
void chargefrancais();
// Loads the English set into every variable.
void chargeanglais();

// The store's refusals for the store file `store`, in the set in force. The window resets the store
// while it is being created, before any set is loaded: until then they are in French, as the windows are.
std::string messageScanEnCours(const std::string& store);
std::string messageBaseEtrangere(const std::string& store);
// The command line's summary line in the set in force.
std::string messageResume(long long pages, long long failures, long long addresses, int files);
// The summary's addition for connections lowered to `connections`, in the set in force.
std::string messageConnexions(int connections);

// The language in force: "francais" or "english".
extern std::string langue;
// Whether the set loaded last is the French one, whoever loaded it (the command line never sets `langue`).
bool textesFrancais();
// The advanced editor's help text in the language in force (copied from txtaideevolue by the switch).
extern std::string aideevolue;

// The value a picker returns; empty for no choice.
extern std::string valeurchoisie;

inline constexpr const char* kFrancais = "francais";
inline constexpr const char* kEnglish = "english";

// txtdatesdujour with `today` dates of the scan's day among `dated`.
std::string messageDatesDuJour(long long today, long long dated);

} // namespace quillon
