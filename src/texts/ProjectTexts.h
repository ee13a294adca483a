#pragma once

// The texts of a site's project (remembering, resuming, re-scanning), in the language in force.

#include <string>

namespace quillon {

extern std::string txtprojetetranger;
extern std::string txtprojetrecent;
extern std::string txtprojet;
extern std::string txtprojetjournal;
extern std::string txtchangements;
extern std::string txtsesouvenir;
extern std::string txtreprendrequestion;
extern std::string txtboutonreprendre;
extern std::string txtboutonrecommencer;
extern std::string txtboutonannuler;
extern std::string txtreprisesansparcours;
extern std::string txtregleinvalide;

// Loads the texts above in French or in English (the language loaders call it).
void chargeTextesProjet(bool francais);

// "This file is not a Quillon project..." with the file, and the same for a newer schema.
std::string messageProjetEtranger(const std::string& file);
std::string messageProjetRecent(const std::string& file, int version);
// The changes of a scan for the summary line and the log.
std::string messageChangements(
    long long added, long long gone, long long changed, long long unchanged, long long failed);
// The resume question with the pages done.
std::string messageReprendre(long long pagesDone);

} // namespace quillon
