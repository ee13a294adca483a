#include "texts/IndexNowTexts.h"

#include "texts/Textes.h"

namespace quillon {

namespace {

    // The set in force (the command line loads one without naming it).
    bool french()
    {
        return textesFrancais();
    }

} // namespace

std::string indexNowText(IndexNowText text)
{
    const bool fr = french();
    switch (text) {
    case IndexNowText::KeyItem:
        return fr ? "Clé IndexNow…" : "IndexNow key…";
    case IndexNowText::KeyLabel:
        return fr ? "Clé IndexNow (8 à 128 caractères parmi a-z, A-Z, 0-9 et « - »), que le site publie dans "
                    "CLÉ.txt à sa racine ; vide pour n'en utiliser aucune :"
                  : "IndexNow key (8 to 128 characters of a-z, A-Z, 0-9 and \"-\"), which the site publishes as "
                    "KEY.txt at its root; empty for none:";
    case IndexNowText::SubmitAction:
        return fr ? "Soumettre les changements" : "Submit changes";
    case IndexNowText::InvalidKey:
        return fr ? "La clé IndexNow doit compter de 8 à 128 caractères parmi a-z, A-Z, 0-9 et « - »."
                  : "The IndexNow key must be 8 to 128 characters of a-z, A-Z, 0-9 and \"-\".";
    case IndexNowText::NoScan:
        return fr ? "IndexNow : le projet ne contient aucun parcours terminé, rien n'a été soumis."
                  : "IndexNow: the project holds no completed scan, nothing was submitted.";
    case IndexNowText::NothingToSubmit:
        return fr ? "IndexNow : aucune adresse nouvelle, modifiée ou disparue depuis la dernière soumission."
                  : "IndexNow: no URL new, changed or gone since the last submission.";
    case IndexNowText::Submitting:
        return fr ? "IndexNow : soumission des changements…" : "IndexNow: submitting the changes…";
    }
    return {};
}

std::string messageCleIllisible(const std::string& location, const std::string& reason)
{
    return french()
        ? "IndexNow : le fichier de clé " + location + " n'a pas pu être lu (" + reason + "), rien n'a été soumis."
        : "IndexNow: the key file " + location + " could not be read (" + reason + "), nothing was submitted.";
}

std::string messageCleDifferente(const std::string& location)
{
    return french()
        ? "IndexNow : le fichier de clé " + location + " ne contient pas exactement la clé, rien n'a été soumis."
        : "IndexNow: the key file " + location + " does not hold exactly the key, nothing was submitted.";
}

std::string raisonCleRedirigee(const std::string& target)
{
    return (french() ? "redirigé vers " : "redirected to ") + target;
}

std::string messageSoumises(long long count, const std::string& endpoint)
{
    const std::string n = std::to_string(count);
    return french() ? "IndexNow : " + n + (count > 1 ? " adresses soumises à " : " adresse soumise à ") + endpoint + "."
                    : "IndexNow: " + n + (count > 1 ? " URLs submitted to " : " URL submitted to ") + endpoint + ".";
}

std::string messageSoumissionEchouee(const std::string& reason, long long submitted, long long waiting)
{
    const std::string done = std::to_string(submitted);
    const std::string left = std::to_string(waiting);
    return french() ? "IndexNow : la soumission a échoué (" + reason + ") ; adresses soumises : " + done
            + ", en attente de la prochaine soumission : " + left + "."
                    : "IndexNow: the submission failed (" + reason + "); URLs submitted: " + done
            + ", waiting for the next submission: " + left + ".";
}

std::string raisonRefusIndexNow(long status)
{
    const bool fr = french();
    const std::string code = (fr ? "statut " : "status ") + std::to_string(status);
    switch (status) {
    case 400:
        return code + (fr ? " : requête mal formée" : ": bad request");
    case 403:
        return code + (fr ? " : clé refusée" : ": key not valid");
    case 422:
        return code
            + (fr ? " : adresses hors du site, ou clé non conforme" : ": URLs not of the host, or key not matching");
    case 429:
        return code + (fr ? " : trop de requêtes" : ": too many requests");
    default:
        return code;
    }
}

} // namespace quillon
