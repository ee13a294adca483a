#include "texts/ProjectTexts.h"

#include <initializer_list>

namespace quillon {

std::string txtprojetetranger;
std::string txtprojetrecent;
std::string txtprojet;
std::string txtprojetjournal;
std::string txtchangements;
std::string txtsesouvenir;
std::string txtreprendrequestion;
std::string txtboutonreprendre;
std::string txtboutonrecommencer;
std::string txtboutonannuler;
std::string txtreprisesansparcours;
std::string txtregleinvalide;

void chargeTextesProjet(bool francais)
{
    if (francais) {
        txtprojetetranger = "Ce fichier n'est pas un projet de Quillon : il est laissé intact. Fichier : ";
        txtprojetrecent = "Ce projet a été écrit par une version plus récente de Quillon (schéma %1) : il est "
                          "laissé intact. Fichier : ";
        txtprojet = ", projet : ";
        txtprojetjournal = "Projet : ";
        txtchangements = ", nouvelles : %1, disparues : %2, modifiées : %3, inchangées : %4, en échec : %5";
        txtsesouvenir = "Se souvenir de ce site (projet)";
        txtreprendrequestion = "Reprendre le parcours interrompu (%1 pages faites) ?";
        txtboutonreprendre = "Reprendre";
        txtboutonrecommencer = "Recommencer";
        txtboutonannuler = "Annuler";
        txtreprisesansparcours = "Aucun parcours interrompu de ce site dans le projet : un nouveau parcours commence.";
        txtregleinvalide = "Règle invalide (attendu MOTIF=VALEURS, par exemple '/blog/*=weekly,0.6') : ";
    } else {
        txtprojetetranger = "This file is not a Quillon project: it was left as it was. File: ";
        txtprojetrecent = "This project was written by a newer version of Quillon (schema %1): it was left as it "
                          "was. File: ";
        txtprojet = ", project: ";
        txtprojetjournal = "Project: ";
        txtchangements = ", new: %1, gone: %2, changed: %3, unchanged: %4, failed: %5";
        txtsesouvenir = "Remember this site (project)";
        txtreprendrequestion = "Resume the interrupted scan (%1 pages done)?";
        txtboutonreprendre = "Resume";
        txtboutonrecommencer = "Start over";
        txtboutonannuler = "Cancel";
        txtreprisesansparcours = "No interrupted scan of this site in the project: a new scan starts.";
        txtregleinvalide = "Invalid rule (expected GLOB=VALUES, for instance '/blog/*=weekly,0.6'): ";
    }
}

namespace {

    std::string filled(std::string text, std::initializer_list<long long> values)
    {
        int i = 1;
        for (const long long value : values) {
            const std::string mark = "%" + std::to_string(i++);
            if (const auto at = text.find(mark); at != std::string::npos)
                text.replace(at, mark.size(), std::to_string(value));
        }
        return text;
    }

} // namespace

std::string messageProjetEtranger(const std::string& file)
{
    return txtprojetetranger + file;
}

std::string messageProjetRecent(const std::string& file, int version)
{
    return filled(txtprojetrecent, { version }) + file;
}

std::string messageChangements(
    long long added, long long gone, long long changed, long long unchanged, long long failed)
{
    return filled(txtchangements, { added, gone, changed, unchanged, failed });
}

std::string messageReprendre(long long pagesDone)
{
    return filled(txtreprendrequestion, { pagesDone });
}

} // namespace quillon
